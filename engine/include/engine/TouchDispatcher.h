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
// registered again, it keeps the touch.
//
// Claims belong to the handler, not to one registration of it: a handler that changes its priority
// or swallowing, or is removed and registered again within one dispatch (a layer taken off the
// stage and put back from inside a callback, a scene rebuilding its handlers), keeps every touch it
// holds, and a handler re-registered before its turn in the event being dispatched still gets that
// event. A handler removed for good (not registered again before the dispatch ends, or removed
// between events) gets nothing more, no cancel either: whoever removes it knows and resets it. The
// touches of the other handlers are untouched. A handler that is destroyed, or removed a second
// time, ends its claims for good, so a new handler that registers under the same address in the
// same dispatch starts with none.
//
// Switched off (setDispatchEvents(false)), new touch-downs are dropped; touches already down still
// move and end at their claimers, so no button is left pressed.
// Handlers are not owned; whoever registers removes when done (Layer does it on exit). A handler
// destroyed while registered leaves its dispatchers at once (TouchDelegate's destructor sees to it),
// so it is never called again. Frame-loop only.
#pragma once

#include "engine/Touch.h"

#include <map>
#include <memory>
#include <vector>

namespace engine {

class TouchDispatcher;

class TouchDelegate {
public:
    TouchDelegate() = default;
    // A copy is a new handler: it is registered nowhere.
    TouchDelegate(const TouchDelegate& /*other*/) {}
    TouchDelegate& operator=(const TouchDelegate& /*other*/) { return *this; }
    // Leaves every dispatcher that still holds a slot for this handler.
    virtual ~TouchDelegate();
    // True claims the touch: its moves and its end then come to this handler.
    virtual bool onTouchBegan(Touch* touch) = 0;
    virtual void onTouchMoved(Touch* /*touch*/) {}
    virtual void onTouchEnded(Touch* /*touch*/) {}
    virtual void onTouchCancelled(Touch* /*touch*/) {}

private:
    friend class TouchDispatcher;
    std::vector<TouchDispatcher*> m_dispatchers; // those holding a slot for this handler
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

    // Off: new touch-downs are dropped (the host stops input during transitions); touches already
    // down carry on to their claimers.
    void setDispatchEvents(bool enabled) { m_enabled = enabled; }
    bool isDispatchEvents() const { return m_enabled; }

    // Input, in design units. A began for an id that is down restarts it (the old one is cancelled,
    // also while switched off); moves and ends of unknown ids are ignored. A handler may send events
    // from inside its call.
    void touchBegan(int id, const Vec2& location);
    void touchMoved(int id, const Vec2& location);
    void touchEnded(int id, const Vec2& location);
    void touchCancelled(int id, const Vec2& location);
    // Cancels every touch that is down, at the place it was last seen (a reset of the run).
    void cancelAllTouches();
    size_t getActiveTouchCount() const { return m_touches.size(); }

    struct Handler; // one registration; defined in the source

private:
    friend class TouchDelegate;
    void delegateDestroyed(const TouchDelegate* delegate);
    void attach(TouchDelegate* delegate);
    void detachUnused(const std::vector<TouchDelegate*>& delegates);

    enum class Phase { Moved, Ended, Cancelled };

    Handler* find(const TouchDelegate* delegate) const;
    Handler* findRemovedInThisDispatch(const TouchDelegate* delegate) const;
    void insertSorted(std::unique_ptr<Handler> handler);
    bool isCurrent(int id, const std::shared_ptr<Touch>& touch) const;
    void dropClaims(int id);
    void dispatchToClaimers(int id, const Vec2& location, Phase phase);
    void beginDispatch() { ++m_dispatching; }
    void endDispatch();
    void compact(); // applies removals, additions and priority changes

    std::vector<std::unique_ptr<Handler>> m_handlers; // in dispatch order
    std::vector<std::unique_ptr<Handler>> m_added;    // registered during a dispatch
    // Shared so a touch stays valid through a dispatch that a handler's own events end.
    std::map<int, std::shared_ptr<Touch>> m_touches;
    unsigned long long m_arrival = 0;
    int m_dispatching = 0;
    bool m_resortNeeded = false;
    bool m_enabled = true;
};

} // namespace engine
