// Named notifications: observers register a callback for a name under a target (any address, used
// only to find them again), and postNotification calls every observer of the name in registration
// order with the posted object. Observers added while a notification is being posted hear from the
// next post on; observers removed during a post are not called any more. Targets are not retained:
// remove your observers before the target goes. Frame-loop only.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Ref;

class NotificationCenter {
public:
    using Callback = std::function<void(Ref* object)>;

    static NotificationCenter& getInstance();

    // One observer per (target, name): adding again replaces the callback.
    void addObserver(const void* target, Callback callback, const std::string& name);
    void removeObserver(const void* target, const std::string& name);
    void removeAllObservers(const void* target); // every name of the target
    bool hasObserver(const void* target, const std::string& name) const;
    // Returns how many observers were called.
    size_t postNotification(const std::string& name, Ref* object = nullptr);

    void reset(); // drops every observer (tests)

private:
    struct Observer {
        const void* target = nullptr; // not owned
        std::string name;
        Callback callback;
        bool removed = false;
    };

    void compact();

    std::vector<Observer> m_observers;
    int m_posting = 0;
};

} // namespace engine
