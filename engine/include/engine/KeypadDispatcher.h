// Hands the back key and the menu key to the registered handlers, all of them, in registration order.
// Handlers added during a dispatch hear from the next key on; handlers removed during one are not
// called any more. A handler removed and registered again within one dispatch is not lost for the key
// being dispatched (it is called in its old place if its turn has not come) and moves to the end of
// the order afterwards, as any new registration. Removing a handler that is already removed (as a
// destructor does) makes that removal final, so a new handler at the same address is a new
// registration. Handlers are not owned (Layer registers on enter and removes on exit).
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
        unsigned long long order = 0;       // registration order
        bool removed = false;
        bool gone = false; // removed twice: never revived
    };

    Handler* find(const KeypadDelegate* delegate, bool removed);
    void dispatch(bool back);
    void compact();

    std::vector<Handler> m_handlers;
    std::vector<Handler> m_added;
    unsigned long long m_order = 0;
    int m_dispatching = 0;
    bool m_reorderNeeded = false;
};

} // namespace engine
