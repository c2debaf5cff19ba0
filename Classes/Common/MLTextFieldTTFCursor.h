// The editable text inside an input box: an engine text field with a blinking "|" cursor, optional
// digits-only and password modes, an input limit, and a callback told when editing starts (true)
// and ends (false). A tap inside the field starts editing and opens the input method; a tap
// outside while editing stops it and goes on to whatever lies below. Enter never closes the
// keyboard.
//
// The limit counts the characters already typed (UTF-8 characters) plus the bytes of the insertion,
// so with a limit of 4 and two Chinese characters typed, a third (3 bytes) is refused while a digit
// is accepted. Digits-only mode tests only the first character of an insertion. In password mode the
// field shows one asterisk per byte of the real text.
//
// Sizes are units (the creator divides reference numbers by the content scale factor). The callback
// target and the placeholder label are not owned; the box that holds this field owns both.
// Frame-loop only.
#pragma once

#include "engine/LabelTTF.h"
#include "engine/TextFieldTTF.h"
#include "engine/TouchDispatcher.h"

#include <functional>
#include <string>

class MLTextFieldTTFCursor : public engine::TextFieldTTF, public engine::TouchDelegate {
public:
    // (target, no node, pointer to a bool: true when editing starts, false when it ends).
    using EditCallback = std::function<void(engine::Node*, void*)>;

    static constexpr int kTouchPriority = -777778;
    static constexpr const char* kCursorText = "|";

    // Null (logged) when the width is not above zero.
    static MLTextFieldTTFCursor* textFieldWithWidthAndHeight(float width, float height, int alignment,
                                                             const std::string& fontName,
                                                             const engine::Color3B& colour);
    bool initWithWidthAndHeight(float width, float height, int alignment, const std::string& fontName,
                                const engine::Color3B& colour);

    bool attachWithIME() override;
    bool detachWithIME() override;
    void insertText(const char* text, size_t length) override;
    void deleteBackward() override;
    void didDetachWithIME() override;
    void updateCursor(float dt);

    engine::Rect rect() const;
    bool containsTouchLocation(const engine::Touch* touch) const;
    void touchDelegateRetain() { retain(); }
    void touchDelegateRelease() { release(); }

    bool onTouchBegan(engine::Touch* touch) override;
    void onEnter() override;
    void onExit() override;

    // The text as shown: the typed text, or one asterisk per byte of it in password mode.
    std::string shownText() const;

    template <typename T>
    void setCallback(T* target, void (T::*fun)(engine::Node*, void*))
    {
        pCallObj = target;
        pCallFuncND = target && fun ? EditCallback([target, fun](engine::Node* node, void* data) {
            (target->*fun)(node, data);
        })
                                    : EditCallback();
    }

    bool getbIsNumber() const { return bIsNumber; }
    void setbIsNumber(bool value) { bIsNumber = value; }
    bool getbIsPassword() const { return bIsPassword; }
    void setbIsPassword(bool value);
    float getfSpeed() const { return fSpeed; }
    void setfSpeed(float value) { fSpeed = value; }
    int getnLimitFontCount() const { return nLimitFontCount; }
    void setnLimitFontCount(int value) { nLimitFontCount = value; }
    engine::LabelTTF* getpCursorTTF() const { return pCursorTTF; }
    float getfFontSize() const { return fFontSize; }
    void setfFontSize(float value) { fFontSize = value; }
    int getnTextAlignment() const { return nTextAlignment; }
    void setnTextAlignment(int value) { nTextAlignment = value; }
    const EditCallback& getpCallFuncND() const { return pCallFuncND; }
    void setpCallFuncND(EditCallback value) { pCallFuncND = std::move(value); }
    void* getpCallObj() const { return pCallObj; }
    void setpCallObj(void* value) { pCallObj = value; }
    bool getbIsCursorShowed() const { return bIsCursorShowed; }
    void setbIsCursorShowed(bool value) { bIsCursorShowed = value; }
    const std::string& getsFontName() const { return sFontName; }
    void setsFontName(const std::string& value) { sFontName = value; }
    engine::LabelTTF* getpDefultFont() const { return pDefultFont; }
    void setpDefultFont(engine::LabelTTF* label) { pDefultFont = label; }

protected:
    MLTextFieldTTFCursor() = default;

private:
    void showText();
    void placeCursor();
    float shownTextWidth() const;
    void tell(bool editing);
    void endEditingLook();

    bool bIsNumber = false;
    bool bIsPassword = false;
    float fSpeed = 0.5f;
    int nLimitFontCount = -1;
    engine::LabelTTF* pCursorTTF = nullptr; // not owned: a child, made on the first attach
    float fFontSize = 0;
    int nTextAlignment = 0;
    EditCallback pCallFuncND;
    void* pCallObj = nullptr; // not owned: whose member pCallFuncND calls
    bool bIsCursorShowed = true;
    std::string sFontName;
    engine::LabelTTF* pDefultFont = nullptr; // not owned: the box's placeholder label
};
