/*
 * Turns a parsed JSON layout into a tree of engine nodes. The file entry point reads and parses,
 * then hands over to widgetFromJson, which checks the root and starts the recursive buildWidget;
 * makeNode chooses the node class for each widget. A bad file or root gives null, while a bad
 * child costs only its own branch.
 */
#include "pve/CLWinLostUI.h"

#include "app/CLSceneManager.h"
#include "Common/Button.h"
#include "data/JsonModeStyle.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/LabelTTF.h"
#include "engine/Sprite.h"

#include <algorithm>

namespace {

// The root counts as depth 1, so sixteen levels are built and a widget on the seventeenth is
// dropped with all below it. This bounds the recursion.
constexpr int kMaxDepth = 16;

// A missing key reads as JSON null, which is not numeric, so absent values and text both give the
// fallback.
float number(const Json::Value& widget, const char* key, float fallback)
{
    const Json::Value& v = widget[key];
    return v.isNumeric() ? v.asFloat() : fallback;
}

// Gives a node in each case: whatever could not be made as its own type becomes a plain node. Only
// that plain node takes "width" and "height"; the others keep the size of their picture or text.
engine::Node* makeNode(const Json::Value& widget, const std::string& type, const std::string& where)
{
    const std::string image = asStringModeStyle(widget.get("image", ""));
    engine::Node* node = nullptr;
    if (type == "Button" && !image.empty())
        node = Button::createBtn(image);
    else if (type == "ImageView" && !image.empty())
        node = engine::Sprite::create(image);
    else if (type == "Label")
        node = engine::LabelTTF::create(asStringModeStyle(widget.get("text", "")), "Arial",
                                        number(widget, "fontSize", 24));
    if (!node && !image.empty())
        engine::logWarning("layout %s: widget \"%s\" has no picture %s", where.c_str(),
                           asStringModeStyle(widget.get("name", "")).c_str(), image.c_str());
    if (!node) {
        node = engine::Node::create();
        node->setContentSize(engine::Size(number(widget, "width", 0), number(widget, "height", 0)));
    }
    return node;
}

engine::Node* buildWidget(const Json::Value& widget, const std::string& where, int depth)
{
    if (!widget.isObject() || depth > kMaxDepth) {
        engine::logWarning("layout %s: a widget that is not an object (or nested too deep) is left out",
                           where.c_str());
        return nullptr;
    }
    const std::string type = asStringModeStyle(widget.get("type", "Panel"));
    engine::Node* node = makeNode(widget, type, where);
    node->setName(asStringModeStyle(widget.get("name", "")));
    const float defaultAnchor = type == "Panel" ? 0.0f : 0.5f;
    // A Button centres its picture on its origin by itself.
    if (!dynamic_cast<Button*>(node))
        node->setAnchorPoint(engine::Vec2(number(widget, "anchorX", defaultAnchor), number(widget, "anchorY", defaultAnchor)));
    node->setPosition(number(widget, "x", 0), number(widget, "y", 0));
    // A value of the wrong JSON type is ignored and the node keeps its default; the same holds for
    // "visible" and "opacity".
    if (widget.isMember("tag") && widget["tag"].isInt())
        node->setTag(widget["tag"].asInt());
    if (widget.isMember("visible") && widget["visible"].isBool())
        node->setVisible(widget["visible"].asBool());
    // Clamped before the cast, because a byte would wrap: 300 becomes 255 and not 44, and -5
    // becomes 0.
    if (widget.isMember("opacity") && widget["opacity"].isNumeric())
        node->setOpacity(static_cast<uint8_t>(std::min(255, std::max(0, widget["opacity"].asInt()))));
    const Json::Value& children = widget["children"];
    if (children.isArray()) {
        for (const Json::Value& child : children) {
            // The parent reads the child's "zOrder", since addChild needs it; without an integer
            // it is 0. A child that could not be built is skipped and its siblings still follow.
            if (engine::Node* built = buildWidget(child, where, depth + 1))
                node->addChild(built, child.isObject() && child["zOrder"].isInt() ? child["zOrder"].asInt() : 0);
        }
    }
    return node;
}

} // namespace

engine::Node* CLWinLostUI::widgetFromJsonFile(const std::string& file)
{
    const auto text = engine::FileUtils::getInstance().getDataFromFile(file);
    if (!text) {
        engine::logError("layout %s: the file cannot be read", file.c_str());
        return nullptr;
    }
    Json::Value layout;
    std::string error;
    if (!parseJsonText(*text, layout, &error)) {
        engine::logError("layout %s: %s", file.c_str(), error.c_str());
        return nullptr;
    }
    return widgetFromJson(layout, file);
}

engine::Node* CLWinLostUI::widgetFromJson(const Json::Value& layout, const std::string& where)
{
    // The object test comes first, because JsonCpp does not allow a lookup by key on an array or a
    // number.
    if (!layout.isObject() || !layout["root"].isObject()) {
        engine::logError("layout %s: no root widget", where.c_str());
        return nullptr;
    }
    return buildWidget(layout["root"], where, 1);
}

// A node is tested before its children, so with duplicate names the first one met on the way down
// wins.
engine::Node* CLWinLostUI::seekWidgetByName(engine::Node* root, const std::string& name)
{
    if (!root)
        return nullptr;
    if (root->getName() == name)
        return root;
    for (engine::Node* child : root->getChildren()) {
        if (engine::Node* found = seekWidgetByName(child, name))
            return found;
    }
    return nullptr;
}
