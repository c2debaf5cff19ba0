/*
 * Keeps one list of target, name and callback entries and calls the matching ones, in the order
 * they were added, when a name is posted. Removing an observer only marks its entry; compact()
 * erases marked entries once no post is running, so a callback may add or remove observers in the
 * middle of a post.
 */
#include "engine/NotificationCenter.h"

#include <algorithm>

namespace engine {

NotificationCenter& NotificationCenter::getInstance()
{
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(const void* target, Callback callback, const std::string& name)
{
    // Adding the same target and name again replaces the old callback and moves the entry to the
    // end of the calling order.
    removeObserver(target, name);
    m_observers.push_back({target, name, std::move(callback), false});
}

void NotificationCenter::removeObserver(const void* target, const std::string& name)
{
    for (auto& observer : m_observers) {
        if (observer.target == target && observer.name == name)
            observer.removed = true;
    }
    compact();
}

void NotificationCenter::removeAllObservers(const void* target)
{
    for (auto& observer : m_observers) {
        if (observer.target == target)
            observer.removed = true;
    }
    compact();
}

bool NotificationCenter::hasObserver(const void* target, const std::string& name) const
{
    return std::any_of(m_observers.begin(), m_observers.end(), [&](const Observer& o) {
        return !o.removed && o.target == target && o.name == name;
    });
}

size_t NotificationCenter::postNotification(const std::string& name, Ref* object)
{
    // A depth count rather than a flag, because a callback may post again. Erasing waits for the
    // outermost post, so the indexes of the outer loops stay valid.
    ++m_posting;
    size_t called = 0;
    // Only observers present when the post began; the vector may grow meanwhile, so go by index
    // and copy each callback before calling it.
    const size_t count = m_observers.size();
    for (size_t i = 0; i < count; ++i) {
        if (m_observers[i].removed || m_observers[i].name != name)
            continue;
        const Callback callback = m_observers[i].callback;
        ++called;
        callback(object);
    }
    --m_posting;
    compact();
    return called;
}

void NotificationCenter::compact()
{
    if (m_posting > 0)
        return;
    m_observers.erase(std::remove_if(m_observers.begin(), m_observers.end(),
                                     [](const Observer& o) { return o.removed; }),
                      m_observers.end());
}

void NotificationCenter::reset()
{
    for (auto& observer : m_observers)
        observer.removed = true;
    compact();
}

} // namespace engine
