// Hands touches to targeted handlers in priority order: more negative priorities first, equal
// priorities in the order they registered. On touch-down each handler in turn may claim the touch by
// returning true from onTouchBegan; a claiming handler that swallows stops the search. Moves, the end
// and a cancel go only to the handlers that claimed that touch, in the same order.
//
// Changes during a dispatch: a handler added while a touch is being dispatched takes part from the
// next event on. A handler removed during a dispatch gets no further calls at once (its object may
// be gone), and its list slot is freed after the dispatch. Priority and swallowing changes apply
// after it. A swallowing handler that claims a touch stops it whatever it did to its own
// registration inside that touch-down: removed, it gets nothing more of that touch; removed and
// registered again, it keeps the touch through its new registration.
// Handlers are not owned; whoever registers removes before it is destroyed (Layer does it on exit).
// Frame-loop only.
#pragma once

#include "engine/Touch.h"

#include <map>
#include <memory>
#include <vector>

namespace engine {

class TouchDelegate {
public:
    virtual ~TouchDelegate() = default;
    // True claims the touch: its moves and its end then come to this handler.
    virtual bool onTouchBegan(Touch* touch) = 0;
    virtual void onTouchMoved(Touch* /*touch*/) {}
    virtual void onTouchEnded(Touch* /*touch*/) {}
    virtual void onTouchCancelled(Touch* /*touch*/) {}
};

class TouchDispatcher {
public:
    TouchDispatcher();
    ~TouchDispatcher();
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    // Registering a handler that is already registered only updates its priority and swallowing.
    void addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches);
    void removeDelegate(TouchDelegate* delegate);
    void removeAllDelegates();
    void setPriority(TouchDelegate* delegate, int priority);
    bool isRegistered(const TouchDelegate* delegate) const;
    int getPriority(const TouchDelegate* delegate) const; // 0 when not registered
    size_t getDelegateCount() const;

    // Off: touches are dropped (the host disables input during transitions).
    void setDispatchEvents(bool enabled) { m_enabled = enabled; }
    bool isDispatchEvents() const { return m_enabled; }

    // Input, in design units. A began for an id that is down restarts it (the old one is cancelled);
    // moves and ends of unknown ids are ignored.
    void touchBegan(int id, const Vec2& location);
    void touchMoved(int id, const Vec2& location);
    void touchEnded(int id, const Vec2& location);
    void touchCancelled(int id, const Vec2& location);
    size_t getActiveTouchCount() const { return m_touches.size(); }

    struct Handler; // one registration; defined in the source

private:
    enum class Phase { Moved, Ended, Cancelled };

    Handler* find(const TouchDelegate* delegate) const;
    void insertSorted(std::unique_ptr<Handler> handler);
    void recordClaim(Handler& handler, const TouchDelegate* delegate, int id);
    void dispatchToClaimers(int id, const Vec2& location, Phase phase);
    void beginDispatch() { ++m_dispatching; }
    void endDispatch();
    void compact(); // applies removals, additions and priority changes

    std::vector<std::unique_ptr<Handler>> m_handlers; // in dispatch order
    std::vector<std::unique_ptr<Handler>> m_added;    // registered during a dispatch
    std::map<int, std::unique_ptr<Touch>> m_touches;
    unsigned long long m_arrival = 0;
    int m_dispatching = 0;
    bool m_resortNeeded = false;
    bool m_enabled = true;
};

} // namespace engine
