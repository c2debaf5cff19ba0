/*
 * Routes keyboard text to the one attached delegate and tells the hook when attachment begins or
 * ends. Passing directly between delegates notifies the old one instead of the hook, and reset
 * notifies nobody.
 */
#include "engine/IMEDispatcher.h"

namespace engine {

IMEDispatcher& IMEDispatcher::getInstance()
{
    static IMEDispatcher dispatcher;
    return dispatcher;
}

void IMEDispatcher::attach(IMEDelegate* delegate)
{
    if (!delegate || delegate == m_attached)
        return;
    IMEDelegate* previous = m_attached;
    // Set before the callback, so a detach by the previous delegate inside it changes nothing.
    m_attached = delegate;
    if (previous)
        previous->didDetachWithIME();
    else if (m_hook)
        m_hook(true);
}

void IMEDispatcher::detach(IMEDelegate* delegate)
{
    if (!delegate || delegate != m_attached)
        return;
    m_attached = nullptr;
    if (m_hook)
        m_hook(false);
}

void IMEDispatcher::insertText(const std::string& text)
{
    if (m_attached && !text.empty())
        m_attached->insertText(text.data(), text.size());
}

void IMEDispatcher::deleteBackward()
{
    if (m_attached)
        m_attached->deleteBackward();
}

void IMEDispatcher::reset()
{
    m_attached = nullptr;
}

} // namespace engine
