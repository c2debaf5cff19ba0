/*
 * Sets up a window or an offscreen target, installs its renderer in the Director, and turns SDL
 * events into engine calls. create() builds the pieces in order and pumpEvents(), called from the
 * frame loop, sends each event to a handler for mouse, keys or window changes. Typed text leaves
 * through the text sink and background changes through the lifecycle sink, whose functions may be
 * empty. The renderer belongs to the Director while this class keeps a plain pointer, so that
 * pointer is compared with the Director's current renderer before teardown or frameLost() acts on
 * it.
 */
#include "SdlPlatform.h"

#include "engine/Director.h"
#include "engine/IMEDispatcher.h"
#include "engine/Log.h"

#include <algorithm>

namespace engine {

namespace {

enum MousePhase { kPress, kDrag, kRelease };

} // namespace

// The functions capture nothing and look the dispatcher up at each call, so the sink can be copied
// and kept without regard to any platform's lifetime.
TextInputSink SdlPlatform::imeSink()
{
    TextInputSink sink;
    sink.isAttached = [] { return IMEDispatcher::getInstance().isKeyboardOpen(); };
    sink.insertText = [](const std::string& text) { IMEDispatcher::getInstance().insertText(text); };
    sink.deleteBackward = [] { IMEDispatcher::getInstance().deleteBackward(); };
    return sink;
}

// On an early return the half-built platform is destroyed, and its destructor releases just what
// the fields say was started. The Director is touched only once a renderer exists, so a failed
// start leaves it as it was.
std::unique_ptr<SdlPlatform> SdlPlatform::create(const SdlPlatformConfig& config)
{
    if (config.frameWidth <= 0 || config.frameHeight <= 0) {
        logError("SdlPlatform: bad frame size %dx%d", config.frameWidth, config.frameHeight);
        return nullptr;
    }
    std::unique_ptr<SdlPlatform> platform(new SdlPlatform());
    platform->m_textSink = imeSink();
    std::unique_ptr<SdlRenderer> renderer;
    if (config.headless) {
        // Nothing opens a window: the software renderer draws into a surface of the frame size.
        renderer = SdlRenderer::createOffscreen(config.frameWidth, config.frameHeight);
        platform->m_windowWidth = config.frameWidth;
        platform->m_windowHeight = config.frameHeight;
    } else {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            logError("SdlPlatform: no video: %s", SDL_GetError());
            return nullptr;
        }
        // Set at once, so that a failure further down still shuts the video subsystem.
        platform->m_videoStarted = true;
        // Scale the window down (never up) to fit the display's usable area.
        int width = config.frameWidth;
        int height = config.frameHeight;
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
            // 40 of the usable height is held back. A 640x960 frame on a usable area of 1280x808
            // gives min(1, 2, 768/960) = 0.8, so the window becomes 512x768.
            const double fit = std::min({1.0, usable.w / double(width), (usable.h - 40) / double(height)});
            // With a tiny area, or one less than 40 high where the factor turns negative, the
            // window keeps the full frame size.
            if (fit > 0.1) {
                width = std::max(1, int(width * fit));
                height = std::max(1, int(height * fit));
            }
        }
        platform->m_window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                              width, height, SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!platform->m_window) {
            logError("SdlPlatform: no window: %s", SDL_GetError());
            return nullptr;
        }
        platform->m_windowWidth = width;
        platform->m_windowHeight = height;
        // The renderer gets the frame size, not the scaled window size: drawing stays in frame
        // pixels and is scaled when shown.
        renderer = SdlRenderer::createForWindow(platform->m_window, config.frameWidth, config.frameHeight);
        // SDL may have text input on after video starts; m_textInputOn begins false, and
        // updateTextInput acts only on a change, so the two must agree here.
        SDL_StopTextInput();
    }
    if (!renderer)
        return nullptr;
    // Take the plain pointer before ownership moves to the Director below.
    platform->m_renderer = renderer.get();
    Director& director = Director::getInstance();
    director.setFrameSize(Size(float(config.frameWidth), float(config.frameHeight)));
    director.setRenderer(std::move(renderer));
    return platform;
}

SdlPlatform::~SdlPlatform()
{
    // The director may still hold our renderer; hand it a fresh default one first, since the
    // renderer must go before the window it draws into.
    if (m_renderer && &Director::getInstance().getRenderer() == m_renderer)
        Director::getInstance().setRenderer(nullptr);
    m_renderer = nullptr;
    // The window goes before the video subsystem it lives in.
    if (m_window)
        SDL_DestroyWindow(m_window);
    if (m_videoStarted)
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// A close request does not end the loop: the remaining events are still handled before false is
// returned. Headless there are no events to read and the answer is always true.
bool SdlPlatform::pumpEvents()
{
    if (!m_window)
        return true;
    // Runs once per call, before polling, so a text field attached by one of the events below gets
    // SDL's text events from the next call on.
    updateTextInput();
    SDL_Event event;
    bool open = true;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT:
            open = false;
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT)
                handleMouse(event.button.x, event.button.y, kPress);
            break;
        case SDL_MOUSEMOTION:
            // Motion without a press is hovering, which has no counterpart in touch input.
            if (m_mouseDown)
                handleMouse(event.motion.x, event.motion.y, kDrag);
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT)
                handleMouse(event.button.x, event.button.y, kRelease);
            break;
        case SDL_KEYDOWN:
            handleKey(event.key);
            break;
        case SDL_WINDOWEVENT:
            handleWindowEvent(event.window.event);
            break;
        // The contents of render targets are lost here, so the kept frame cannot serve as a base
        // for partial drawing.
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            frameLost();
            break;
        case SDL_APP_DIDENTERBACKGROUND:
            setInBackground(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            setInBackground(false);
            break;
        case SDL_TEXTINPUT:
            if (m_textSink.isAttached && m_textSink.isAttached() && m_textSink.insertText)
                m_textSink.insertText(event.text.text);
            break;
        default:
            break;
        }
    }
    return open;
}

// Makes the renderer give up its last frame, but only while the Director still holds that
// renderer; otherwise m_renderer may point to a destroyed object and only its address is compared.
void SdlPlatform::frameLost()
{
    // The director may have been given another renderer since (a reset at the end of a run).
    if (m_renderer && &Director::getInstance().getRenderer() == m_renderer)
        m_renderer->lostLastFrame();
}

void SdlPlatform::handleWindowEvent(Uint8 what)
{
    switch (what) {
    case SDL_WINDOWEVENT_MINIMIZED:
        setInBackground(true);
        return;
    case SDL_WINDOWEVENT_RESTORED:
        // The foreground hook runs before the frame is marked lost. SDL also reports a restore
        // after un-maximising; then the hook is skipped but the frame is still redrawn.
        setInBackground(false);
        frameLost();
        return;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        // The window shows less than the last frame (or nothing): the next frame is drawn in full.
        frameLost();
        return;
    default:
        return;
    }
}

// The mouse is reported as touch 0. pumpEvents passes on left-button presses and releases, and
// drags only between them, so m_mouseDown is the one record of a touch in progress.
void SdlPlatform::handleMouse(int x, int y, int phase)
{
    // Mouse points arrive in frame pixels (the renderer's logical size maps the window onto the frame).
    Director& director = Director::getInstance();
    const Vec2 point = director.convertFramePointToDesign(Vec2(float(x), float(y)));
    switch (phase) {
    case kPress:
        m_mouseDown = true;
        director.dispatchTouchBegan(0, point);
        break;
    case kDrag:
        director.dispatchTouchMoved(0, point);
        break;
    default:
        // A release whose press was never seen, such as one begun outside the window, must not end
        // a touch that did not begin.
        if (!m_mouseDown)
            return;
        m_mouseDown = false;
        director.dispatchTouchEnded(0, point);
        break;
    }
}

void SdlPlatform::setInBackground(bool background)
{
    // Restoring a window that was only un-maximised, or a second minimise, is no change of state.
    if (background == m_inBackground)
        return;
    // Stored before the hook runs, so a hook that asks isInBackground() sees the new state. It is
    // stored even when no hook is set.
    m_inBackground = background;
    const std::function<void()>& hook = background ? m_lifecycle.enterBackground : m_lifecycle.enterForeground;
    if (hook)
        hook();
}

// Handles only keys that produce no text event. Printable characters arrive through SDL_TEXTINPUT,
// and inserting them here too would double them. Key repeats are not filtered, so holding
// Backspace keeps deleting.
void SdlPlatform::handleKey(const SDL_KeyboardEvent& key)
{
    switch (key.keysym.sym) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        Director::getInstance().dispatchBackKey();
        return;
    case SDLK_BACKSPACE:
        if (m_textSink.isAttached && m_textSink.isAttached() && m_textSink.deleteBackward)
            m_textSink.deleteBackward();
        return;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        if (m_textSink.isAttached && m_textSink.isAttached() && m_textSink.insertText)
            m_textSink.insertText("\n");
        return;
    default:
        return;
    }
}

void SdlPlatform::updateTextInput()
{
    // SDL sends text events only while text input is on; follow the attached text field.
    const bool wanted = m_textSink.isAttached && m_textSink.isAttached();
    if (wanted == m_textInputOn)
        return;
    m_textInputOn = wanted;
    if (wanted)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

// Blocks until the dialog is answered. The C strings handed to SDL point into the arguments, which
// outlive the call.
bool SdlPlatform::askYesNo(const std::string& title, const std::string& text, const std::string& yes,
                           const std::string& no) const
{
    if (!m_window)
        return false;
    // The middle value is the button's id, which SDL writes to chosen: 0 for no, 1 for yes.
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, no.c_str()},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, yes.c_str()},
    };
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION;
    box.window = m_window;
    box.title = title.c_str();
    box.message = text.c_str();
    box.numbuttons = 2;
    box.buttons = buttons;
    int chosen = 0;
    if (SDL_ShowMessageBox(&box, &chosen) != 0) {
        logWarning("sdl: the dialog \"%s\" cannot be shown: %s", title.c_str(), SDL_GetError());
        return false;
    }
    // Comparing with 1 also makes a dialog closed without a button, reported as -1, count as no.
    return chosen == 1;
}

} // namespace engine
