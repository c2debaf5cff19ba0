/*
 * Passes back and menu key presses to registered delegates in order of registration. Delegates may
 * add or remove themselves and others from inside a callback: removals are only marked, additions
 * wait in a second list, and compact applies both once the outermost dispatch has ended. The
 * handler list therefore keeps its size and positions while it is being walked.
 */
#include "engine/KeypadDispatcher.h"

#include <algorithm>

namespace engine {

// Looks for a live or a removed entry, as asked. Entries marked gone match neither search.
KeypadDispatcher::Handler* KeypadDispatcher::find(const KeypadDelegate* delegate, bool removed)
{
    for (auto* list : {&m_handlers, &m_added}) {
        for (auto& handler : *list) {
            if (handler.delegate == delegate && handler.removed == removed && !handler.gone)
                return &handler;
        }
    }
    return nullptr;
}

void KeypadDispatcher::addDelegate(KeypadDelegate* delegate)
{
    if (!delegate || isRegistered(delegate))
        return;
    if (m_dispatching > 0) {
        if (Handler* removed = find(delegate, true)) {
            // Removed earlier in this dispatch: live again in its slot, last in the order after it.
            removed->removed = false;
            removed->order = ++m_order;
            m_reorderNeeded = true;
            return;
        }
        // Held apart, so the new delegate first hears the next key press.
        m_added.push_back({delegate, ++m_order, false, false});
        return;
    }
    m_handlers.push_back({delegate, ++m_order, false, false});
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* delegate)
{
    // A second removal within a dispatch marks the entry gone, so adding the delegate again makes
    // a fresh entry instead of reviving the old slot.
    if (Handler* handler = find(delegate, false))
        handler->removed = true;
    else if (Handler* removed = find(delegate, true))
        removed->gone = true;
    compact();
}

void KeypadDispatcher::removeAllDelegates()
{
    for (auto* list : {&m_handlers, &m_added}) {
        for (auto& handler : *list)
            handler.removed = true;
    }
    compact();
}

bool KeypadDispatcher::isRegistered(const KeypadDelegate* delegate) const
{
    for (const auto* list : {&m_handlers, &m_added}) {
        for (const auto& handler : *list) {
            if (!handler.removed && handler.delegate == delegate)
                return true;
        }
    }
    return false;
}

size_t KeypadDispatcher::getDelegateCount() const
{
    size_t count = 0;
    for (const auto* list : {&m_handlers, &m_added}) {
        for (const auto& handler : *list)
            count += handler.removed ? 0 : 1;
    }
    return count;
}

void KeypadDispatcher::dispatchBackKey()
{
    dispatch(true);
}

void KeypadDispatcher::dispatchMenuKey()
{
    dispatch(false);
}

void KeypadDispatcher::dispatch(bool back)
{
    // A counter rather than a flag, since a callback may dispatch again and only the outermost
    // call may compact.
    ++m_dispatching;
    const size_t count = m_handlers.size();
    for (size_t i = 0; i < count; ++i) {
        // Tested at each step, because an earlier callback may have removed this delegate.
        if (m_handlers[i].removed)
            continue;
        KeypadDelegate* delegate = m_handlers[i].delegate;
        if (back)
            delegate->keyBackClicked();
        else
            delegate->keyMenuClicked();
    }
    --m_dispatching;
    compact();
}

void KeypadDispatcher::compact()
{
    if (m_dispatching > 0)
        return;
    const auto removed = [](const Handler& h) { return h.removed; };
    m_handlers.erase(std::remove_if(m_handlers.begin(), m_handlers.end(), removed), m_handlers.end());
    for (const auto& handler : m_added) {
        if (!handler.removed)
            m_handlers.push_back(handler);
    }
    m_added.clear();
    // A revived entry kept its old slot but got a newer number. With orders 1, 4, 3 after reviving
    // the second, sorting gives 1, 3, 4.
    if (m_reorderNeeded) {
        std::stable_sort(m_handlers.begin(), m_handlers.end(),
                         [](const Handler& a, const Handler& b) { return a.order < b.order; });
        m_reorderNeeded = false;
    }
}

} // namespace engine
