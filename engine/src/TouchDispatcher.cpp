#include "engine/TouchDispatcher.h"

#include <algorithm>

namespace engine {

struct TouchDispatcher::Handler {
    TouchDelegate* delegate = nullptr; // not owned
    int priority = 0;
    bool swallows = false;     // in force for the current dispatch
    bool nextSwallows = false; // what the registration asked for; applied between dispatches
    // No calls; the slot goes after the dispatch unless the delegate registers again before that.
    bool removed = false;
    bool gone = false;      // removed twice or destroyed: this slot is never revived
    bool destroyed = false; // the delegate no longer exists: never dereferenced
    unsigned long long arrival = 0;
    std::vector<int> claimed; // ids of the touches this handler claimed
};

TouchDelegate::~TouchDelegate()
{
    const std::vector<TouchDispatcher*> dispatchers = m_dispatchers;
    for (TouchDispatcher* dispatcher : dispatchers)
        dispatcher->delegateDestroyed(this);
}

TouchDispatcher::TouchDispatcher() = default;

TouchDispatcher::~TouchDispatcher()
{
    // Handlers that outlive this dispatcher must not call back into it.
    for (auto* list : {&m_handlers, &m_added}) {
        for (auto& handler : *list) {
            if (handler->destroyed)
                continue;
            auto& dispatchers = handler->delegate->m_dispatchers;
            dispatchers.erase(std::remove(dispatchers.begin(), dispatchers.end(), this), dispatchers.end());
        }
    }
}

void TouchDispatcher::attach(TouchDelegate* delegate)
{
    auto& dispatchers = delegate->m_dispatchers;
    if (std::find(dispatchers.begin(), dispatchers.end(), this) == dispatchers.end())
        dispatchers.push_back(this);
}

void TouchDispatcher::detachUnused(const std::vector<TouchDelegate*>& delegates)
{
    for (TouchDelegate* delegate : delegates) {
        bool used = false;
        for (const auto* list : {&m_handlers, &m_added}) {
            for (const auto& handler : *list)
                used = used || handler->delegate == delegate;
        }
        if (used)
            continue;
        auto& dispatchers = delegate->m_dispatchers;
        dispatchers.erase(std::remove(dispatchers.begin(), dispatchers.end(), this), dispatchers.end());
    }
}

void TouchDispatcher::delegateDestroyed(const TouchDelegate* delegate)
{
    for (auto* list : {&m_handlers, &m_added}) {
        for (auto& handler : *list) {
            if (handler->delegate != delegate || handler->destroyed)
                continue;
            handler->removed = true;
            handler->gone = true;
            handler->destroyed = true;
        }
    }
    if (m_dispatching == 0)
        compact();
}

namespace {

bool dispatchesBefore(const std::unique_ptr<TouchDispatcher::Handler>& a,
                      const std::unique_ptr<TouchDispatcher::Handler>& b)
{
    if (a->priority != b->priority)
        return a->priority < b->priority;
    return a->arrival < b->arrival;
}

bool hasClaim(const std::vector<int>& claimed, int id)
{
    return std::find(claimed.begin(), claimed.end(), id) != claimed.end();
}

void dropClaim(std::vector<int>& claimed, int id)
{
    claimed.erase(std::remove(claimed.begin(), claimed.end(), id), claimed.end());
}

} // namespace

TouchDispatcher::Handler* TouchDispatcher::find(const TouchDelegate* delegate) const
{
    for (const auto* list : {&m_handlers, &m_added}) {
        for (const auto& handler : *list) {
            if (!handler->removed && handler->delegate == delegate)
                return handler.get();
        }
    }
    return nullptr;
}

TouchDispatcher::Handler* TouchDispatcher::findRemovedInThisDispatch(const TouchDelegate* delegate) const
{
    if (m_dispatching == 0)
        return nullptr; // removals between dispatches are applied at once
    for (const auto* list : {&m_handlers, &m_added}) {
        for (const auto& handler : *list) {
            if (handler->removed && !handler->gone && handler->delegate == delegate)
                return handler.get();
        }
    }
    return nullptr;
}

void TouchDispatcher::insertSorted(std::unique_ptr<Handler> handler)
{
    const auto at = std::upper_bound(m_handlers.begin(), m_handlers.end(), handler, dispatchesBefore);
    m_handlers.insert(at, std::move(handler));
}

void TouchDispatcher::addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches)
{
    if (!delegate)
        return;
    if (Handler* existing = find(delegate)) {
        existing->nextSwallows = swallowsTouches;
        if (m_dispatching == 0)
            existing->swallows = swallowsTouches;
        setPriority(delegate, priority);
        return;
    }
    if (Handler* removed = findRemovedInThisDispatch(delegate)) {
        // Removed and registered again inside one dispatch: the same slot carries on with its
        // claims, ordered after the dispatch as a fresh registration of its priority.
        removed->removed = false;
        removed->priority = priority;
        removed->nextSwallows = swallowsTouches;
        removed->arrival = ++m_arrival;
        m_resortNeeded = true;
        return;
    }
    attach(delegate);
    auto handler = std::make_unique<Handler>();
    handler->delegate = delegate;
    handler->priority = priority;
    handler->swallows = swallowsTouches;
    handler->nextSwallows = swallowsTouches;
    handler->arrival = ++m_arrival;
    if (m_dispatching > 0)
        m_added.push_back(std::move(handler));
    else
        insertSorted(std::move(handler));
}

void TouchDispatcher::removeDelegate(TouchDelegate* delegate)
{
    if (Handler* handler = find(delegate)) {
        handler->removed = true;
        if (m_dispatching == 0)
            compact();
        return;
    }
    if (Handler* removed = findRemovedInThisDispatch(delegate))
        removed->gone = true;
}

void TouchDispatcher::removeAllDelegates()
{
    for (auto* list : {&m_handlers, &m_added}) {
        for (auto& handler : *list)
            handler->removed = true;
    }
    if (m_dispatching == 0)
        compact();
}

void TouchDispatcher::setPriority(TouchDelegate* delegate, int priority)
{
    Handler* handler = find(delegate);
    if (!handler || handler->priority == priority)
        return;
    handler->priority = priority;
    m_resortNeeded = true;
    if (m_dispatching == 0)
        compact();
}

bool TouchDispatcher::isRegistered(const TouchDelegate* delegate) const
{
    return find(delegate) != nullptr;
}

int TouchDispatcher::getPriority(const TouchDelegate* delegate) const
{
    const Handler* handler = find(delegate);
    return handler ? handler->priority : 0;
}

size_t TouchDispatcher::getDelegateCount() const
{
    size_t count = 0;
    for (const auto* list : {&m_handlers, &m_added}) {
        for (const auto& handler : *list)
            count += handler->removed ? 0 : 1;
    }
    return count;
}

void TouchDispatcher::endDispatch()
{
    if (--m_dispatching > 0)
        return;
    compact();
}

void TouchDispatcher::compact()
{
    // Delegates that may have no slot left once the removed ones go; destroyed ones are not touched.
    std::vector<TouchDelegate*> leaving;
    for (const auto* list : {&m_handlers, &m_added}) {
        for (const auto& handler : *list) {
            if (handler->removed && !handler->destroyed)
                leaving.push_back(handler->delegate);
        }
    }
    m_handlers.erase(std::remove_if(m_handlers.begin(), m_handlers.end(),
                                    [](const std::unique_ptr<Handler>& h) { return h->removed; }),
                     m_handlers.end());
    for (auto& handler : m_handlers)
        handler->swallows = handler->nextSwallows;
    if (m_resortNeeded) {
        std::stable_sort(m_handlers.begin(), m_handlers.end(), dispatchesBefore);
        m_resortNeeded = false;
    }
    std::vector<std::unique_ptr<Handler>> added;
    added.swap(m_added);
    for (auto& handler : added) {
        if (handler->removed)
            continue;
        handler->swallows = handler->nextSwallows;
        insertSorted(std::move(handler));
    }
    detachUnused(leaving);
}

bool TouchDispatcher::isCurrent(int id, const std::shared_ptr<Touch>& touch) const
{
    const auto it = m_touches.find(id);
    return it != m_touches.end() && it->second == touch;
}

void TouchDispatcher::dropClaims(int id)
{
    for (auto* list : {&m_handlers, &m_added}) {
        for (auto& handler : *list)
            dropClaim(handler->claimed, id);
    }
}

void TouchDispatcher::touchBegan(int id, const Vec2& location)
{
    // The id coming down again means its old touch is over, switched off or not.
    if (m_touches.count(id))
        touchCancelled(id, location);
    if (!m_enabled)
        return;
    auto touch = std::make_shared<Touch>(id, location);
    m_touches[id] = touch;
    dropClaims(id); // none should be left; a new touch starts with no claimers

    beginDispatch();
    const size_t count = m_handlers.size();
    for (size_t i = 0; i < count; ++i) {
        Handler& handler = *m_handlers[i];
        if (handler.removed)
            continue;
        // What the handler does to its registration inside the call applies after this dispatch:
        // read its swallowing before the call.
        const bool swallows = handler.swallows;
        const bool claims = handler.delegate->onTouchBegan(touch.get());
        if (!isCurrent(id, touch))
            break; // the call ended the touch (or began it again): this touch-down is over
        if (!claims)
            continue;
        // Removed inside its own touch-down, it gets nothing of the touch; registered again, its
        // slot is live again and keeps it.
        if (!handler.removed)
            handler.claimed.push_back(id);
        if (swallows)
            break;
    }
    endDispatch();
}

void TouchDispatcher::dispatchToClaimers(int id, const Vec2& location, Phase phase)
{
    const auto it = m_touches.find(id);
    if (it == m_touches.end())
        return;
    const std::shared_ptr<Touch> touch = it->second;
    if (phase != Phase::Moved)
        m_touches.erase(it);
    touch->moveTo(location);

    beginDispatch();
    const size_t count = m_handlers.size();
    for (size_t i = 0; i < count; ++i) {
        Handler& handler = *m_handlers[i];
        if (handler.removed || !hasClaim(handler.claimed, id))
            continue;
        if (phase != Phase::Moved)
            dropClaim(handler.claimed, id);
        switch (phase) {
        case Phase::Moved: handler.delegate->onTouchMoved(touch.get()); break;
        case Phase::Ended: handler.delegate->onTouchEnded(touch.get()); break;
        case Phase::Cancelled: handler.delegate->onTouchCancelled(touch.get()); break;
        }
        // A call that ended this touch already told the other claimers; one that began the id
        // again made a new touch whose claimers must not hear of the old one.
        if (phase == Phase::Moved ? !isCurrent(id, touch) : m_touches.count(id) != 0)
            break;
    }
    if (phase != Phase::Moved && !m_touches.count(id))
        dropClaims(id);
    endDispatch();
}

void TouchDispatcher::touchMoved(int id, const Vec2& location)
{
    dispatchToClaimers(id, location, Phase::Moved);
}

void TouchDispatcher::touchEnded(int id, const Vec2& location)
{
    dispatchToClaimers(id, location, Phase::Ended);
}

void TouchDispatcher::touchCancelled(int id, const Vec2& location)
{
    dispatchToClaimers(id, location, Phase::Cancelled);
}

void TouchDispatcher::cancelAllTouches()
{
    // A claimer's cancel may end other touches, so the ids are taken first.
    std::vector<std::pair<int, Vec2>> down;
    for (const auto& [id, touch] : m_touches)
        down.emplace_back(id, touch->getLocation());
    for (const auto& [id, location] : down)
        touchCancelled(id, location);
}

} // namespace engine
