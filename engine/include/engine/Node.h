// A node of the retained scene graph: a transform (position, anchor point, content size, scale,
// rotation), visibility, opacity and colour that cascade to its children, a tag and a name, and an
// ordered list of children it owns (retains). Children are kept ordered by local z-order, then by
// the order they were added; drawing and hit-testing follow that order.
//
// Lifecycle: a node is "running" between onEnter and onExit, which the tree delivers when the node
// joins or leaves a running scene. Timers and actions of a node that is not running stay paused, so
// a node may be set up before it is added. `cleanup` stops its actions and timers, recursively; a
// child removed with cleanup (the default) gets it.
//
// Timers and actions live in the director's Scheduler and ActionManager, keyed by this node; a node
// that is destroyed takes them with it. Frame-loop only.
#pragma once

#include "engine/AffineTransform.h"
#include "engine/Ref.h"
#include "engine/RefPtr.h"
#include "engine/Types.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Action;
class Renderer;
class Touch;

class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;
    static constexpr unsigned kRepeatForever = UINT_MAX;

    static Node* create();
    // Nodes of every kind are cut from their own slab heap, in the order they are made, so a tree
    // lies in memory roughly in drawing order and apart from actions and strings.
    static void* operator new(size_t size);
    static void operator delete(void* block, size_t size);
    // Second-phase set-up; subclasses chain to it. False stops the creation.
    virtual bool init();
    ~Node() override;

    // --- children ---
    // Adding a node that already has a parent, or one under itself, and removing or reordering a
    // node that is not a child are programming errors (ENGINE_ASSERT): a debug build stops there, a
    // release build logs them and ignores the call. A null child is logged and ignored (it is what
    // a failed creation returns); removing null does nothing.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    Node* getChildByTag(int tag) const;   // the first in drawing order; null when none
    Node* getChildByName(const std::string& name) const;
    template <typename T>
    T* getChildByTag(int tag) const { return dynamic_cast<T*>(getChildByTag(tag)); }
    const std::vector<Node*>& getChildren() const; // in drawing order
    size_t getChildrenCount() const { return m_children.size(); }
    Node* getParent() const { return m_parent; } // not owned: the parent owns this node
    // True when `node` is this node or lies in its subtree.
    bool isAncestorOf(const Node* node) const;
    void setParent(Node* parent) { m_parent = parent; } // tree bookkeeping only; use addChild

    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void reorderChild(Node* child, int localZOrder);
    void sortAllChildren() const; // cheap when nothing changed

    // --- identity ---
    void setTag(int tag) { m_tag = tag; }
    int getTag() const { return m_tag; }
    void setName(const std::string& name) { m_name = name; }
    const std::string& getName() const { return m_name; }
    // Sets this node's z-order; its parent re-sorts before the next draw.
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return m_localZOrder; }
    void setZOrder(int z) { setLocalZOrder(z); }
    int getZOrder() const { return m_localZOrder; }
    unsigned long long getOrderOfArrival() const { return m_orderOfArrival; }

    // --- geometry ---
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return m_position; }
    void setPositionX(float x) { setPosition(Vec2(x, m_position.y)); }
    void setPositionY(float y) { setPosition(Vec2(m_position.x, y)); }
    float getPositionX() const { return m_position.x; }
    float getPositionY() const { return m_position.y; }
    // Normalised: (0, 0) lower-left, (1, 1) upper-right of the content.
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return m_anchorPoint; }
    Vec2 getAnchorPointInPoints() const;
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return m_contentSize; }
    virtual void setScale(float scale);
    void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    float getScale() const { return m_scaleX; } // the x scale when the two differ
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }
    // Degrees; positive turns clockwise.
    virtual void setRotation(float degrees);
    float getRotation() const { return m_rotation; }
    // The horizontal foreshortening of a turn about the vertical axis (a card flip), multiplied into
    // the x scale: cos of the turn angle. Kept apart from the scale so a flip and a scale action can
    // run together. 1 when not turned.
    void setTurnScaleX(float factor);
    float getTurnScaleX() const { return m_turnScaleX; }
    // With the anchor ignored, the position places the lower-left corner and the node scales and
    // turns about it. Layers and scenes ignore it by default.
    void setIgnoreAnchorPointForPosition(bool ignore);
    void ignoreAnchorPointForPosition(bool ignore) { setIgnoreAnchorPointForPosition(ignore); }
    bool isIgnoreAnchorPointForPosition() const { return m_ignoreAnchorPoint; }

    // --- appearance ---
    virtual void setVisible(bool visible) { m_visible = visible; }
    bool isVisible() const { return m_visible; }
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return m_opacity; }
    uint8_t getDisplayedOpacity() const { return m_displayedOpacity; }
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return m_color; }
    const Color3B& getDisplayedColor() const { return m_displayedColor; }
    // On by default: children see this node's displayed opacity/colour as their parent's.
    void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return m_cascadeOpacity; }
    void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return m_cascadeColor; }
    // Recomputes the displayed values from the parent's and passes them on.
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void updateDisplayedColor(const Color3B& parentColor);

    // --- user data ---
    void setUserData(void* data) { m_userData = data; } // not owned
    void* getUserData() const { return m_userData; }
    void setUserObject(Ref* object) { m_userObject = object; } // retained
    Ref* getUserObject() const { return m_userObject.get(); }

    // --- lifecycle ---
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();
    virtual void onExitTransitionDidStart();
    // Stops this node's actions and timers and those of its whole subtree.
    virtual void cleanup();
    bool isRunning() const { return m_running; }

    // --- drawing ---
    // Draws children with z < 0, then this node, then the rest; an invisible node skips its subtree.
    // The director draws the running scene through a DrawList, which gives the same result without
    // calling this on every node: a class that overrides it gets the call for its subtree as before.
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld);
    // Draws this node alone; `toWorld` maps its content space (origin at its lower-left) to the world.
    virtual void draw(Renderer& renderer, const AffineTransform& toWorld);

    // --- transforms ---
    // translate(position) * rotate * scale * translate(-anchor in points).
    const AffineTransform& getNodeToParentTransform() const
    {
        return m_transformDirty ? rebuildTransform() : m_transform;
    }
    AffineTransform getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The same measured from the anchor point.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    Vec2 convertTouchToNodeSpaceAR(const Touch* touch) const;
    // The content rectangle in the parent's space (the axis-aligned box of a turned node).
    virtual Rect getBoundingBox() const;

    // --- actions ---
    // Starts the action on this node (retained by the action manager until it ends); returns it.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // --- timers ---
    // Every-frame update() calls; lower priorities run first.
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt);
    // A callback every `interval` seconds (0 = every frame), first after `delay` (or after the first
    // interval when there is no delay), `repeat` more times after the first: repeat 0 fires once,
    // repeat N fires N + 1 times; kRepeatForever never stops. Rescheduling a key replaces its timer.
    void schedule(std::function<void(float)> callback, const std::string& key, float interval = 0,
                  unsigned repeat = kRepeatForever, float delay = 0);
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    // Member callbacks, keyed by the member: schedule(&Clock::tick, 1.0f).
    template <typename T>
    void schedule(void (T::*method)(float), float interval = 0, unsigned repeat = kRepeatForever,
                  float delay = 0)
    {
        T* self = static_cast<T*>(this);
        schedule([self, method](float dt) { (self->*method)(dt); }, memberKey(method), interval, repeat,
                 delay);
    }
    template <typename T>
    void scheduleOnce(void (T::*method)(float), float delay)
    {
        schedule(method, 0, 0, delay);
    }
    template <typename T>
    void unschedule(void (T::*method)(float)) { unschedule(memberKey(method)); }
    template <typename T>
    bool isScheduled(void (T::*method)(float)) const { return isScheduled(memberKey(method)); }
    void unscheduleAllCallbacks(); // timers and the update
    void unscheduleAllSelectors() { unscheduleAllCallbacks(); }

    // Pauses / resumes this node's timers and actions (not its children's).
    virtual void pause();
    virtual void resume();
    void pauseSchedulerAndActions() { pause(); }
    void resumeSchedulerAndActions() { resume(); }

    // Changes whenever a node anywhere gains or loses a child, a child's z-order is set, or a node
    // is destroyed: what a cached drawing order of a tree is checked against.
    static uint64_t getTreeGeneration() { return s_treeGeneration; }

    // A key string naming a member function pointer; equal members give equal keys.
    template <typename M>
    static std::string memberKey(M method)
    {
        std::string key("\x01member:");
        key.append(reinterpret_cast<const char*>(&method), sizeof method);
        return key;
    }

protected:
    Node();

    // Draws children with z < 0, this node and the rest under the given world transform.
    void visitChildren(Renderer& renderer, const AffineTransform& toWorld);
    // Unlinks a child, sending onExit / cleanup first.
    void detachChild(Node* child, size_t index, bool cleanup);

private:
    friend class DrawList; // lists and draws trees straight from the fields below

    void insertChild(Node* child, int localZOrder);
    // A copy of the child list holding each child, for walks in which a child's callback may add
    // or remove children (lifecycle calls, cleanup): every child listed stays alive to the end.
    std::vector<RefPtr<Node>> retainedChildren() const;
    const AffineTransform& rebuildTransform() const;
    static void treeChanged() { ++s_treeGeneration; }

    static uint64_t s_treeGeneration;

    // Hot: a node's first 64 bytes are one cache line (nodes are cut from a slab heap on line
    // boundaries) and hold the virtual table pointer, the reference count, the flags (in the tail
    // padding of Ref; set in the constructor), the child list and the cached transform. A frame
    // drawn from a DrawList reads this line of every node it lists: the flags, the transform, and
    // the table to call draw(); the action pass touches the reference count of each target. The
    // child list is read when a tree is listed or visited. The geometry a dirty transform is rebuilt
    // from, which actions write, follows on the second line, with what most draw()s read.
    bool m_visible : 1;
    mutable bool m_transformDirty : 1;
    mutable bool m_reorderDirty : 1;
    bool m_running : 1;
    // False when no child has a negative z-order, so drawing need not look at the children's
    // z-orders (on their second lines) to find where this node itself is drawn. True may be stale.
    mutable bool m_negativeZChildren : 1;
    mutable std::vector<Node*> m_children; // retained
    mutable AffineTransform m_transform;
    int m_localZOrder = 0;
    Vec2 m_position;
    Vec2 m_anchorPoint;
    Size m_contentSize;
    float m_scaleX = 1;
    float m_scaleY = 1;
    float m_rotation = 0;
    float m_turnScaleX = 1;
    bool m_ignoreAnchorPoint = false;
    bool m_cascadeOpacity = true;
    bool m_cascadeColor = true;
    uint8_t m_opacity = 255;
    uint8_t m_displayedOpacity = 255;
    Color3B m_color;
    Color3B m_displayedColor;

    // Cold.
    Node* m_parent = nullptr; // not owned
    int m_tag = kInvalidTag;
    unsigned long long m_orderOfArrival = 0;
    std::string m_name;
    void* m_userData = nullptr; // not owned
    RefPtr<Ref> m_userObject;
};

} // namespace engine
