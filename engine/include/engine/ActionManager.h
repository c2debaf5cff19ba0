// Runs every started action once per frame (the director's scheduler calls update before any other
// callback). Actions are retained while they run and released when they end or are removed; their
// targets are not retained, except for the moment their actions step, so a target that is freed by
// its own action's callback is freed safely after the step. A target that is destroyed removes its
// actions (Node does this).
//
// Per frame the work is linear in the number of running actions: targets sit by value in one flat
// list, in the order they got their first action, with a hash index from target to position; a
// target's first action is kept in its entry, so the pass walks memory in order and follows one
// pointer per action. Removed entries are compacted after the frame's pass once they make up a
// good share of the list, so the index is rebuilt in amortised constant time per removal. Actions
// added during the pass first step in the next frame. Frame-loop only.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class Node;

class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts the action on the target. `paused` only applies when the target has no actions yet.
    void addAction(Action* action, Node* target, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target); // the first with the tag
    void removeAllActionsByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getNumberOfRunningActions() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    void update(float dt);

private:
    struct Entry;
    class Busy;

    static constexpr size_t kNone = static_cast<size_t>(-1);

    size_t find(const Node* target) const; // the entry's position, or kNone
    static void fetchAhead(const Entry* entries, size_t count, size_t i);
    void stepTarget(size_t entryIndex, float dt);
    void removeAt(size_t entryIndex, size_t slotIndex);
    void removeTagged(int tag, Node* target, bool all); // the first with the tag unless all
    void dropIfEmpty(Entry& entry);
    void compact();
    void squeezeHoles();   // moves the live actions of holed entries to the front of their slots
    void dropDeadEntries(); // and rewrites the positions of the entries behind them in the index
    void flush(); // compacts and releases retired actions, unless a pass is running

    std::vector<Entry> m_entries;
    std::unordered_map<const Node*, size_t> m_index; // live entries only
    std::vector<Action*> m_retired; // removed during a pass, released after it
    bool m_updating = false;
    int m_busy = 0; // public calls under way; compaction waits for the outermost to end
    size_t m_garbageCount = 0; // slots emptied since the last compaction
    size_t m_deadEntries = 0;  // entries marked dead, still in m_entries
    std::vector<size_t> m_holed; // live entries with null slots, squeezed by the next compaction
};

} // namespace engine
