/*
 * A label that takes keyboard text through IMEDispatcher and displays it, stars in its place, or a
 * placeholder while it is empty. The real text is kept in m_inputText, and changes to text,
 * colours or secure mode end in refreshDisplay, which rewrites the underlying label. The delegate
 * is asked before attaching, detaching, inserting and deleting, and a true answer refuses that
 * step.
 */
#include "engine/TextFieldTTF.h"

namespace engine {

TextFieldTTF* TextFieldTTF::textFieldWithPlaceHolder(const std::string& placeholder, const Size& dimensions,
                                                     TextHAlignment alignment, const std::string& fontName,
                                                     float fontSize)
{
    auto* field = new TextFieldTTF();
    return finishCreate(field, field->initWithPlaceHolder(placeholder, dimensions, alignment, fontName, fontSize));
}

TextFieldTTF* TextFieldTTF::textFieldWithPlaceHolder(const std::string& placeholder, const std::string& fontName,
                                                     float fontSize)
{
    return textFieldWithPlaceHolder(placeholder, Size(), TextHAlignment::Left, fontName, fontSize);
}

bool TextFieldTTF::initWithPlaceHolder(const std::string& placeholder, const Size& dimensions,
                                       TextHAlignment alignment, const std::string& fontName, float fontSize)
{
    m_placeholder = placeholder;
    if (!LabelTTF::initWithString(placeholder, fontName, fontSize, dimensions, alignment, TextVAlignment::Center))
        return false;
    refreshDisplay();
    return true;
}

TextFieldTTF::~TextFieldTTF()
{
    // Goes straight to the dispatcher, so no delegate can refuse and the dispatcher keeps no
    // pointer to a dead field.
    IMEDispatcher::getInstance().detach(this);
}

bool TextFieldTTF::attachWithIME()
{
    if (m_delegate && m_delegate->onTextFieldAttachWithIME(this))
        return false;
    IMEDispatcher::getInstance().attach(this);
    return true;
}

// True means the field is detached, even if it already was; false means the delegate kept the
// keyboard.
bool TextFieldTTF::detachWithIME()
{
    if (!isAttachedWithIME())
        return true;
    if (m_delegate && m_delegate->onTextFieldDetachWithIME(this))
        return false;
    IMEDispatcher::getInstance().detach(this);
    return true;
}

void TextFieldTTF::didDetachWithIME()
{
    if (m_delegate)
        m_delegate->onTextFieldDetachWithIME(this); // told only; the keyboard has gone elsewhere
}

void TextFieldTTF::insertText(const char* text, size_t length)
{
    if (!text || length == 0)
        return;
    const std::string typed(text, length);
    const size_t newline = typed.find('\n');
    // Text after the first newline is dropped: "ab\ncd" inserts "ab" and then acts as Enter. If
    // the delegate refuses "ab", Enter is not handled either.
    const std::string before = typed.substr(0, newline);
    if (!before.empty()) {
        if (m_delegate && m_delegate->onTextFieldInsertText(this, before.data(), before.size()))
            return;
        m_inputText += before;
        refreshDisplay();
    }
    if (newline == std::string::npos)
        return;
    // Enter: the keyboard closes unless the delegate keeps it.
    if (m_delegate && m_delegate->onTextFieldInsertText(this, "\n", 1))
        return;
    detachWithIME();
}

void TextFieldTTF::deleteBackward()
{
    if (m_inputText.empty())
        return;
    size_t start = m_inputText.size() - 1;
    // Steps back over UTF-8 continuation bytes so that a whole character goes at once. For the
    // bytes 61 C3 A9, start moves from 2 to 1 and two bytes are erased.
    while (start > 0 && (static_cast<unsigned char>(m_inputText[start]) & 0xC0) == 0x80)
        --start;
    const size_t length = m_inputText.size() - start;
    if (m_delegate && m_delegate->onTextFieldDeleteBackward(this, m_inputText.data() + start, length))
        return;
    m_inputText.erase(start);
    refreshDisplay();
}

// Replaces the text without asking the delegate.
void TextFieldTTF::setString(const std::string& text)
{
    m_inputText = text;
    refreshDisplay();
}

size_t TextFieldTTF::utf8Length(const std::string& text)
{
    size_t count = 0;
    for (const char c : text) {
        // Counts the bytes that begin a character, so 61 C3 A9 counts as two.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++count;
    }
    return count;
}

size_t TextFieldTTF::getCharCount() const
{
    return utf8Length(m_inputText);
}

void TextFieldTTF::setPlaceHolder(const std::string& text)
{
    m_placeholder = text;
    refreshDisplay();
}

void TextFieldTTF::setColorSpaceHolder(const Color3B& color)
{
    m_placeholderColor = color;
    refreshDisplay();
}

void TextFieldTTF::setColor(const Color3B& color)
{
    m_textColor = color;
    refreshDisplay();
}

void TextFieldTTF::setSecureTextEntry(bool secure)
{
    m_secure = secure;
    refreshDisplay();
}

// The base class setters are named explicitly: this class's own would store the placeholder as
// typed text and call back here without end. Secure mode shows one star per character, not per
// byte.
void TextFieldTTF::refreshDisplay()
{
    if (m_inputText.empty()) {
        LabelTTF::setString(m_placeholder);
        LabelTTF::setColor(m_placeholderColor);
        return;
    }
    LabelTTF::setString(m_secure ? std::string(getCharCount(), '*') : m_inputText);
    LabelTTF::setColor(m_textColor);
}

void TextFieldTTF::onExit()
{
    IMEDispatcher::getInstance().detach(this);
    LabelTTF::onExit();
}

} // namespace engine
