/*
 * Assembles an input box in one pass: background, text field, then placeholder, with the same
 * width and height used to size and place them. The text field has to exist before the
 * placeholder, which takes its font size from it and is handed to it at the end. A child that
 * cannot be made ends the build with false, and create passes that result to finishCreate.
 */
#include "Common/MLTextFieldTTFLayer.h"

#include "engine/Log.h"

MLTextFieldTTFLayer* MLTextFieldTTFLayer::create(const std::string& backgroundPicture, float width, float height,
                                                 int alignment, const std::string& fontName,
                                                 const engine::Color3B& colour)
{
    auto* box = new MLTextFieldTTFLayer();
    return engine::finishCreate(box, box->init(backgroundPicture, width, height, alignment, fontName, colour));
}

bool MLTextFieldTTFLayer::init(const std::string& backgroundPicture, float width, float height, int alignment,
                               const std::string& fontName, const engine::Color3B& colour)
{
    if (!Layer::init())
        return false;
    setContentSize(engine::Size(width, height));

    // The background, stretched over the box.
    pBackground = engine::Scale9Sprite::create(backgroundPicture);
    if (!pBackground) {
        engine::logError("MLTextFieldTTFLayer: background %s is missing", backgroundPicture.c_str());
        return false;
    }
    pBackground->setPreferredSize(engine::Size(width, height));
    pBackground->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    pBackground->setPosition(width / 2, height / 2);
    addChild(pBackground);

    // The editable text, centred.
    pTTFCursor = MLTextFieldTTFCursor::textFieldWithWidthAndHeight(width, height, alignment, fontName, colour);
    if (!pTTFCursor)
        return false;
    pTTFCursor->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    pTTFCursor->setPosition(width / 2, height / 2);
    addChild(pTTFCursor, 1);

    // The placeholder, by the alignment.
    pDefultFont = engine::LabelTTF::create("", "Arial", pTTFCursor->getfFontSize());
    if (!pDefultFont)
        return false;
    pDefultFont->setColor(engine::Color3B(122, 122, 122));
    // Anchor and x change together, so the text keeps to its edge whatever its length. With a
    // width of 200, alignment 2 puts the label's right edge at 200, alignment 1 its middle at 100,
    // and other values, 0 included, its left edge at 0.
    switch (alignment) {
    case 1:
        pDefultFont->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        pDefultFont->setPosition(width / 2, height / 2);
        break;
    case 2:
        pDefultFont->setAnchorPoint(engine::Vec2(1, 0.5f));
        pDefultFont->setPosition(width, height / 2);
        break;
    default:
        pDefultFont->setAnchorPoint(engine::Vec2(0, 0.5f));
        pDefultFont->setPosition(0, height / 2);
        break;
    }
    addChild(pDefultFont, 2);
    // The field does not own the label, so the label must stay in the box while the field may
    // still use it.
    pTTFCursor->setpDefultFont(pDefultFont);
    return true;
}
