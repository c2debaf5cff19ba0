#include "engine/DrawList.h"

#include "engine/Log.h"
#include "engine/Node.h"
#include "SlabPool.h"

#include <cstring>
#include <new>

namespace engine {

namespace {

// A class that leaves visit() as it is: its virtual table holds the plain entry.
class PlainNode final : public Node {};

using VisitMember = void (Node::*)(Renderer&, const AffineTransform&);

void* const* virtualTableOf(const Node* node)
{
    void* const* table;
    std::memcpy(&table, static_cast<const void*>(node), sizeof table);
    return table;
}

// Where visit() sits in every node's virtual table, and what the plain entry there is. Under the
// Itanium C++ ABI (GCC and Clang on Linux) a pointer to a virtual member function holds one plus
// the entry's offset in bytes, and the object's first word points at its class's table.
struct VisitEntry {
    size_t index = 0;
    void* plain = nullptr;
};

const VisitEntry& visitEntry()
{
    static const VisitEntry entry = [] {
        VisitEntry found;
        const VisitMember member = &Node::visit;
        struct {
            uintptr_t pointer;
            ptrdiff_t adjustment;
        } raw;
        static_assert(sizeof raw == sizeof member, "a member function pointer is two words");
        std::memcpy(&raw, &member, sizeof raw);
        found.index = (raw.pointer - 1) / sizeof(void*);
        // Made once and never destroyed (it would reach the director during static destruction),
        // in storage of its own so it does not stand among the scene's nodes.
        alignas(PlainNode) static unsigned char storage[sizeof(PlainNode)];
        const Node* probe = ::new (static_cast<void*>(storage)) PlainNode();
        found.plain = virtualTableOf(probe)[found.index];
        return found;
    }();
    return entry;
}

} // namespace

bool DrawList::overridesVisit(const Node* node)
{
#if defined(__GXX_ABI_VERSION)
    const VisitEntry& entry = visitEntry();
    return virtualTableOf(node)[entry.index] != entry.plain;
#else
    // Without a known layout every node draws its own subtree: always right, only slower.
    (void)node;
    return true;
#endif
}

void DrawList::clear()
{
    m_root = nullptr;
    m_built = false;
    m_entries.clear();
    m_world.clear();
}

void DrawList::visit(Node* root, Renderer& renderer, const AffineTransform& parentToWorld)
{
    if (!root)
        return;
    if (m_built && root == m_root && m_generation == Node::getTreeGeneration()) {
        m_world[0] = parentToWorld;
        walk(renderer);
        return;
    }
    relist(root, renderer, parentToWorld);
}

void DrawList::relist(Node* root, Renderer& renderer, const AffineTransform& parentToWorld)
{
    m_entries.clear();
    m_world.clear();
    m_world.push_back(parentToWorld);
    m_root = root;
    m_built = true;
    // Sorting children while listing changes no shape, so the generation read now stays current,
    // unless something drawn changes the tree, which leaves a list that no longer matches it.
    m_generation = Node::getTreeGeneration();
    append(root, 0, &renderer);
    if (m_generation != Node::getTreeGeneration())
        m_built = false;
}

uint32_t DrawList::push(Node* node, uint32_t parentSlot, Kind kind)
{
    const auto at = static_cast<uint32_t>(m_entries.size());
    m_entries.push_back(Entry{node, parentSlot, at + 1, kind});
    const bool takesTransform = kind == Kind::TransformAndDraw || kind == Kind::Transform;
    m_world.push_back(takesTransform ? m_world[parentSlot] * node->getNodeToParentTransform() : AffineTransform());
    return at;
}

// Lists node and its subtree in drawing order (children with z < 0, the node, the rest) and draws
// them on the way when given a renderer, exactly as Node::visit would. Invisible subtrees are
// listed too, without drawing, so that showing them again needs no new list.
void DrawList::append(Node* node, uint32_t parentSlot, Renderer* renderer)
{
    if (overridesVisit(node)) {
        push(node, parentSlot, Kind::Subtree);
        if (renderer)
            node->visit(*renderer, m_world[parentSlot]);
        return;
    }
    if (!node->m_visible)
        renderer = nullptr;
    node->sortAllChildren();
    const std::vector<Node*>& children = node->m_children;
    // As in Node::visitChildren: children a draw adds wait for the next frame, and the size is
    // checked again in case a draw removes some.
    const size_t count = children.size();
    fetchFirstLines(children);
    // Sorted, so the first child has the lowest z.
    const bool drawsAfterChildren = node->m_negativeZChildren && count > 0 && children[0]->m_localZOrder < 0;
    const uint32_t at = push(node, parentSlot, drawsAfterChildren ? Kind::Transform : Kind::TransformAndDraw);
    const uint32_t slot = at + 1;
    const AffineTransform toWorld = m_world[slot]; // a copy: m_world grows while the children are listed
    size_t i = 0;
    if (drawsAfterChildren) {
        for (; i < count && i < children.size() && children[i]->m_localZOrder < 0; ++i)
            append(children[i], slot, renderer);
        push(node, slot, Kind::Draw);
    }
    if (renderer)
        node->draw(*renderer, toWorld);
    for (; i < count && i < children.size(); ++i)
        append(children[i], slot, renderer);
    m_entries[at].end = static_cast<uint32_t>(m_entries.size());
}

void DrawList::fetchFirstLines(const std::vector<Node*>& children)
{
    // Children lie wherever they were made: asking for all their first lines at once lets them
    // arrive together instead of one after another as the recursion reaches each.
    for (const Node* child : children)
        __builtin_prefetch(child);
}

// Entries name the nodes ahead, so both lines of a node are asked for well before they are read:
// the first (the hot fields, see Node.h) sixteen entries ahead, the second (the geometry a moved
// node's transform is rebuilt from, and the size and colour most draw()s read) eight ahead.
// Fetching the second line only for nodes whose transform is stale left every drawing node that
// stands still waiting for it.
void DrawList::fetchAhead(const Entry* entries, size_t count, size_t i)
{
    static constexpr size_t kFirstLineAhead = 16, kSecondLineAhead = 8;
    if (i + kFirstLineAhead < count)
        __builtin_prefetch(entries[i + kFirstLineAhead].node);
    if (i + kSecondLineAhead < count)
        __builtin_prefetch(reinterpret_cast<const char*>(entries[i + kSecondLineAhead].node) + SlabPool::kLineBytes);
}

void DrawList::walk(Renderer& renderer)
{
    // Held in locals: the draw calls below are opaque to the compiler, which would otherwise load
    // the vectors' data again after each.
    const Entry* const entries = m_entries.data();
    AffineTransform* const world = m_world.data();
    const size_t count = m_entries.size();
    const uint64_t generation = m_generation;
    for (size_t i = 0; i < count;) {
        fetchAhead(entries, count, i);
        const Entry& entry = entries[i];
        Node* const node = entry.node;
        switch (entry.kind) {
        case Kind::TransformAndDraw:
        case Kind::Transform:
            if (!node->m_visible) {
                i = entry.end;
                continue;
            }
            world[i + 1] = world[entry.parentSlot] * node->getNodeToParentTransform();
            if (entry.kind == Kind::TransformAndDraw)
                node->draw(renderer, world[i + 1]);
            break;
        case Kind::Draw:
            node->draw(renderer, world[entry.parentSlot]);
            break;
        case Kind::Subtree:
            node->visit(renderer, world[entry.parentSlot]);
            break;
        }
        if (Node::getTreeGeneration() != generation) {
            logError("DrawList: the tree changed while it was drawn; the rest of this frame is skipped");
            m_built = false;
            return;
        }
        ++i;
    }
}

} // namespace engine
