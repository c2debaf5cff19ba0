#include "engine/KeypadDispatcher.h"

#include <algorithm>

namespace engine {

void KeypadDispatcher::addDelegate(KeypadDelegate* delegate)
{
    if (!delegate || isRegistered(delegate))
        return;
    if (m_dispatching > 0)
        m_added.push_back({delegate, false});
    else
        m_handlers.push_back({delegate, false});
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* delegate)
{
    for (auto* list : {&m_handlers, &m_added}) {
        for (auto& handler : *list) {
            if (handler.delegate == delegate)
                handler.removed = true;
        }
    }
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
    ++m_dispatching;
    const size_t count = m_handlers.size();
    for (size_t i = 0; i < count; ++i) {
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
}

} // namespace engine
