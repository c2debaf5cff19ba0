// The one director: owner of the frame loop, the screen geometry and the running scene.
//
// Geometry. The frame size is the window (or device surface) in pixels. The design resolution and
// its policy decide how many units the screen spans: ExactFit stretches the design size over the
// frame; NoBorder scales evenly to cover the frame (a part of the design area may be cut off, see
// the visible size and origin); ShowAll scales evenly to fit inside it (bars at the sides);
// FixedHeight and FixedWidth keep one design dimension and widen the other to the frame's aspect.
// The content scale factor says how many picture pixels make one unit: a picture's size in units is
// its pixel size divided by it. The "global scene size" is a plain stored size the game sets once at
// launch (the frame size) and reads back wherever it needs the full-screen size.
//
// Scenes. runWithScene / replaceScene / pushScene / popScene only request a change; it happens at
// the start of the next frame: the outgoing scene gets onExit (and cleanup unless it stays on the
// stack), then the incoming one gets onEnter and onEnterTransitionDidFinish.
//
// The frame (mainLoop): run work queued for the frame loop, apply a pending scene change, tick the
// scheduler (which steps the action manager first), draw the running scene through the renderer
// (from a DrawList kept for it, which lists the scene again only when a tree changes shape), and
// drain the autorelease pool. The scene is drawn into a recording first. When the renderer keeps
// showing its last frame (a window, an offscreen picture), the recording is compared with that
// frame's: when it draws the same the renderer is left alone, and when only some things changed
// only the rectangles they cover are drawn again. A screen on which nothing changes costs no
// drawing, while the queued work, the scheduler and the actions still run every frame. mainLoop() measures real time; mainLoop(dt) steps exactly dt
// seconds of virtual time, which is what tests and scripts use. Frame-loop only.
#pragma once

#include "engine/DrawList.h"
#include "engine/RefPtr.h"
#include "engine/Renderer.h"
#include "engine/Types.h"

#include <chrono>
#include <memory>
#include <vector>

namespace engine {

class ActionManager;
class KeypadDispatcher;
class Node;
class Scene;
class Scheduler;
class TouchDispatcher;

enum class ResolutionPolicy { ExactFit, NoBorder, ShowAll, FixedHeight, FixedWidth };

class FrameRecording;

class Director {
public:
    static Director& getInstance();
    ~Director();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    // --- geometry ---
    // The window in pixels; keeps the current design resolution and policy.
    void setFrameSize(const Size& pixels);
    const Size& getFrameSize() const { return m_frameSize; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return m_designSize; }
    ResolutionPolicy getResolutionPolicy() const { return m_policy; }
    // The design size in units (what layers and scenes span).
    const Size& getWinSize() const { return m_designSize; }
    Size getWinSizeInPixels() const;
    // The part of the design area that shows on the frame (smaller than the window under NoBorder).
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // Where the design area lands on the frame, and the pixels per unit along each axis.
    const Rect& getViewportRect() const { return m_viewport; }
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }
    // A frame pixel (y down from the top, as windows report them) in design units (y up).
    Vec2 convertFramePointToDesign(const Vec2& pixel) const;
    void setContentScaleFactor(float factor);
    float getContentScaleFactor() const { return m_contentScaleFactor; }
    void setGlobalSceneSize(const Size& size) { m_globalSceneSize = size; }
    const Size& getGlobalSceneSize() const { return m_globalSceneSize; }

    // --- scenes ---
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene(); // ends the run when it pops the last scene
    Scene* getRunningScene() const { return m_runningScene.get(); }
    size_t getSceneStackDepth() const { return m_sceneStack.size(); }
    // Ends the run: at the start of the next frame the running scene gets onExit and cleanup and the
    // stack is emptied; isEnded() then reports true.
    void end();
    bool isEnded() const { return m_ended; }

    // --- the frame loop ---
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return m_animationInterval; }
    // While stopped, mainLoop only runs queued work and drains the pool.
    void startAnimation();
    void stopAnimation();
    bool isAnimating() const { return m_animating; }
    // While paused the scheduler (and so every action and timer) stands still; drawing goes on.
    void pause();
    void resume();
    bool isPaused() const { return m_paused; }
    // With drawing off a frame does everything but draw (a headless run draws only the frames it
    // keeps as pictures); on by default and after reset().
    void setDrawing(bool on) { m_drawing = on; }
    bool isDrawing() const { return m_drawing; }
    void mainLoop();          // real time since the last frame
    void mainLoop(float dt);  // exactly dt seconds
    // Runs frames of `step` seconds until `seconds` have passed; a shorter last step makes the sum
    // exact. Returns the number of frames run.
    unsigned advance(float seconds, float step = 1.0f / 60.0f);
    unsigned long long getTotalFrames() const { return m_totalFrames; }
    // Frames that were drawn but, matching the frame on show, never reached the renderer, and frames
    // of which the renderer drew only the parts that changed.
    unsigned long long getUnchangedFrames() const { return m_unchangedFrames; }
    unsigned long long getPartialFrames() const { return m_partialFrames; }
    float getDeltaTime() const { return m_deltaTime; }

    // --- services ---
    Scheduler& getScheduler() { return *m_scheduler; }
    ActionManager& getActionManager() { return *m_actionManager; }
    TouchDispatcher& getTouchDispatcher() { return *m_touchDispatcher; }
    KeypadDispatcher& getKeypadDispatcher() { return *m_keypadDispatcher; }
    // The renderer frames are drawn through (a NullRenderer until a backend sets its own).
    void setRenderer(std::unique_ptr<Renderer> renderer);
    Renderer& getRenderer() { return *m_renderer; }

    // --- input injection (backends, scripts and tests); points in design units, y up ---
    void dispatchTouchBegan(int id, const Vec2& point);
    void dispatchTouchMoved(int id, const Vec2& point);
    void dispatchTouchEnded(int id, const Vec2& point);
    void dispatchTouchCancelled(int id, const Vec2& point);
    void dispatchBackKey();
    void dispatchMenuKey();

    // Back to the start state: scenes dropped (with onExit and cleanup), timers, actions, handlers and
    // the pool cleared, geometry and clocks reset, a fresh NullRenderer. For tests and restarts.
    void reset();

private:
    Director();

    void updateGeometry();
    void applyPendingScene();
    void purge();
    void drawScene();
    void visitRunningScene(Renderer& renderer);
    // Hands the frame just recorded to a renderer that shows the last one: not at all, in parts or whole.
    void presentRecording(const RenderView& view);

    // Declared first so they outlive the scenes, whose nodes unschedule themselves on destruction.
    std::unique_ptr<Scheduler> m_scheduler;
    std::unique_ptr<ActionManager> m_actionManager;
    std::unique_ptr<TouchDispatcher> m_touchDispatcher;
    std::unique_ptr<KeypadDispatcher> m_keypadDispatcher;
    std::unique_ptr<Renderer> m_renderer;
    DrawList m_drawList; // the running scene in drawing order
    // The frame being drawn, and the last frame played into the renderer (what it shows).
    std::unique_ptr<FrameRecording> m_recording;
    std::unique_ptr<FrameRecording> m_shown;

    Size m_frameSize;
    Size m_requestedDesignSize;
    Size m_designSize;
    ResolutionPolicy m_policy = ResolutionPolicy::ExactFit;
    Rect m_viewport;
    float m_scaleX = 1;
    float m_scaleY = 1;
    float m_contentScaleFactor = 1;
    Size m_globalSceneSize;

    std::vector<RefPtr<Scene>> m_sceneStack;
    RefPtr<Scene> m_runningScene;
    RefPtr<Scene> m_nextScene;
    bool m_cleanupOutgoing = false; // whether the outgoing scene gets cleanup on the switch
    bool m_purgeRequested = false;
    bool m_ended = false;

    double m_animationInterval = 1.0 / 60.0;
    bool m_animating = true;
    bool m_paused = false;
    bool m_drawing = true;
    bool m_nextDeltaZero = true;
    std::chrono::steady_clock::time_point m_lastFrame;
    unsigned long long m_totalFrames = 0;
    unsigned long long m_unchangedFrames = 0;
    unsigned long long m_partialFrames = 0;
    float m_deltaTime = 0;
};

} // namespace engine
