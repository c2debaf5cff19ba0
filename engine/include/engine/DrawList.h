// A tree's drawing pass, flattened: its nodes in the order they draw, each with the place of its
// parent's world transform and the end of its subtree, so that a frame walks one array instead of
// chasing child lists from node to node. Drawing through it gives exactly what root->visit() gives:
// the same draw calls, in the same order, with the same transforms and scissors.
//
// The list is made on the first frame and again whenever any tree's shape changes (a child added
// or removed, a z-order set: Node::getTreeGeneration()); such a frame draws the tree the recursive
// way while listing it, so it walks the tree once. Visibility and geometry are read every frame,
// so hiding, moving or scaling a node costs no new list. A node whose class overrides
// visit() (a clipping layer, say) stands in the list as one entry and draws its own subtree
// through visit(), so such classes keep working unchanged.
//
// A tree should not change shape while it is being drawn (from a draw() or visit()): a frame drawn
// from the list then stops, logs an error and leaves the rest undrawn, and the next frame lists the
// tree again. Frame-loop only.
#pragma once

#include "engine/AffineTransform.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Node;
class Renderer;

class DrawList {
public:
    // Draws root and its subtree under parentToWorld, listing it again first when the list is stale.
    void visit(Node* root, Renderer& renderer, const AffineTransform& parentToWorld);
    // Forgets the list; the next visit builds it again.
    void clear();
    // The entries of the last list made (a node drawn around its negative-z children counts twice).
    size_t size() const { return m_entries.size(); }

    // Whether the node's class overrides visit(), so that it must draw its own subtree.
    static bool overridesVisit(const Node* node);

private:
    enum class Kind : uint32_t {
        TransformAndDraw, // take the transform, skip the subtree when invisible, draw
        Transform,        // the same without drawing: the node draws later, after its negative-z children
        Draw,             // draw a node whose transform an earlier Transform entry took
        Subtree,          // hand the node its whole subtree through visit()
    };
    struct Entry {
        Node* node;
        uint32_t parentSlot;  // where the transform to draw under lies in m_world (0: the root's parent)
        uint32_t end : 30;    // one past the subtree's last entry: where an invisible node skips to
        Kind kind : 2;
    };

    void relist(Node* root, Renderer& renderer, const AffineTransform& parentToWorld);
    // Lists node's subtree, drawing it on the way unless renderer is null (an invisible subtree).
    void append(Node* node, uint32_t parentSlot, Renderer* renderer);
    // Appends an entry and its world transform (unused for kinds that take none); returns its index.
    uint32_t push(Node* node, uint32_t parentSlot, Kind kind);
    static void fetchFirstLines(const std::vector<Node*>& children);
    // Draws from the list.
    void walk(Renderer& renderer);
    // Asks for the memory of the nodes a few entries past entry i.
    static void fetchAhead(const Entry* entries, size_t count, size_t i);

    Node* m_root = nullptr; // not owned; only compared, and used while the list is current
    uint64_t m_generation = 0; // Node::getTreeGeneration() when the list was made
    bool m_built = false;      // false: the next visit lists the tree again
    std::vector<Entry> m_entries;
    // Slot 0: the root's parent-to-world transform; slot i + 1: entry i's node-to-world transform.
    std::vector<AffineTransform> m_world;
};

} // namespace engine
