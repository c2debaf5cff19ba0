// A window onto a larger container node that the player drags. The view shows `viewSize` units of
// the container, clipped to its own rectangle; the content offset is the container's position
// inside the view: (0, 0) shows the container's lower-left corner at the view's lower-left, and
// the offset runs from minContainerOffset() (view size minus container size, the far end) up to
// maxContainerOffset() (0, 0).
//
// Touch: registered (while on the stage, when touch is enabled, which it is by default) as a
// targeted handler that does NOT swallow, so buttons inside the content still get their touches.
// A touch that starts inside the view is claimed; once it has moved more than a few units it drags
// the container along the scroll direction. When released out of bounds the container springs back
// (bounceable) in a short animation; without bounce it is clamped while dragging. The delegate hears
// of every offset change.
//
// setContentSize / getContentSize speak of the container (the scrolled size); the view's own size
// is the view size. Frame-loop only.
#pragma once

#include "engine/Layer.h"

namespace engine {

class ScrollView;

enum class ScrollDirection { Horizontal, Vertical, Both };

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView* /*view*/) {}
    virtual void scrollViewDidZoom(ScrollView* /*view*/) {}
};

class ScrollView : public Layer {
public:
    // Distance a touch travels before it counts as a drag rather than a tap, in units.
    static constexpr float kDragThreshold = 7.0f;
    static constexpr float kBounceDuration = 0.15f;

    // With no container an empty node is made.
    static ScrollView* create(const Size& viewSize, Node* container = nullptr);
    bool initWithViewSize(const Size& viewSize, Node* container);

    void setViewSize(const Size& size);
    const Size& getViewSize() const { return m_viewSize; }
    Node* getContainer() const { return m_container; } // owned as a child
    void setContainer(Node* container);
    void setContentSize(const Size& size) override; // the container's size
    const Size& getContentSize() const;

    void setDirection(ScrollDirection direction) { m_direction = direction; }
    ScrollDirection getDirection() const { return m_direction; }
    void setBounceable(bool bounceable) { m_bounceable = bounceable; }
    bool isBounceable() const { return m_bounceable; }
    void setClippingToBounds(bool clipping) { m_clipping = clipping; }
    bool isClippingToBounds() const { return m_clipping; }
    void setDelegate(ScrollViewDelegate* delegate) { m_delegate = delegate; } // not owned
    ScrollViewDelegate* getDelegate() const { return m_delegate; }

    // With `animated` the container glides there in kBounceDuration seconds.
    void setContentOffset(const Vec2& offset, bool animated = false);
    void setContentOffsetInDuration(const Vec2& offset, float seconds);
    Vec2 getContentOffset() const;
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const { return Vec2(0, 0); }
    bool isDragging() const { return m_dragging; }
    bool isTouchMoved() const { return m_touchMoved; }
    // Whether a node inside the container shows at least partly in the view.
    bool isNodeVisible(const Node* node) const;
    // The view's rectangle in world units.
    Rect getViewRect() const;

    Rect getBoundingBox() const override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;
    void registerWithTouchDispatcher() override;
    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void addChild(Node* child, int localZOrder, int tag) override; // into the container
    using Layer::addChild;

protected:
    ScrollView() = default;

    // Called after every change of the offset.
    virtual void onScrolled();
    // Leaving the stage or turning touch off mid-drag forgets the touch (no end comes for it) and
    // puts the container back inside its bounds, so the view takes touches again afterwards.
    void forgetHeldTouches() override;
    // Whether this is the touch the view is following.
    bool isTrackedTouch(const Touch* touch) const;
    Vec2 clampedOffset(const Vec2& offset) const;
    void relocateContainer(bool animated);

private:
    void moveContainer(const Vec2& offset);

    Node* m_container = nullptr; // a child; owned through the tree
    Size m_viewSize;
    ScrollDirection m_direction = ScrollDirection::Both;
    bool m_bounceable = true;
    bool m_clipping = true;
    bool m_dragging = false;
    bool m_touchMoved = false;
    int m_touchId = -1;
    Vec2 m_touchStart;
    ScrollViewDelegate* m_delegate = nullptr; // not owned
};

} // namespace engine
