#include "engine/ActionManager.h"

#include "engine/Action.h"
#include "engine/Node.h"
#include "SlabPool.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace engine {

// A target's actions in the order they were started. Slot 0 lives in the entry itself (most targets
// run one action at a time); later ones in `more`, made when first needed, so an entry is half a
// cache line. Null slots are removed actions awaiting compaction; a live entry always has slot 0.
struct ActionManager::Entry {
    Node* target = nullptr; // not owned
    Action* first = nullptr; // retained, like every non-null slot
    std::unique_ptr<std::vector<Action*>> more;
    unsigned live = 0;
    bool paused = false;
    bool dead = false;
    bool holed = false; // has null slots and is listed in m_holed

    size_t slotCount() const { return 1 + (more ? more->size() : 0); }
    Action*& slot(size_t index) { return index == 0 ? first : (*more)[index - 1]; }
    Action* slot(size_t index) const { return index == 0 ? first : (*more)[index - 1]; }
    void append(Action* action)
    {
        if (!more)
            more = std::make_unique<std::vector<Action*>>();
        more->push_back(action);
    }
};

// Holds back compaction while a public call is under way: stopping an action may call back into
// the manager, and compaction moves entries the outer call still points at.
class ActionManager::Busy {
public:
    explicit Busy(ActionManager& owner) : m_owner(owner) { ++m_owner.m_busy; }
    ~Busy()
    {
        --m_owner.m_busy;
        m_owner.flush();
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    ActionManager& m_owner;
};

ActionManager::ActionManager() = default;

ActionManager::~ActionManager()
{
    removeAllActions();
}

size_t ActionManager::find(const Node* target) const
{
    const auto it = m_index.find(target);
    return it == m_index.end() ? kNone : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused)
{
    if (!action || !target)
        return;
    action->retain();
    const size_t at = find(target);
    if (at == kNone) {
        Entry fresh;
        fresh.target = target;
        fresh.paused = paused;
        fresh.first = action;
        fresh.live = 1;
        m_index[target] = m_entries.size();
        m_entries.push_back(std::move(fresh));
    } else {
        Entry& entry = m_entries[at];
        entry.append(action);
        ++entry.live;
    }
    action->startWithTarget(target);
}

void ActionManager::removeAt(size_t entryIndex, size_t slotIndex)
{
    Entry& entry = m_entries[entryIndex];
    Action*& slot = entry.slot(slotIndex);
    Action* action = slot;
    if (!action)
        return;
    slot = nullptr;
    --entry.live;
    ++m_garbageCount;
    if (!entry.holed) {
        entry.holed = true;
        m_holed.push_back(entryIndex);
    }
    dropIfEmpty(entry);
    // Stopped last: stop may call back into the manager, which may grow m_entries.
    action->stop();
    // Released in flush: freeing an action may free what it kept alive, which may come back here.
    m_retired.push_back(action);
}

void ActionManager::dropIfEmpty(Entry& entry)
{
    if (entry.live > 0 || entry.dead)
        return;
    entry.dead = true;
    ++m_deadEntries;
    m_index.erase(entry.target);
}

void ActionManager::removeAllActions()
{
    Busy busy(*this);
    for (size_t e = 0; e < m_entries.size(); ++e) {
        for (size_t i = 0; i < m_entries[e].slotCount(); ++i)
            removeAt(e, i);
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target)
{
    Busy busy(*this);
    const size_t at = find(target);
    if (at == kNone)
        return;
    for (size_t i = 0; i < m_entries[at].slotCount(); ++i)
        removeAt(at, i);
}

void ActionManager::removeAction(Action* action)
{
    if (!action || !action->getOriginalTarget())
        return;
    Busy busy(*this);
    const size_t at = find(action->getOriginalTarget());
    if (at == kNone)
        return;
    const Entry& entry = m_entries[at];
    for (size_t i = 0; i < entry.slotCount(); ++i) {
        if (entry.slot(i) == action) {
            removeAt(at, i);
            return;
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target)
{
    removeTagged(tag, target, false);
}

void ActionManager::removeAllActionsByTag(int tag, Node* target)
{
    removeTagged(tag, target, true);
}

void ActionManager::removeTagged(int tag, Node* target, bool all)
{
    Busy busy(*this);
    const size_t at = find(target);
    if (at == kNone)
        return;
    for (size_t i = 0; i < m_entries[at].slotCount(); ++i) {
        const Action* action = m_entries[at].slot(i);
        if (!action || action->getTag() != tag)
            continue;
        removeAt(at, i);
        if (!all)
            return;
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const
{
    const size_t at = find(target);
    if (at == kNone)
        return nullptr;
    const Entry& entry = m_entries[at];
    for (size_t i = 0; i < entry.slotCount(); ++i) {
        Action* action = entry.slot(i);
        if (action && action->getTag() == tag)
            return action;
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const
{
    const size_t at = find(target);
    return at == kNone ? 0 : m_entries[at].live;
}

size_t ActionManager::getNumberOfRunningActions() const
{
    size_t total = 0;
    for (const Entry& entry : m_entries)
        total += entry.dead ? 0 : entry.live;
    return total;
}

void ActionManager::pauseTarget(Node* target)
{
    const size_t at = find(target);
    if (at != kNone)
        m_entries[at].paused = true;
}

void ActionManager::resumeTarget(Node* target)
{
    const size_t at = find(target);
    if (at != kNone)
        m_entries[at].paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const
{
    const size_t at = find(target);
    return at != kNone && m_entries[at].paused;
}

// The entries themselves stream in order; what each points at (the target, whose reference count
// is touched first, and the first action) is asked for a few entries ahead, so a big scene does
// not wait on each in turn.
void ActionManager::fetchAhead(const Entry* entries, size_t count, size_t i)
{
    constexpr size_t kAhead = 6;
    constexpr uintptr_t kChainLines = 5;
    constexpr uintptr_t kLine = SlabPool::kLineBytes;
    if (i + kAhead >= count)
        return;
    const Entry& next = entries[i + kAhead];
    __builtin_prefetch(next.target);
    // The geometry most actions write follows a node's first line (see Node.h).
    __builtin_prefetch(reinterpret_cast<const char*>(next.target) + kLine);
    // A composite is made after its parts, from the same heap, so a running chain (an endless
    // repeat of a sequence of moves) usually lies in the few lines just before it. The addresses
    // are worked out as integers: they may lie outside the action itself.
    const uintptr_t action = reinterpret_cast<uintptr_t>(next.first);
    for (uintptr_t line = 0; line <= kChainLines; ++line)
        __builtin_prefetch(reinterpret_cast<const void*>(action - line * kLine));
}

void ActionManager::update(float dt)
{
    m_updating = true;
    const size_t entryCount = m_entries.size();
    for (size_t i = 0; i < entryCount; ++i) {
        fetchAhead(m_entries.data(), entryCount, i);
        // A step may start actions on a new target, which can move m_entries: entries are looked
        // up by position again after every step.
        if (m_entries[i].dead || m_entries[i].paused)
            continue;
        stepTarget(i, dt);
    }
    m_updating = false;
    flush();
}

void ActionManager::stepTarget(size_t entryIndex, float dt)
{
    Node* target = m_entries[entryIndex].target;
    target->retain(); // its own action may remove it from the tree
    const size_t slotCount = m_entries[entryIndex].slotCount();
    for (size_t j = 0; j < slotCount; ++j) {
        const Entry& entry = m_entries[entryIndex];
        if (entry.dead || entry.paused)
            break;
        Action* action = entry.slot(j);
        if (!action)
            continue;
        action->step(dt);
        if (m_entries[entryIndex].slot(j) == action && action->isDone())
            removeAt(entryIndex, j);
    }
    target->release();
}

void ActionManager::flush()
{
    if (m_updating || m_busy > 0)
        return;
    while (!m_retired.empty()) {
        std::vector<Action*> retired;
        retired.swap(m_retired);
        for (Action* action : retired)
            action->release();
    }
    compact();
}

void ActionManager::compact()
{
    if (m_updating || m_busy > 0 || m_garbageCount == 0)
        return;
    m_garbageCount = 0;
    squeezeHoles();
    // Dead entries are dropped only once they make up a good share of the list: dropping moves the
    // entries behind them, whose positions in the index must then be rewritten.
    if (m_deadEntries * 4 >= m_entries.size() + 64)
        dropDeadEntries();
}

void ActionManager::squeezeHoles()
{
    for (size_t at : m_holed) {
        Entry& entry = m_entries[at];
        entry.holed = false;
        if (entry.dead)
            continue;
        std::vector<Action*> kept;
        kept.reserve(entry.live);
        for (size_t i = 0; i < entry.slotCount(); ++i) {
            if (Action* action = entry.slot(i))
                kept.push_back(action);
        }
        entry.first = kept.front(); // live entries keep at least one action
        if (entry.more)
            entry.more->assign(kept.begin() + 1, kept.end());
    }
    m_holed.clear();
}

void ActionManager::dropDeadEntries()
{
    size_t kept = 0;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].dead)
            continue;
        if (kept != i) {
            m_entries[kept] = std::move(m_entries[i]);
            m_index[m_entries[kept].target] = kept;
        }
        ++kept;
    }
    m_entries.resize(kept);
    m_deadEntries = 0;
}

} // namespace engine
