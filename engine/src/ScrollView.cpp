/*
 * Shows a container node through a view rectangle and scrolls by moving the container, either with
 * a drag or with a timed glide. Children and content size given to the view are passed on to the
 * container, while hit tests and clipping use m_viewSize. Direct moves report to the delegate
 * through moveContainer(); a glide reports through a timer. One touch is followed at a time, and
 * letting go brings the container back within its limits.
 */
#include "engine/ScrollView.h"

#include "engine/ActionEase.h"
#include "engine/ActionsInterval.h"
#include "engine/Director.h"
#include "engine/Renderer.h"
#include "engine/Touch.h"

#include <algorithm>

namespace engine {

namespace {
constexpr int kGlideActionTag = 0x5c0011;
const char* const kGlideTimerKey = "scrollView.glide";
} // namespace

ScrollView* ScrollView::create(const Size& viewSize, Node* container)
{
    auto* view = new ScrollView();
    return finishCreate(view, view->initWithViewSize(viewSize, container));
}

bool ScrollView::initWithViewSize(const Size& viewSize, Node* container)
{
    if (!Layer::init())
        return false;
    // Set before touch is enabled, as registerWithTouchDispatcher() reads it.
    setSwallowsTouches(false);
    setContainer(container ? container : Node::create());
    setViewSize(viewSize);
    setTouchEnabled(true);
    return true;
}

void ScrollView::setViewSize(const Size& size)
{
    m_viewSize = size;
    // The base version is named because this class's own setContentSize() would resize the
    // container.
    Node::setContentSize(size);
}

void ScrollView::setContainer(Node* container)
{
    if (!container || container == m_container)
        return;
    if (m_container)
        Node::removeChild(m_container, true);
    m_container = container;
    // With its lower-left corner as anchor and its position at (0, 0), the container's position is
    // the scroll offset itself.
    m_container->setIgnoreAnchorPointForPosition(false);
    m_container->setAnchorPoint(Vec2(0, 0));
    m_container->setPosition(0, 0);
    Layer::addChild(m_container, 0, m_container->getTag());
}

void ScrollView::addChild(Node* child, int localZOrder, int tag)
{
    // The container itself has to go to the layer, or it would become its own child. So does
    // anything added before a container exists.
    if (!m_container || child == m_container) {
        Layer::addChild(child, localZOrder, tag);
        return;
    }
    m_container->addChild(child, localZOrder, tag);
}

void ScrollView::setContentSize(const Size& size)
{
    if (!m_container) {
        Node::setContentSize(size);
        return;
    }
    m_container->setContentSize(size);
}

const Size& ScrollView::getContentSize() const
{
    return m_container ? m_container->getContentSize() : Node::getContentSize();
}

Rect ScrollView::getBoundingBox() const
{
    return getNodeToParentTransform().apply(Rect(0, 0, m_viewSize.width, m_viewSize.height));
}

Rect ScrollView::getViewRect() const
{
    return getNodeToWorldTransform().apply(Rect(0, 0, m_viewSize.width, m_viewSize.height));
}

Vec2 ScrollView::getContentOffset() const
{
    return m_container ? m_container->getPosition() : Vec2();
}

Vec2 ScrollView::minContainerOffset() const
{
    if (!m_container)
        return Vec2();
    const Size& content = m_container->getContentSize();
    // A view 100 wide over content 300 wide gives -200, the offset that shows the right end.
    // Content only 60 wide gives +40.
    return Vec2(m_viewSize.width - content.width * m_container->getScaleX(),
                m_viewSize.height - content.height * m_container->getScaleY());
}

Vec2 ScrollView::clampedOffset(const Vec2& offset) const
{
    const Vec2 lo = minContainerOffset();
    const Vec2 hi = maxContainerOffset();
    // Content smaller than the view can put the minimum above the maximum, and std::clamp needs
    // its bounds in order.
    return Vec2(std::clamp(offset.x, std::min(lo.x, hi.x), std::max(lo.x, hi.x)),
                std::clamp(offset.y, std::min(lo.y, hi.y), std::max(lo.y, hi.y)));
}

void ScrollView::moveContainer(const Vec2& offset)
{
    if (!m_container)
        return;
    m_container->setPosition(offset);
    onScrolled();
}

void ScrollView::onScrolled()
{
    if (m_delegate)
        m_delegate->scrollViewDidScroll(this);
}

void ScrollView::setContentOffset(const Vec2& offset, bool animated)
{
    // A bounceable view takes the offset as given, even outside the limits.
    const Vec2 target = m_bounceable ? offset : clampedOffset(offset);
    if (animated) {
        setContentOffsetInDuration(target, kBounceDuration);
        return;
    }
    if (m_container)
        m_container->stopActionByTag(kGlideActionTag);
    // A glide still running would overwrite the new position, so both it and its reporting timer
    // are stopped first.
    unschedule(kGlideTimerKey);
    moveContainer(target);
}

void ScrollView::setContentOffsetInDuration(const Vec2& offset, float seconds)
{
    if (!m_container)
        return;
    m_container->stopActionByTag(kGlideActionTag);
    Action* glide = EaseOut::create(MoveTo::create(seconds, offset), 2.0f);
    // The tag is how the timer below sees that the glide is over, and how a touch or a new offset
    // stops it.
    glide->setTag(kGlideActionTag);
    m_container->runAction(glide);
    // Report the moving offset every frame until the glide is over.
    schedule([this](float) {
        // Reports before checking, so the last position is reported too when the timer ends
        // itself.
        onScrolled();
        if (!m_container || !m_container->getActionByTag(kGlideActionTag))
            unschedule(kGlideTimerKey);
    }, kGlideTimerKey, 0);
}

void ScrollView::relocateContainer(bool animated)
{
    const Vec2 now = getContentOffset();
    const Vec2 inside = clampedOffset(now);
    // The target is already within the limits, so this works the same for bounceable views.
    if (inside != now)
        setContentOffset(inside, animated);
}

bool ScrollView::isNodeVisible(const Node* node) const
{
    if (!node)
        return false;
    const Rect box = node->getNodeToWorldTransform().apply(
        Rect(0, 0, node->getContentSize().width, node->getContentSize().height));
    // Only overlap with the view is tested; a node that is hidden still counts if its box lies
    // there.
    return getViewRect().intersectsRect(box);
}

void ScrollView::visit(Renderer& renderer, const AffineTransform& parentToWorld)
{
    if (!isVisible())
        return;
    const AffineTransform toWorld = parentToWorld * getNodeToParentTransform();
    if (!m_clipping) {
        visitChildren(renderer, toWorld);
        return;
    }
    // The scissor is in world coordinates and uses the view size, since getContentSize() is the
    // container's.
    renderer.pushScissor(toWorld.apply(Rect(0, 0, m_viewSize.width, m_viewSize.height)));
    visitChildren(renderer, toWorld);
    renderer.popScissor();
}

void ScrollView::registerWithTouchDispatcher()
{
    Director::getInstance().getTouchDispatcher().addTargetedDelegate(this, getTouchPriority(), isSwallowsTouches());
}

bool ScrollView::onTouchBegan(Touch* touch)
{
    // An id of -1 means no touch is held; a second finger is refused until the first is released.
    if (m_touchId != -1 || !isRunning())
        return false;
    // A hidden ancestor hides this view as well, so the whole parent chain is checked.
    for (const Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible())
            return false;
    }
    if (!getViewRect().containsPoint(touch->getLocation()))
        return false;
    m_touchId = touch->getId();
    m_touchStart = touch->getLocation();
    m_touchMoved = false;
    m_dragging = true;
    // Stops a glide so that the content stays under the finger.
    if (m_container)
        m_container->stopActionByTag(kGlideActionTag);
    unschedule(kGlideTimerKey);
    return true;
}

void ScrollView::onTouchMoved(Touch* touch)
{
    if (!isTrackedTouch(touch) || !m_container)
        return;
    if (!m_touchMoved) {
        // Movement below the threshold is ignored, and not made up for later: once past it, only
        // the current event's delta is applied, so the content does not jump.
        if (touch->getLocation().distance(m_touchStart) < kDragThreshold)
            return;
        m_touchMoved = true;
    }
    Vec2 delta = touch->getDelta();
    if (m_direction == ScrollDirection::Horizontal)
        delta.y = 0;
    else if (m_direction == ScrollDirection::Vertical)
        delta.x = 0;
    Vec2 offset = getContentOffset() + delta;
    // A bounceable view may be dragged past its limits; onTouchEnded() then glides it back.
    if (!m_bounceable)
        offset = clampedOffset(offset);
    moveContainer(offset);
}

void ScrollView::onTouchEnded(Touch* touch)
{
    if (!isTrackedTouch(touch))
        return;
    m_touchId = -1;
    m_dragging = false;
    relocateContainer(true);
}

void ScrollView::onTouchCancelled(Touch* touch)
{
    onTouchEnded(touch);
}

void ScrollView::forgetHeldTouches()
{
    if (m_touchId == -1)
        return;
    m_touchId = -1;
    m_dragging = false;
    // Drops the touch without an end event and puts the container back at once, with no glide.
    relocateContainer(false);
}

bool ScrollView::isTrackedTouch(const Touch* touch) const
{
    return m_touchId != -1 && touch->getId() == m_touchId;
}

} // namespace engine
