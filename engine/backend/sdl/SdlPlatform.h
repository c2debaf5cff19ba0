// The desktop platform on SDL2: a window (scaled down to fit a smaller display) or a headless
// offscreen target, the SdlRenderer that draws into it, and the translation of SDL input into
// engine input: the left mouse button is one touch in design units (y up), Escape and the Android
// back key are the back key, text typed while a text field is attached goes to the input method
// (Backspace deletes backwards, Enter inserts "\n"). A minimised window (or the system sending the
// app to the background) goes to the background and a restored one comes back, once each. A window
// that was uncovered, resized or restored has its next frame drawn even when nothing changed.
//
// It owns SDL's video subsystem for its lifetime (window mode) and hands the renderer to the
// director, keeping a pointer to it for screenshots. Frame-loop only. Nothing outside
// engine/backend calls SDL; the desktop host talks to this class.
#pragma once

#include "SdlRenderer.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {

struct SdlPlatformConfig {
    bool headless = true;
    int frameWidth = 640;   // the frame in pixels
    int frameHeight = 960;
    std::string title = "Shelvio";
};

// Where typed text goes: the input method of the text field that is attached, if any.
struct TextInputSink {
    std::function<bool()> isAttached;                  // a text field currently takes the keyboard
    std::function<void(const std::string&)> insertText;
    std::function<void()> deleteBackward;
};

// What the application hears of its window's life.
struct LifecycleSink {
    std::function<void()> enterBackground;
    std::function<void()> enterForeground;
};

class SdlPlatform {
public:
    // Starts SDL and installs the renderer into the director; null (logged) on failure.
    static std::unique_ptr<SdlPlatform> create(const SdlPlatformConfig& config);
    ~SdlPlatform();
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    // Handles every pending event; false once the user closed the window.
    bool pumpEvents();
    // Typed text goes to the engine's input method (imeSink) unless another sink is set.
    void setTextInputSink(TextInputSink sink) { m_textSink = std::move(sink); }
    const TextInputSink& getTextInputSink() const { return m_textSink; }
    static TextInputSink imeSink();
    void setLifecycleSink(LifecycleSink sink) { m_lifecycle = std::move(sink); }
    bool isInBackground() const { return m_inBackground; }
    // The drawing target (owned by the director once installed).
    SdlRenderer& getRenderer() const { return *m_renderer; }
    [[nodiscard]] bool saveScreenshot(const std::string& path) const { return m_renderer->saveScreenshot(path); }
    bool isHeadless() const { return m_window == nullptr; }
    // A modal question over the window with two buttons (Enter picks `yes`, Escape `no`); true for
    // `yes`. Headless, or when the dialog cannot be shown (logged), the answer is no.
    bool askYesNo(const std::string& title, const std::string& text, const std::string& yes, const std::string& no) const;
    // The window's size on the desktop (the frame size, or smaller when the display is smaller).
    int getWindowWidth() const { return m_windowWidth; }
    int getWindowHeight() const { return m_windowHeight; }

private:
    SdlPlatform() = default;

    void handleKey(const SDL_KeyboardEvent& key);
    void handleWindowEvent(Uint8 what);
    void frameLost(); // the window no longer shows the last frame drawn
    void handleMouse(int x, int y, int phase);
    void updateTextInput();
    void setInBackground(bool background);

    TextInputSink m_textSink;
    LifecycleSink m_lifecycle;
    bool m_inBackground = false;
    SDL_Window* m_window = nullptr;
    SdlRenderer* m_renderer = nullptr; // owned by the director
    bool m_videoStarted = false;
    bool m_mouseDown = false;
    bool m_textInputOn = false;
    int m_windowWidth = 0;
    int m_windowHeight = 0;
};

} // namespace engine
