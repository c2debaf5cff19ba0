#include "engine/ActionManager.h"

#include "engine/Action.h"
#include "engine/Node.h"

#include <algorithm>

namespace engine {

struct ActionManager::Entry {
    Node* target = nullptr; // not owned
    std::vector<Action*> actions; // retained; null slots are removed ones awaiting compaction
    size_t live = 0;
    bool paused = false;
    bool dead = false;
};

ActionManager::ActionManager() = default;

ActionManager::~ActionManager()
{
    removeAllActions();
}

ActionManager::Entry* ActionManager::find(const Node* target) const
{
    const auto it = m_index.find(target);
    return it == m_index.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused)
{
    if (!action || !target)
        return;
    Entry* entry = find(target);
    if (!entry) {
        auto fresh = std::make_unique<Entry>();
        fresh->target = target;
        fresh->paused = paused;
        entry = fresh.get();
        m_entries.push_back(std::move(fresh));
        m_index[target] = entry;
    }
    action->retain();
    entry->actions.push_back(action);
    ++entry->live;
    action->startWithTarget(target);
}

void ActionManager::removeAt(Entry& entry, size_t index)
{
    Action* action = entry.actions[index];
    if (!action)
        return;
    entry.actions[index] = nullptr;
    --entry.live;
    ++m_garbageCount;
    m_garbage = true;
    action->stop();
    // Released in flush: freeing an action may free what it kept alive, which may come back here.
    m_retired.push_back(action);
    dropIfEmpty(entry);
}

void ActionManager::dropIfEmpty(Entry& entry)
{
    if (entry.live > 0 || entry.dead)
        return;
    entry.dead = true;
    m_index.erase(entry.target);
    ++m_garbageCount;
    m_garbage = true;
}

void ActionManager::removeAllActions()
{
    for (size_t e = 0; e < m_entries.size(); ++e) {
        Entry& entry = *m_entries[e];
        for (size_t i = 0; i < entry.actions.size(); ++i)
            removeAt(entry, i);
    }
    flush();
}

void ActionManager::removeAllActionsFromTarget(Node* target)
{
    Entry* entry = find(target);
    if (!entry)
        return;
    for (size_t i = 0; i < entry->actions.size(); ++i)
        removeAt(*entry, i);
    flush();
}

void ActionManager::removeAction(Action* action)
{
    if (!action || !action->getOriginalTarget())
        return;
    Entry* entry = find(action->getOriginalTarget());
    if (!entry)
        return;
    const auto it = std::find(entry->actions.begin(), entry->actions.end(), action);
    if (it != entry->actions.end())
        removeAt(*entry, static_cast<size_t>(it - entry->actions.begin()));
    flush();
}

void ActionManager::removeActionByTag(int tag, Node* target)
{
    Entry* entry = find(target);
    if (!entry)
        return;
    for (size_t i = 0; i < entry->actions.size(); ++i) {
        if (entry->actions[i] && entry->actions[i]->getTag() == tag) {
            removeAt(*entry, i);
            break;
        }
    }
    flush();
}

void ActionManager::removeAllActionsByTag(int tag, Node* target)
{
    Entry* entry = find(target);
    if (!entry)
        return;
    for (size_t i = 0; i < entry->actions.size(); ++i) {
        if (entry->actions[i] && entry->actions[i]->getTag() == tag)
            removeAt(*entry, i);
    }
    flush();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const
{
    const Entry* entry = find(target);
    if (!entry)
        return nullptr;
    for (Action* action : entry->actions) {
        if (action && action->getTag() == tag)
            return action;
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const
{
    const Entry* entry = find(target);
    return entry ? entry->live : 0;
}

size_t ActionManager::getNumberOfRunningActions() const
{
    size_t total = 0;
    for (const auto& entry : m_entries)
        total += entry->dead ? 0 : entry->live;
    return total;
}

void ActionManager::pauseTarget(Node* target)
{
    if (Entry* entry = find(target))
        entry->paused = true;
}

void ActionManager::resumeTarget(Node* target)
{
    if (Entry* entry = find(target))
        entry->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const
{
    const Entry* entry = find(target);
    return entry && entry->paused;
}

void ActionManager::update(float dt)
{
    m_updating = true;
    const size_t entryCount = m_entries.size();
    // Memory is fetched ahead in two stages, so a big scene does not wait on each entry in turn:
    // the entry eight places on, and the target and first action of the one four places on (whose
    // entry arrived four steps ago).
    constexpr size_t kFarAhead = 8, kNearAhead = 4;
    for (size_t i = 0; i < entryCount; ++i) {
        if (i + kFarAhead < entryCount)
            __builtin_prefetch(m_entries[i + kFarAhead].get());
        if (i + kNearAhead < entryCount) {
            const Entry& next = *m_entries[i + kNearAhead];
            __builtin_prefetch(next.target);
            if (!next.actions.empty())
                __builtin_prefetch(next.actions.front());
        }
        Entry& entry = *m_entries[i];
        if (entry.dead || entry.paused)
            continue;
        Node* target = entry.target;
        target->retain(); // its own action may remove it from the tree
        const size_t actionCount = entry.actions.size();
        for (size_t j = 0; j < actionCount && !entry.dead && !entry.paused; ++j) {
            Action* action = entry.actions[j];
            if (!action)
                continue;
            action->step(dt);
            if (entry.actions[j] == action && action->isDone())
                removeAt(entry, j);
        }
        target->release();
    }
    m_updating = false;
    compact();
    flush();
}

void ActionManager::flush()
{
    if (m_updating)
        return;
    while (!m_retired.empty()) {
        std::vector<Action*> retired;
        retired.swap(m_retired);
        for (Action* action : retired)
            action->release();
    }
    // Outside the frame's pass, compact only once the dead slots outnumber the live entries, so
    // removing many targets one by one (a big subtree's cleanup) stays linear overall.
    if (m_garbageCount > 32 + m_entries.size())
        compact();
}

void ActionManager::compact()
{
    if (!m_garbage || m_updating)
        return;
    m_garbage = false;
    m_garbageCount = 0;
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [](const std::unique_ptr<Entry>& e) { return e->dead; }),
                    m_entries.end());
    for (auto& entry : m_entries) {
        if (entry->live == entry->actions.size())
            continue;
        auto& actions = entry->actions;
        actions.erase(std::remove(actions.begin(), actions.end(), nullptr), actions.end());
    }
}

} // namespace engine
