// Hands the back key and the menu key to the registered handlers, all of them, in registration order.
// Handlers added during a dispatch hear from the next key on; handlers removed during one are not
// called any more. Handlers are not owned (Layer registers on enter and removes on exit).
// Frame-loop only.
#pragma once

#include <memory>
#include <vector>

namespace engine {

class KeypadDelegate {
public:
    virtual ~KeypadDelegate() = default;
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
};

class KeypadDispatcher {
public:
    void addDelegate(KeypadDelegate* delegate);
    void removeDelegate(KeypadDelegate* delegate);
    void removeAllDelegates();
    bool isRegistered(const KeypadDelegate* delegate) const;
    size_t getDelegateCount() const;

    void dispatchBackKey();
    void dispatchMenuKey();

private:
    struct Handler {
        KeypadDelegate* delegate = nullptr; // not owned
        bool removed = false;
    };

    void dispatch(bool back);
    void compact();

    std::vector<Handler> m_handlers;
    std::vector<Handler> m_added;
    int m_dispatching = 0;
};

} // namespace engine
