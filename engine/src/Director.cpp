/*
 * Runs the frame loop and owns what it drives: scheduler, action manager, input dispatchers,
 * renderer and scene stack. Scene calls change the stack at once but only note the next scene;
 * mainLoop applies it at the start of a frame, then updates and draws. Drawing goes straight to
 * the renderer, or through two recordings whose differences decide how much of the picture is
 * drawn again. The geometry part turns frame and design sizes into the scales and viewport that
 * drawing and touch conversion share.
 */
#include "engine/Director.h"

#include "FrameRecording.h"

#include "engine/ActionManager.h"
#include "engine/KeypadDispatcher.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/TouchDispatcher.h"
#include "null/NullRenderer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
const Size kDefaultFrameSize(640, 960);
}

Director& Director::getInstance()
{
    static Director director;
    return director;
}

Director::Director()
    : m_scheduler(std::make_unique<Scheduler>()),
      m_actionManager(std::make_unique<ActionManager>()),
      m_touchDispatcher(std::make_unique<TouchDispatcher>()),
      m_keypadDispatcher(std::make_unique<KeypadDispatcher>()),
      m_renderer(std::make_unique<NullRenderer>()),
      m_recording(std::make_unique<FrameRecording>()),
      m_shown(std::make_unique<FrameRecording>())
{
    m_frameSize = kDefaultFrameSize;
    m_requestedDesignSize = kDefaultFrameSize;
    updateGeometry();
    // Actions step as a system-priority update, so a single scheduler update moves both timers and
    // actions. The lambda holds a raw pointer because the Director owns the manager as well as the
    // scheduler.
    ActionManager* actions = m_actionManager.get();
    m_scheduler->scheduleUpdate(actions, Scheduler::kPrioritySystem, false,
                                [actions](float dt) { actions->update(dt); });
}

Director::~Director()
{
    // Scenes go first, while the scheduler and action manager they unschedule from still exist.
    m_nextScene.reset();
    m_runningScene.reset();
    m_sceneStack.clear();
}

// --- geometry ---

void Director::setFrameSize(const Size& pixels)
{
    m_frameSize = pixels;
    updateGeometry();
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy)
{
    // A rejected size leaves the earlier design size and policy in force.
    if (width <= 0 || height <= 0) {
        logError("Director: design resolution %.1f x %.1f ignored", width, height);
        return;
    }
    m_requestedDesignSize = Size(width, height);
    m_policy = policy;
    updateGeometry();
}

// Derives design size, scales and viewport from the requested sizes, and has to run after any
// change to them. It starts from the requested design size, not the last result, so switching
// between the fixed policies does not pile up changes.
void Director::updateGeometry()
{
    Size design = m_requestedDesignSize;
    const Size frame = m_frameSize;
    // Without a usable size there is nothing to divide by; scales of 1 keep later conversions from
    // dividing by zero.
    if (frame.width <= 0 || frame.height <= 0 || design.width <= 0 || design.height <= 0) {
        m_designSize = design;
        m_scaleX = m_scaleY = 1;
        m_viewport = Rect(0, 0, frame.width, frame.height);
        return;
    }
    float sx = frame.width / design.width;
    float sy = frame.height / design.height;
    switch (m_policy) {
    case ResolutionPolicy::ExactFit:
        break;
    case ResolutionPolicy::NoBorder:
        // The larger scale fills the frame and lets the design stick out. A 640x960 design in a
        // 1080x1920 frame has scales 1.6875 and 2, takes 2, and gets a 1280x1920 viewport starting
        // at x = -100.
        sx = sy = std::max(sx, sy);
        break;
    case ResolutionPolicy::ShowAll:
        // The smaller scale keeps the whole design in view. With the same sizes it is 1.6875, so
        // the viewport is 1080x1620 with 150 pixels free above and below.
        sx = sy = std::min(sx, sy);
        break;
    case ResolutionPolicy::FixedHeight:
        sx = sy;
        // The design width follows the frame: 1080 / 2 = 540 instead of 640. Rounding up means the
        // design never falls short of the frame's edge.
        design.width = std::ceil(frame.width / sx);
        break;
    case ResolutionPolicy::FixedWidth:
        sy = sx;
        // Here 1920 / 1.6875 = 1137.8 becomes 1138, so the viewport may pass the frame by a
        // fraction of a pixel.
        design.height = std::ceil(frame.height / sy);
        break;
    }
    m_designSize = design;
    m_scaleX = sx;
    m_scaleY = sy;
    const Size viewport(design.width * sx, design.height * sy);
    m_viewport = Rect((frame.width - viewport.width) / 2, (frame.height - viewport.height) / 2, viewport.width,
                      viewport.height);
}

Size Director::getWinSizeInPixels() const
{
    return Size(m_designSize.width * m_contentScaleFactor, m_designSize.height * m_contentScaleFactor);
}

Size Director::getVisibleSize() const
{
    // Only NoBorder cuts off part of the design. In the 1080x1920 example 1080 / 2 = 540 of the
    // 640 units across remain visible, and getVisibleOrigin gives x = 50.
    if (m_policy != ResolutionPolicy::NoBorder)
        return m_designSize;
    return Size(std::min(m_designSize.width, m_frameSize.width / m_scaleX),
                std::min(m_designSize.height, m_frameSize.height / m_scaleY));
}

Vec2 Director::getVisibleOrigin() const
{
    const Size visible = getVisibleSize();
    return Vec2((m_designSize.width - visible.width) / 2, (m_designSize.height - visible.height) / 2);
}

Vec2 Director::convertFramePointToDesign(const Vec2& pixel) const
{
    // Frame points count y downwards and design points upwards, so y is flipped before the
    // viewport offset and scale are undone. In the NoBorder example the bottom left pixel corner
    // (0, 1920) becomes (50, 0), the visible origin.
    const float flippedY = m_frameSize.height - pixel.y;
    return Vec2((pixel.x - m_viewport.origin.x) / m_scaleX, (flippedY - m_viewport.origin.y) / m_scaleY);
}

void Director::setContentScaleFactor(float factor)
{
    // Written as a negated comparison so that NaN is refused too.
    if (!(factor > 0) || !std::isfinite(factor)) {
        logError("Director: content scale factor %f ignored", factor);
        return;
    }
    m_contentScaleFactor = factor;
}

// --- scenes ---

void Director::runWithScene(Scene* scene)
{
    if (!scene) {
        logError("Director: runWithScene without a scene");
        return;
    }
    if (m_runningScene || !m_sceneStack.empty()) {
        logWarning("Director: runWithScene while a scene runs; replacing it");
        replaceScene(scene);
        return;
    }
    pushScene(scene);
    startAnimation();
}

// Swaps the top of the stack now and the running scene at the next frame. Until then
// m_runningScene still holds the old scene, so a scene may replace itself from its own callbacks.
// If several requests come within one frame, only the last scene enters.
void Director::replaceScene(Scene* scene)
{
    if (!scene) {
        logError("Director: replaceScene without a scene");
        return;
    }
    if (m_sceneStack.empty()) {
        pushScene(scene);
        return;
    }
    m_sceneStack.back() = scene;
    m_nextScene = scene;
    m_cleanupOutgoing = true;
}

void Director::pushScene(Scene* scene)
{
    if (!scene) {
        logError("Director: pushScene without a scene");
        return;
    }
    m_sceneStack.emplace_back(scene);
    m_nextScene = scene;
    // The covered scene stays on the stack and will run again, so it gets onExit but no cleanup.
    m_cleanupOutgoing = false;
}

void Director::popScene()
{
    if (m_sceneStack.empty())
        return;
    m_sceneStack.pop_back();
    // Popping the last scene ends the run; the scene itself exits in purge.
    if (m_sceneStack.empty()) {
        end();
        return;
    }
    m_nextScene = m_sceneStack.back();
    m_cleanupOutgoing = true;
}

void Director::end()
{
    // Only a request: purge tears scenes down, so it waits for the next mainLoop instead of
    // running inside a scene's callback.
    m_purgeRequested = true;
}

void Director::applyPendingScene()
{
    if (!m_nextScene)
        return;
    RefPtr<Scene> incoming = m_nextScene;
    // Cleared before the callbacks below, so a scene change they ask for is kept for the next
    // frame.
    m_nextScene.reset();
    RefPtr<Scene> outgoing = m_runningScene;
    // A push followed by a pop within one frame leads back to the running scene, which then sees
    // neither exit nor enter.
    if (outgoing == incoming.get())
        return;
    if (outgoing) {
        outgoing->onExitTransitionDidStart();
        outgoing->onExit();
        if (m_cleanupOutgoing)
            outgoing->cleanup();
    }
    m_runningScene = incoming;
    incoming->onEnter();
    incoming->onEnterTransitionDidFinish();
}

// Tears down the running scene first, then cleans up the rest of the stack. A running scene that
// was already replaced is no longer on the stack, so it is reached through m_runningScene.
void Director::purge()
{
    m_purgeRequested = false;
    m_nextScene.reset();
    RefPtr<Scene> running = m_runningScene;
    if (running) {
        running->onExitTransitionDidStart();
        running->onExit();
        running->cleanup();
        m_runningScene.reset();
    }
    // Scenes lower on the stack have had their onExit already.
    for (auto& scene : m_sceneStack) {
        if (scene && scene != running.get())
            scene->cleanup();
    }
    m_sceneStack.clear();
    m_ended = true;
    stopAnimation();
}

// --- the frame loop ---

void Director::setAnimationInterval(double seconds)
{
    if (!(seconds > 0)) {
        logError("Director: animation interval %f ignored", seconds);
        return;
    }
    m_animationInterval = seconds;
}

void Director::startAnimation()
{
    m_animating = true;
    m_ended = false;
    // The first frame steps by zero, or the time spent stopped would arrive as one large step.
    m_nextDeltaZero = true;
}

void Director::stopAnimation()
{
    m_animating = false;
}

void Director::pause()
{
    m_paused = true;
}

void Director::resume()
{
    m_paused = false;
    m_nextDeltaZero = true;
}

void Director::mainLoop()
{
    const auto now = std::chrono::steady_clock::now();
    float dt = 0;
    if (!m_nextDeltaZero)
        dt = std::chrono::duration<float>(now - m_lastFrame).count();
    m_nextDeltaZero = false;
    m_lastFrame = now;
    mainLoop(std::max(0.0f, dt));
}

// One frame with a given time step. Queued work runs first, so a scene change it requests takes
// effect in this same frame. A purge takes the place of the frame, and the autorelease pool is
// emptied last, after update and drawing have finished with their objects.
void Director::mainLoop(float dt)
{
    MainThreadQueue::getInstance().drain();
    if (m_purgeRequested) {
        purge();
    } else if (m_animating) {
        m_deltaTime = dt;
        applyPendingScene();
        // Pausing stops only the scheduler; scene changes and drawing go on.
        if (!m_paused)
            m_scheduler->update(dt);
        if (m_drawing)
            drawScene();
        ++m_totalFrames;
    }
    AutoreleasePool::getInstance().drain();
}

// Draws the running scene with the cheapest path the renderer allows. The recording just made is
// compared with m_shown, which must describe exactly what is on show; wherever that cannot be
// promised it is forgotten.
void Director::drawScene()
{
    RenderView view;
    view.frameSizePixels = m_frameSize;
    view.designSize = m_designSize;
    view.viewportPixels = m_viewport;
    view.scaleX = m_scaleX;
    view.scaleY = m_scaleY;
    if (!m_renderer->keepsLastFrame()) {
        // Nothing on show to compare with: the frame goes straight to the renderer.
        m_shown->forget();
        m_renderer->beginFrame(view);
        visitRunningScene(*m_renderer);
        m_renderer->endFrame();
        return;
    }
    m_recording->beginFrame(view);
    visitRunningScene(*m_recording);
    m_recording->endFrame();
    if (m_renderer->showsLastFrame())
        presentRecording(view);
    else
        m_recording->playInto(*m_renderer);
    // The new recording now describes the screen, also when nothing had to be drawn, and the older
    // one is reused for the next frame.
    std::swap(m_recording, m_shown);
}

void Director::visitRunningScene(Renderer& renderer)
{
    if (!m_runningScene)
        return;
    // Holds the scene while its nodes draw, in case one of them lets go of it.
    RefPtr<Scene> scene = m_runningScene;
    m_drawList.visit(scene.get(), renderer, AffineTransform::IDENTITY);
}

// Draws nothing when the recordings match, only the damaged parts when they are few and the
// renderer agrees to keep its pixels, and otherwise the whole frame.
void Director::presentRecording(const RenderView& view)
{
    DamageRegion damage(int(view.frameSizePixels.width), int(view.frameSizePixels.height));
    if (m_recording->findDamage(*m_shown, damage, m_renderer->resamplesClippedScaledCopies())) {
        if (damage.isEmpty()) {
            ++m_unchangedFrames;
            return;
        }
        if (!damage.coversMost() && m_renderer->beginFrameKeepingPixels(view)) {
            m_recording->playParts(*m_renderer, damage);
            ++m_partialFrames;
            return;
        }
    }
    m_recording->playInto(*m_renderer);
}

// Runs whole frames without the clock until the given time is used up, and returns their number.
// 0.25 seconds in steps of 0.1 gives frames of 0.1, 0.1 and 0.05, so 3.
unsigned Director::advance(float seconds, float step)
{
    if (!(step > 0))
        return 0;
    unsigned frames = 0;
    double left = seconds;
    // The small tolerances absorb rounding: a remainder just over one step is taken whole, and a
    // tiny leftover makes no extra frame.
    while (left > 1e-7) {
        const float dt = left < step * (1 + 1e-5) ? static_cast<float>(left) : step;
        mainLoop(dt);
        left -= dt;
        ++frames;
    }
    return frames;
}

// --- services ---

void Director::setRenderer(std::unique_ptr<Renderer> renderer)
{
    // Null selects the NullRenderer, so m_renderer can be used without a check. The new renderer
    // has not shown the last recording, so that is forgotten.
    m_renderer = renderer ? std::move(renderer) : std::make_unique<NullRenderer>();
    m_shown->forget();
}

void Director::dispatchTouchBegan(int id, const Vec2& point)
{
    m_touchDispatcher->touchBegan(id, point);
}

void Director::dispatchTouchMoved(int id, const Vec2& point)
{
    m_touchDispatcher->touchMoved(id, point);
}

void Director::dispatchTouchEnded(int id, const Vec2& point)
{
    m_touchDispatcher->touchEnded(id, point);
}

void Director::dispatchTouchCancelled(int id, const Vec2& point)
{
    m_touchDispatcher->touchCancelled(id, point);
}

void Director::dispatchBackKey()
{
    m_keypadDispatcher->dispatchBackKey();
}

void Director::dispatchMenuKey()
{
    m_keypadDispatcher->dispatchMenuKey();
}

// Brings the Director back to its starting state. Scenes are purged first, while the services they
// use still hold their entries; purge also stops the animation and marks the end, so those flags
// are set again further down.
void Director::reset()
{
    if (m_runningScene || !m_sceneStack.empty() || m_nextScene)
        purge();
    m_scheduler->unscheduleAll();
    m_actionManager->removeAllActions();
    m_touchDispatcher->cancelAllTouches();
    m_touchDispatcher->removeAllDelegates();
    m_touchDispatcher->setDispatchEvents(true);
    m_keypadDispatcher->removeAllDelegates();
    AutoreleasePool::getInstance().drain();
    MainThreadQueue::getInstance().drain();
    m_scheduler->setTimeScale(1);
    m_renderer = std::make_unique<NullRenderer>();
    m_shown->forget();
    m_recording->forget();
    m_drawList.clear();
    m_frameSize = kDefaultFrameSize;
    m_requestedDesignSize = kDefaultFrameSize;
    m_policy = ResolutionPolicy::ExactFit;
    m_contentScaleFactor = 1;
    m_globalSceneSize = Size();
    updateGeometry();
    m_animationInterval = 1.0 / 60.0;
    m_animating = true;
    m_paused = false;
    m_drawing = true;
    m_ended = false;
    m_nextDeltaZero = true;
    m_totalFrames = 0;
    m_unchangedFrames = 0;
    m_partialFrames = 0;
    m_deltaTime = 0;
}

} // namespace engine
