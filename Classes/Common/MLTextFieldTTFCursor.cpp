/*
 * Adds a blinking cursor, password stars, input checks and an editing callback to the engine's
 * text field. The base field keeps the real text, while showText decides what the label displays,
 * so each edit is followed by showText and placeCursor. Tapping inside the field attaches the
 * keyboard and starts the cursor timer; a tap elsewhere, or another field taking over, ends in
 * endEditingLook, which undoes this. Touches are received only between onEnter and onExit.
 */
#include "Common/MLTextFieldTTFCursor.h"

#include "Common/RefUnits.h"

#include "engine/Director.h"
#include "engine/FontManager.h"
#include "engine/IMEDispatcher.h"
#include "engine/Log.h"

#include <cmath>

namespace {

// 1 is centre, 2 is right and any other number is left. placeCursor switches on the same numbers,
// so the two must change together.
engine::TextHAlignment toHAlignment(int alignment)
{
    switch (alignment) {
    case 1: return engine::TextHAlignment::Center;
    case 2: return engine::TextHAlignment::Right;
    default: return engine::TextHAlignment::Left;
    }
}

} // namespace

MLTextFieldTTFCursor* MLTextFieldTTFCursor::textFieldWithWidthAndHeight(float width, float height, int alignment,
                                                                        const std::string& fontName,
                                                                        const engine::Color3B& colour)
{
    auto* field = new MLTextFieldTTFCursor();
    return engine::finishCreate(field, field->initWithWidthAndHeight(width, height, alignment, fontName, colour));
}

bool MLTextFieldTTFCursor::initWithWidthAndHeight(float width, float height, int alignment,
                                                  const std::string& fontName, const engine::Color3B& colour)
{
    // Written as a negation so that a NaN width is refused as well.
    if (!(width > 0)) {
        engine::logError("输入框的宽度必须大于零 (input box width must be above zero)");
        return false;
    }
    nTextAlignment = alignment;
    sFontName = fontName;
    // Margins in reference units: 4 around the text, and the font 4 smaller than its box.
    const float margin = refUnits(4);
    // If the margin comes to 4, a height of 40 gives a font size of 32 in a box 36 high.
    fFontSize = (height - margin) - margin;
    const engine::Size box(width - margin, height - margin);
    if (!initWithPlaceHolder("", box, toHAlignment(alignment), fontName, fFontSize))
        return false;
    setVerticalAlignment(engine::TextVAlignment::Center);
    setColor(colour);
    // Both the touch area in rect and the cursor position are worked out from this size.
    setContentSize(box);
    return true;
}

// ---------------------------------------------------------------- editing

bool MLTextFieldTTFCursor::attachWithIME()
{
    // When the base class refuses, nothing else has changed yet: no timer, no cursor and no
    // callback.
    if (!TextFieldTTF::attachWithIME())
        return false;
    // A tap inside a field that is already being edited comes through here again, so the running
    // timer is removed before a new one is started.
    unschedule(&MLTextFieldTTFCursor::updateCursor);
    schedule(&MLTextFieldTTFCursor::updateCursor, fSpeed);
    setVisible(true);
    // The cursor is created on the first attach and reused by later ones; where it cannot be made,
    // the field works without it.
    if (!pCursorTTF) {
        pCursorTTF = engine::LabelTTF::create(kCursorText, "Arial", fFontSize);
        if (pCursorTTF)
            addChild(pCursorTTF, 1);
    }
    placeCursor();
    // Hidden until the timer's first tick, which then sets its visibility from bIsCursorShowed.
    if (pCursorTTF)
        pCursorTTF->setVisible(false);
    tell(true);
    if (pDefultFont)
        pDefultFont->setVisible(false);
    return true;
}

bool MLTextFieldTTFCursor::detachWithIME()
{
    // Has to be read before the base class detaches, because afterwards the field no longer counts
    // as attached.
    const bool wasAttached = isAttachedWithIME();
    if (!TextFieldTTF::detachWithIME())
        return false;
    // The engine's field tells us through didDetachWithIME only when another field takes over.
    if (wasAttached)
        endEditingLook();
    return true;
}

void MLTextFieldTTFCursor::didDetachWithIME()
{
    TextFieldTTF::didDetachWithIME();
    endEditingLook();
}

// Shared by both ways editing can end. pDefultFont returns only when the text is empty, otherwise
// it would lie over what was typed.
void MLTextFieldTTFCursor::endEditingLook()
{
    unschedule(&MLTextFieldTTFCursor::updateCursor);
    showText();
    if (pDefultFont && getString().empty())
        pDefultFont->setVisible(true);
    if (pCursorTTF)
        pCursorTTF->setVisible(false);
    tell(false);
}

void MLTextFieldTTFCursor::insertText(const char* text, size_t length)
{
    if (!text || length == 0)
        return;
    // Enter keeps the keyboard open: only what comes before a line feed is typed.
    std::string typed(text, length);
    // "ab\ncd" is cut to "ab", and a lone line feed becomes empty and is dropped. Without a line
    // feed, find gives npos and substr keeps the whole string.
    typed = typed.substr(0, typed.find('\n'));
    if (typed.empty())
        return;
    // -1 (or any negative count) means no limit.
    if (nLimitFontCount >= 0 && utf8Length(getString()) + typed.size() > static_cast<size_t>(nLimitFontCount))
        return;
    if (bIsNumber && (typed[0] < '0' || typed[0] > '9')) {
        engine::logDebug("InputLimted is number is True");
        return;
    }
    // The base class stores the text; the two calls after it bring the label and the cursor in
    // line at once instead of at the next timer tick.
    TextFieldTTF::insertText(typed.data(), typed.size());
    showText();
    placeCursor();
}

void MLTextFieldTTFCursor::deleteBackward()
{
    TextFieldTTF::deleteBackward();
    showText();
    placeCursor();
}

void MLTextFieldTTFCursor::updateCursor(float /*dt*/)
{
    showText();
    placeCursor();
    if (pCursorTTF)
        pCursorTTF->setVisible(bIsCursorShowed);
    // Flipped after use, so the flag holds the state for the next tick and the cursor alternates
    // every fSpeed.
    bIsCursorShowed = !bIsCursorShowed;
}

void MLTextFieldTTFCursor::setbIsPassword(bool value)
{
    bIsPassword = value;
    showText();
}

std::string MLTextFieldTTFCursor::shownText() const
{
    return bIsPassword ? std::string(getString().size(), '*') : getString();
}

// The qualified call goes straight to the label class, past any override of setString in the field
// classes.
void MLTextFieldTTFCursor::showText()
{
    // The label shows this, the engine's field keeps the real text.
    engine::LabelTTF::setString(shownText());
}

// Measures the displayed text, stars included, in pixels and converts back. With a font size of 32
// and a scale factor of 2 it lays out at 64 pixels, and a result of 150 pixels becomes a width of
// 75.
float MLTextFieldTTFCursor::shownTextWidth() const
{
    const std::string shown = shownText();
    if (shown.empty())
        return 0;
    const float csf = engine::Director::getInstance().getContentScaleFactor();
    const int pixels = static_cast<int>(std::lround(fFontSize * csf));
    const engine::TextLayout layout = engine::FontManager::getInstance().layout(shown, sFontName, pixels);
    return csf > 0 ? static_cast<float>(layout.width) / csf : static_cast<float>(layout.width);
}

void MLTextFieldTTFCursor::placeCursor()
{
    if (!pCursorTTF)
        return;
    const engine::Size& box = getContentSize();
    const float textWidth = shownTextWidth();
    float x = 0;
    // Take a box 200 wide, text 60 wide and one unit per reference unit. Centred text ends at (200
    // + 60) / 2 = 130, right-aligned text has the cursor at 199 whatever its width, and
    // left-aligned text has it at 62.
    switch (nTextAlignment) {
    case 1: x = textWidth > 0 ? (box.width + textWidth) / 2 : box.width / 2; break;
    case 2: x = box.width - refUnits(1); break;
    default: x = textWidth + refUnits(2); break;
    }
    pCursorTTF->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    pCursorTTF->setPosition(x, box.height / 2);
}

void MLTextFieldTTFCursor::tell(bool editing)
{
    if (!pCallFuncND)
        return;
    // The callback receives a pointer to this local, valid only during the call, so it must copy
    // the value if it wants to keep it.
    bool flag = editing;
    pCallFuncND(nullptr, &flag);
}

// ---------------------------------------------------------------- touch

engine::Rect MLTextFieldTTFCursor::rect() const
{
    // The rectangle starts at the field's own origin, so a touch must be converted to node space
    // before it is compared.
    const engine::Size& size = getContentSize();
    return engine::Rect(0, 0, size.width, size.height);
}

bool MLTextFieldTTFCursor::containsTouchLocation(const engine::Touch* touch) const
{
    return rect().containsPoint(convertTouchToNodeSpace(touch));
}

bool MLTextFieldTTFCursor::onTouchBegan(engine::Touch* touch)
{
    // A hidden field neither takes the touch nor ends its editing.
    if (!isVisible())
        return false;
    // The touch is claimed even if the keyboard could not be attached, since that result is not
    // looked at.
    if (containsTouchLocation(touch)) {
        attachWithIME();
        return true;
    }
    // A tap elsewhere ends editing and goes on to what lies below; idle fields stay quiet.
    if (isAttachedWithIME())
        detachWithIME();
    return false;
}

void MLTextFieldTTFCursor::onEnter()
{
    TextFieldTTF::onEnter();
    // Paired with removeDelegate in onExit; without that, the dispatcher would keep a registration
    // for a field that has left the stage.
    engine::Director::getInstance().getTouchDispatcher().addTargetedDelegate(this, kTouchPriority, true);
}

void MLTextFieldTTFCursor::onExit()
{
    engine::Director::getInstance().getTouchDispatcher().removeDelegate(this);
    // The field can leave the stage while being edited, so the cursor timer is stopped here too;
    // the next attach starts it again.
    unschedule(&MLTextFieldTTFCursor::updateCursor);
    TextFieldTTF::onExit();
}
