// The stand-in for the platform input method (the on-screen keyboard): at most one text field is
// attached at a time; typed text and the delete key go to it. The host (the SDL platform, a script,
// a test) feeds text with insertText / deleteBackward and learns whether a keyboard should show from
// isKeyboardOpen or the keyboard hook. Delegates are not owned; a text field detaches itself before
// it goes. Frame-loop only.
#pragma once

#include <functional>
#include <string>

namespace engine {

class IMEDelegate {
public:
    virtual ~IMEDelegate() = default;
    virtual void insertText(const char* text, size_t length) = 0;
    virtual void deleteBackward() = 0;
    // Told when the dispatcher takes the keyboard away (another field attached, or a reset).
    virtual void didDetachWithIME() {}
};

class IMEDispatcher {
public:
    static IMEDispatcher& getInstance();

    // Attaching a second delegate detaches the first (it hears didDetachWithIME).
    void attach(IMEDelegate* delegate);
    void detach(IMEDelegate* delegate); // only when it is the attached one
    IMEDelegate* getAttached() const { return m_attached; } // not owned
    bool isAttached(const IMEDelegate* delegate) const { return delegate && m_attached == delegate; }
    bool isKeyboardOpen() const { return m_attached != nullptr; }

    // Input from the host; dropped when nothing is attached.
    void insertText(const std::string& text);
    void deleteBackward();

    // Called with true when a keyboard should open and false when it should close.
    void setKeyboardHook(std::function<void(bool open)> hook) { m_hook = std::move(hook); }

    void reset(); // detaches without telling anyone (tests)

private:
    IMEDelegate* m_attached = nullptr; // not owned
    std::function<void(bool)> m_hook;
};

} // namespace engine
