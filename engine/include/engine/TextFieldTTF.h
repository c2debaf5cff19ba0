// An editable TTF label: the text typed through the input method (IMEDispatcher), or a placeholder
// in its own colour while the text is empty. attachWithIME opens the keyboard for this field and
// detachWithIME closes it; typed text goes through insertText and the delete key through
// deleteBackward, both virtual so a field can filter its input. A newline closes the keyboard unless
// the delegate vetoes it. Text is UTF-8; deleteBackward removes one whole character.
//
// The delegate may veto each step by returning true (attach, detach, insert, delete). With secure
// entry the label shows one '*' per character. A field that leaves the stage closes its keyboard.
// getString/setString speak of the typed text, not the shown one. Frame-loop only.
#pragma once

#include "engine/IMEDispatcher.h"
#include "engine/LabelTTF.h"

#include <string>

namespace engine {

class TextFieldTTF;

class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool onTextFieldAttachWithIME(TextFieldTTF* /*sender*/) { return false; }
    virtual bool onTextFieldDetachWithIME(TextFieldTTF* /*sender*/) { return false; }
    virtual bool onTextFieldInsertText(TextFieldTTF* /*sender*/, const char* /*text*/, size_t /*length*/)
    {
        return false;
    }
    virtual bool onTextFieldDeleteBackward(TextFieldTTF* /*sender*/, const char* /*deleted*/, size_t /*length*/)
    {
        return false;
    }
};

class TextFieldTTF : public LabelTTF, public IMEDelegate {
public:
    static TextFieldTTF* textFieldWithPlaceHolder(const std::string& placeholder, const Size& dimensions,
                                                  TextHAlignment alignment, const std::string& fontName,
                                                  float fontSize);
    static TextFieldTTF* textFieldWithPlaceHolder(const std::string& placeholder, const std::string& fontName,
                                                  float fontSize);
    bool initWithPlaceHolder(const std::string& placeholder, const Size& dimensions, TextHAlignment alignment,
                             const std::string& fontName, float fontSize);
    ~TextFieldTTF() override;

    void setDelegate(TextFieldDelegate* delegate) { m_delegate = delegate; } // not owned
    TextFieldDelegate* getDelegate() const { return m_delegate; }

    // False when the delegate vetoed.
    virtual bool attachWithIME();
    virtual bool detachWithIME();
    bool isAttachedWithIME() const { return IMEDispatcher::getInstance().isAttached(this); }

    void insertText(const char* text, size_t length) override;
    void deleteBackward() override;
    void didDetachWithIME() override;

    void setString(const std::string& text);
    const std::string& getString() const { return m_inputText; }
    size_t getCharCount() const; // UTF-8 characters of the typed text
    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const { return m_placeholder; }
    void setColorSpaceHolder(const Color3B& color);
    const Color3B& getColorSpaceHolder() const { return m_placeholderColor; }
    void setColor(const Color3B& color) override; // the typed text's colour
    void setSecureTextEntry(bool secure);
    bool isSecureTextEntry() const { return m_secure; }

    void onExit() override;

    // Number of UTF-8 characters in a byte string (continuation bytes are not counted).
    static size_t utf8Length(const std::string& text);

protected:
    TextFieldTTF() = default;
    // Shows the typed text or the placeholder.
    void refreshDisplay();

    std::string m_inputText;
    std::string m_placeholder;
    Color3B m_textColor = Color3B::WHITE;
    Color3B m_placeholderColor = Color3B(127, 127, 127);
    bool m_secure = false;
    TextFieldDelegate* m_delegate = nullptr; // not owned
};

} // namespace engine
