/*
 * Implements the scene tree: ordered children, local transforms, colour and opacity that may pass
 * down, and lifecycle calls. A parent holds one reference to each child, and the parent pointer
 * and child list change together with it. Order and transforms are repaired lazily: setters mark
 * them dirty and the next reader rebuilds them. onEnter and onExit switch m_running, which decides
 * whether new actions and timers start paused. visit walks the tree, calling each node's draw
 * between its children of negative z and the others.
 */
#include "engine/Node.h"

#include "engine/Action.h"
#include "engine/ActionManager.h"
#include "engine/Assert.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Scheduler.h"
#include "engine/Touch.h"
#include "SlabPool.h"

#include <algorithm>

namespace engine {

namespace {

unsigned long long nextOrderOfArrival()
{
    static unsigned long long counter = 0;
    return ++counter;
}

// Lower z draws first, and arrival breaks ties. Arrival numbers are unique, so two inserted
// siblings do not compare equal.
bool drawsBefore(const Node* a, const Node* b)
{
    if (a->getLocalZOrder() != b->getLocalZOrder())
        return a->getLocalZOrder() < b->getLocalZOrder();
    return a->getOrderOfArrival() < b->getOrderOfArrival();
}

Scheduler& scheduler()
{
    return Director::getInstance().getScheduler();
}

ActionManager& actionManager()
{
    return Director::getInstance().getActionManager();
}

SlabPool& nodePool()
{
    // Never destroyed: nodes may die during static destruction. Every node starts on a cache line.
    static SlabPool* pool = new SlabPool(SlabPool::kLineBytes);
    return *pool;
}

} // namespace

uint64_t Node::s_treeGeneration = 0;

void* Node::operator new(size_t size)
{
    return nodePool().allocate(size);
}

// The sized form hands the pool the size of the object being freed, which for a subclass is larger
// than a plain Node.
void Node::operator delete(void* block, size_t size)
{
    nodePool().deallocate(block, size);
}

Node* Node::create()
{
    Node* node = new Node();
    return finishCreate(node, node->init());
}

Node::Node()
    : m_visible(true), m_transformDirty(true), m_reorderDirty(false), m_running(false), m_negativeZChildren(false)
{
}

bool Node::init()
{
    return true;
}

Node::~Node()
{
    // A list that named this node (as its root, say) must not be taken for current if another node
    // is later made at the same address.
    treeChanged();
    // A child may outlive this node through other references, so its parent pointer is cleared
    // before the parent's reference is dropped.
    for (Node* child : m_children) {
        child->m_parent = nullptr;
        child->release();
    }
    m_children.clear();
    // Both managers keep entries under this node's address; they must go before the memory can be
    // reused.
    actionManager().removeAllActionsFromTarget(this);
    scheduler().unscheduleAllForTarget(this);
}

// --- children ---

void Node::addChild(Node* child)
{
    if (child)
        addChild(child, child->m_localZOrder, child->m_tag);
}

void Node::addChild(Node* child, int localZOrder)
{
    if (child)
        addChild(child, localZOrder, child->m_tag);
}

void Node::addChild(Node* child, int localZOrder, int tag)
{
    // A null child is what a failed creation returns (a picture missing from the resources, say):
    // outside input, logged in every build.
    if (!child) {
        logError("Node: addChild of a null child");
        return;
    }
    if (!ENGINE_ASSERT(!child->m_parent, "Node: addChild of a node that already has a parent (tag %d); ignored", child->m_tag))
        return;
    // A root has no parent and would pass the check above, but placing it under its own descendant
    // would make a loop that the walks up the parent chain could not leave.
    if (!ENGINE_ASSERT(!child->isAncestorOf(this), "Node: a node cannot be added under itself (tag %d); ignored", child->m_tag))
        return;
    // Set after the checks, so a refused child keeps its tag.
    child->m_tag = tag;
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name)
{
    if (!child)
        return;
    // The call below may refuse the child, so the name is set only if the child's parent is this
    // node afterwards.
    const int tag = child->m_tag;
    addChild(child, localZOrder, tag);
    if (child->m_parent == this)
        child->m_name = name;
}

void Node::insertChild(Node* child, int localZOrder)
{
    // This is the parent's reference, given back when the child is detached or the parent dies.
    child->retain();
    child->m_parent = this;
    child->m_localZOrder = localZOrder;
    // A new number places the child after siblings of equal z. With z values 0 and 5 in the list,
    // adding another 5 keeps the order, while adding 2 marks the list for sorting.
    child->m_orderOfArrival = nextOrderOfArrival();
    // Appending in order keeps the list sorted; only an out-of-order z needs a later sort.
    if (!m_children.empty() && m_children.back()->m_localZOrder > localZOrder)
        m_reorderDirty = true;
    if (localZOrder < 0)
        m_negativeZChildren = true;
    m_children.push_back(child);
    treeChanged();
    // Displayed values depend on the parent, so the child's whole subtree is recomputed before it
    // enters. 255 and white are the neutral values for a parent that does not cascade.
    child->updateDisplayedOpacity(m_cascadeOpacity ? m_displayedOpacity : 255);
    child->updateDisplayedColor(m_cascadeColor ? m_displayedColor : Color3B::WHITE);
    // A running parent has had its own onEnter call already, so the child is entered here, with
    // both calls at once.
    if (m_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

Node* Node::getChildByTag(int tag) const
{
    // Sorting first makes the result definite when tags repeat: the match that draws first is
    // returned.
    sortAllChildren();
    for (Node* child : m_children) {
        if (child->m_tag == tag)
            return child;
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const
{
    sortAllChildren();
    for (Node* child : m_children) {
        if (child->m_name == name)
            return child;
    }
    return nullptr;
}

// Returns the live list, so adding, removing or sorting children while looping over it can
// invalidate the iterators.
const std::vector<Node*>& Node::getChildren() const
{
    sortAllChildren();
    return m_children;
}

void Node::sortAllChildren() const
{
    if (!m_reorderDirty)
        return;
    std::stable_sort(m_children.begin(), m_children.end(), drawsBefore);
    m_reorderDirty = false;
    // After sorting, the front child has the lowest z and settles the flag. Insertion and
    // reordering only ever raise it, so it can be true for a while with no negative child left.
    m_negativeZChildren = !m_children.empty() && m_children.front()->m_localZOrder < 0;
}

void Node::removeFromParentAndCleanup(bool cleanup)
{
    if (m_parent)
        m_parent->removeChild(this, cleanup);
}

void Node::detachChild(Node* child, size_t index, bool cleanup)
{
    // Keep the child alive through its onExit, which may drop other references to it.
    child->retain();
    // The child is still listed and still has its parent during these calls, so its handlers can
    // reach the parent.
    if (m_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup the child's actions and timers remain, paused by onExit, and resume when it
    // enters again.
    if (cleanup)
        child->cleanup();
    // onExit may have changed the list; find the child again.
    if (index >= m_children.size() || m_children[index] != child) {
        const auto it = std::find(m_children.begin(), m_children.end(), child);
        index = it == m_children.end() ? m_children.size() : static_cast<size_t>(it - m_children.begin());
    }
    // Skipped if onExit has already removed the child. The release inside gives back the parent's
    // reference, and the last one below gives back the temporary hold.
    if (index < m_children.size()) {
        m_children.erase(m_children.begin() + static_cast<std::ptrdiff_t>(index));
        treeChanged();
        child->m_parent = nullptr;
        child->release();
    }
    child->release();
}

bool Node::isAncestorOf(const Node* node) const
{
    // The walk starts at the node itself, so a node counts as its own ancestor and cannot be added
    // to itself.
    for (; node; node = node->m_parent) {
        if (node == this)
            return true;
    }
    return false;
}

void Node::removeChild(Node* child, bool cleanup)
{
    // Null is what a look-up that found nothing gives: removing it does nothing.
    if (!child)
        return;
    if (!ENGINE_ASSERT(child->m_parent == this, "Node: removeChild of a node that is not a child (tag %d); ignored", child->m_tag))
        return;
    const auto it = std::find(m_children.begin(), m_children.end(), child);
    if (!ENGINE_ASSERT(it != m_children.end(), "Node: a child (tag %d) missing from its parent's list", child->m_tag))
        return;
    detachChild(child, static_cast<size_t>(it - m_children.begin()), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup)
{
    if (Node* child = getChildByTag(tag))
        removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup)
{
    if (Node* child = getChildByName(name))
        removeChild(child, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup)
{
    std::vector<Node*> children;
    // The list is emptied before any handler runs, so a look-up from onExit does not find these
    // children, although their parent pointers stay set until their own turn ends.
    children.swap(m_children);
    if (!children.empty())
        treeChanged();
    for (Node* child : children) {
        if (m_running) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup)
            child->cleanup();
        child->m_parent = nullptr;
        child->release();
    }
    m_reorderDirty = false;
    m_negativeZChildren = false;
}

void Node::reorderChild(Node* child, int localZOrder)
{
    if (!child)
        return;
    if (!ENGINE_ASSERT(child->m_parent == this, "Node: reorderChild of a node that is not a child (tag %d); ignored", child->m_tag))
        return;
    child->m_localZOrder = localZOrder;
    // The child moves behind its siblings of the same z, even when its z does not change.
    child->m_orderOfArrival = nextOrderOfArrival();
    m_reorderDirty = true;
    treeChanged();
    if (localZOrder < 0)
        m_negativeZChildren = true;
}

void Node::setLocalZOrder(int z)
{
    // The parent has to do it, since its list must be marked for sorting; a node without a parent
    // just stores the value.
    if (m_parent) {
        m_parent->reorderChild(this, z);
        return;
    }
    m_localZOrder = z;
}

// --- geometry ---

void Node::setPosition(const Vec2& position)
{
    m_position = position;
    m_transformDirty = true;
}

void Node::setAnchorPoint(const Vec2& anchor)
{
    m_anchorPoint = anchor;
    m_transformDirty = true;
}

// Works from the anchor alone, whether or not the position ignores it.
Vec2 Node::getAnchorPointInPoints() const
{
    return {m_anchorPoint.x * m_contentSize.width, m_anchorPoint.y * m_contentSize.height};
}

void Node::setContentSize(const Size& size)
{
    m_contentSize = size;
    m_transformDirty = true;
}

void Node::setScale(float scale)
{
    m_scaleX = m_scaleY = scale;
    m_transformDirty = true;
}

void Node::setScale(float scaleX, float scaleY)
{
    setScaleX(scaleX);
    setScaleY(scaleY);
}

void Node::setScaleX(float scaleX)
{
    m_scaleX = scaleX;
    m_transformDirty = true;
}

void Node::setScaleY(float scaleY)
{
    m_scaleY = scaleY;
    m_transformDirty = true;
}

void Node::setRotation(float degrees)
{
    m_rotation = degrees;
    m_transformDirty = true;
}

void Node::setTurnScaleX(float factor)
{
    m_turnScaleX = factor;
    m_transformDirty = true;
}

void Node::setIgnoreAnchorPointForPosition(bool ignore)
{
    m_ignoreAnchorPoint = ignore;
    m_transformDirty = true;
}

const AffineTransform& Node::rebuildTransform() const
{
    // With the anchor ignored, the node's origin corner sits at the position, and scale and
    // rotation also turn about that corner.
    const Vec2 anchor = m_ignoreAnchorPoint ? Vec2() : getAnchorPointInPoints();
    // The turn factor multiplies the x scale while leaving the value given to setScaleX intact.
    const float sx = m_scaleX * m_turnScaleX;
    const float sy = m_scaleY;
    float cs = 1, sn = 0;
    // An unrotated node keeps cosine 1 and sine 0 and skips the rotation.
    if (m_rotation != 0) {
        const AffineTransform r = AffineTransform::rotation(m_rotation);
        cs = r.a;
        sn = r.c;
    }
    // translate(position) * rotate * scale * translate(-anchor), written out.
    const float a = cs * sx, b = -sn * sx, c = sn * sy, d = cs * sy;
    // The offset puts the anchor at the position. Position (100, 50), anchor (10, 5) in points and
    // scale 2 give an offset of (80, 40), and the anchor then maps to 2 * 10 + 80 = 100 and 2 * 5
    // + 40 = 50.
    m_transform = AffineTransform(a, b, c, d, m_position.x - (a * anchor.x + c * anchor.y),
                                  m_position.y - (b * anchor.x + d * anchor.y));
    m_transformDirty = false;
    return m_transform;
}

AffineTransform Node::getNodeToWorldTransform() const
{
    // Each parent's transform is multiplied on the left, so it applies after those of the nodes
    // below it.
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = m_parent; p; p = p->m_parent)
        t = p->getNodeToParentTransform() * t;
    return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const
{
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const
{
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const
{
    // Measured from the anchor: in a 100 by 40 node anchored at its centre, node point (60, 20)
    // becomes (10, 0).
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const
{
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const
{
    // A null touch gives the zero vector, which cannot be told from a touch at the origin.
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2();
}

Vec2 Node::convertTouchToNodeSpaceAR(const Touch* touch) const
{
    return touch ? convertToNodeSpaceAR(touch->getLocation()) : Vec2();
}

Rect Node::getBoundingBox() const
{
    // The box is in the parent's space and covers this node's own content size, not its children.
    return getNodeToParentTransform().apply(Rect(0, 0, m_contentSize.width, m_contentSize.height));
}

// --- appearance ---

void Node::setOpacity(uint8_t opacity)
{
    m_opacity = opacity;
    const uint8_t parentOpacity = (m_parent && m_parent->m_cascadeOpacity) ? m_parent->m_displayedOpacity : 255;
    updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity)
{
    // Integer division rounds down: 128 under a parent at 128 gives 64. m_opacity itself stays as
    // set, so repeated updates do not wear it away.
    m_displayedOpacity = static_cast<uint8_t>(m_opacity * parentOpacity / 255);
    const uint8_t passOn = m_cascadeOpacity ? m_displayedOpacity : 255;
    for (Node* child : m_children)
        child->updateDisplayedOpacity(passOn);
}

void Node::setColor(const Color3B& color)
{
    m_color = color;
    const Color3B parentColor = (m_parent && m_parent->m_cascadeColor) ? m_parent->m_displayedColor : Color3B::WHITE;
    updateDisplayedColor(parentColor);
}

void Node::updateDisplayedColor(const Color3B& parentColor)
{
    m_displayedColor = Color3B(static_cast<uint8_t>(m_color.r * parentColor.r / 255),
                               static_cast<uint8_t>(m_color.g * parentColor.g / 255),
                               static_cast<uint8_t>(m_color.b * parentColor.b / 255));
    const Color3B passOn = m_cascadeColor ? m_displayedColor : Color3B::WHITE;
    for (Node* child : m_children)
        child->updateDisplayedColor(passOn);
}

void Node::setCascadeOpacityEnabled(bool enabled)
{
    m_cascadeOpacity = enabled;
    // Switching the cascade off sends children the neutral 255, which returns them to their own
    // opacity; this node's displayed value does not change.
    const uint8_t passOn = m_cascadeOpacity ? m_displayedOpacity : 255;
    for (Node* child : m_children)
        child->updateDisplayedOpacity(passOn);
}

void Node::setCascadeColorEnabled(bool enabled)
{
    m_cascadeColor = enabled;
    const Color3B passOn = m_cascadeColor ? m_displayedColor : Color3B::WHITE;
    for (Node* child : m_children)
        child->updateDisplayedColor(passOn);
}

// --- lifecycle ---

std::vector<RefPtr<Node>> Node::retainedChildren() const
{
    // The copy holds a reference to each child, so handlers may add or remove children during a
    // walk. The enter and exit walks then test m_parent to pass over children that have left.
    return std::vector<RefPtr<Node>>(m_children.begin(), m_children.end());
}

void Node::onEnter()
{
    // Set before the walk, so a child added by a handler is entered by insertChild, as it is not
    // in the copied list. The m_running test below keeps a child from entering twice.
    m_running = true;
    for (const RefPtr<Node>& child : retainedChildren()) {
        if (child->m_parent == this && !child->m_running)
            child->onEnter();
    }
    // This node's timers and actions start again only after its children have entered.
    resume();
}

void Node::onEnterTransitionDidFinish()
{
    for (const RefPtr<Node>& child : retainedChildren()) {
        if (child->m_parent == this)
            child->onEnterTransitionDidFinish();
    }
}

void Node::onExitTransitionDidStart()
{
    for (const RefPtr<Node>& child : retainedChildren()) {
        if (child->m_parent == this)
            child->onExitTransitionDidStart();
    }
}

void Node::onExit()
{
    // Pauses before the children exit, and clears m_running first so that whatever their handlers
    // start on this node begins paused.
    pause();
    m_running = false;
    for (const RefPtr<Node>& child : retainedChildren()) {
        if (child->m_parent == this && child->m_running)
            child->onExit();
    }
}

void Node::cleanup()
{
    stopAllActions();
    unscheduleAllCallbacks();
    for (const RefPtr<Node>& child : retainedChildren())
        child->cleanup();
}

// --- drawing ---

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld)
{
    // A hidden node hides its whole subtree, as the walk stops here.
    if (!m_visible)
        return;
    const AffineTransform toWorld = parentToWorld * getNodeToParentTransform();
    visitChildren(renderer, toWorld);
}

void Node::visitChildren(Renderer& renderer, const AffineTransform& toWorld)
{
    sortAllChildren();
    // Children added while drawing wait for the next frame; the size check guards against removals.
    const size_t count = m_children.size();
    size_t i = 0;
    // The list is sorted, so this stops at the first child with z 0 or more, and i carries over to
    // the loop after draw.
    for (; m_negativeZChildren && i < count && i < m_children.size() && m_children[i]->m_localZOrder < 0; ++i)
        m_children[i]->visit(renderer, toWorld);
    draw(renderer, toWorld);
    for (; i < count && i < m_children.size(); ++i)
        m_children[i]->visit(renderer, toWorld);
}

void Node::draw(Renderer& /*renderer*/, const AffineTransform& /*toWorld*/)
{
}

// --- actions ---

Action* Node::runAction(Action* action)
{
    if (!action) {
        logError("Node: runAction of a null action");
        return nullptr;
    }
    // Off stage the action is added paused; onEnter resumes it.
    actionManager().addAction(action, this, !m_running);
    return action;
}

void Node::stopAllActions()
{
    actionManager().removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action)
{
    actionManager().removeAction(action);
}

void Node::stopActionByTag(int tag)
{
    actionManager().removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const
{
    return actionManager().getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const
{
    return actionManager().getNumberOfRunningActionsInTarget(this);
}

// --- timers ---

void Node::scheduleUpdateWithPriority(int priority)
{
    // The lambda holds a bare pointer to this node, so the timer must not outlive it; the
    // destructor unschedules everything for this target.
    scheduler().scheduleUpdate(this, priority, !m_running, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate()
{
    scheduler().unscheduleUpdate(this);
}

void Node::update(float /*dt*/)
{
}

void Node::schedule(std::function<void(float)> callback, const std::string& key, float interval,
                    unsigned repeat, float delay)
{
    scheduler().schedule(std::move(callback), this, key, interval, repeat, delay, !m_running);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key)
{
    scheduler().scheduleOnce(std::move(callback), this, key, delay, !m_running);
}

void Node::unschedule(const std::string& key)
{
    scheduler().unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const
{
    return scheduler().isScheduled(key, this);
}

void Node::unscheduleAllCallbacks()
{
    scheduler().unscheduleAllForTarget(this);
}

void Node::pause()
{
    // Timers and actions live in separate managers, so both must be paused, and resume mirrors
    // this.
    scheduler().pauseTarget(this);
    actionManager().pauseTarget(this);
}

void Node::resume()
{
    scheduler().resumeTarget(this);
    actionManager().resumeTarget(this);
}

} // namespace engine
