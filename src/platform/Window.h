#pragma once
// The program's window and its GL context (OpenGL ES 2.0 feature level), on SDL2, and the
// events that reach the game through it: pointer, touch and keys go to Input in game-screen
// pixels (origin lower left of the game area), a resize updates Screen, F11 toggles
// fullscreen. Touches do not double as mouse events, nor the mouse as touches.
#include <memory>
#include <string>

#include "platform/Math.h"
#include "platform/render/Letterbox.h"

struct SDL_Window;
union SDL_Event;

namespace eng {

/// Which GL the window asks for: Auto tries ES 2.0 (what phones give) and then desktop GL 2.1.
enum class GLContextKind { Auto, ES2, Desktop21 };

/// SDL's offscreen and dummy video drivers show nothing. SDL falls back to them when there is no
/// display, so unless they are asked for on purpose a window on them counts as no display.
enum class OffscreenDrivers { Refuse, Allow };

class Window {
public:
    /// Opens a resizable, high-DPI aware window with a GL context and a stencil buffer, and
    /// turns the screen saver off; null (and `error`) when no display works. Screen gets the
    /// game area's size.
    static std::unique_ptr<Window> Open(const std::string& title, int width, int height, std::string& error,
                                        GLContextKind kind = GLContextKind::Auto,
                                        OffscreenDrivers offscreen = OffscreenDrivers::Refuse);
    ~Window();
    /// Whether this process has opened a GL context at some point (sanitizer builds skip the
    /// leak check at exit then: the software GL driver's threads crash the checker).
    static bool AnyOpened();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Width over height the game area keeps, with black bars around it; 0: the whole window,
    /// within the aspect range.
    void SetAspect(float aspect);
    float aspect() const { return aspect_; }
    /// Without a fixed aspect, the narrowest and widest game area the content is made for: a
    /// window outside that range gets bars. 0 leaves a side open.
    void SetAspectRange(float minAspect, float maxAspect);
    /// Recomputes the game area from the drawable size and gives it to Screen.
    void UpdateGameArea();
    const GameArea& gameArea() const { return area_; }

    /// Handles every pending event. False once the window was asked to close.
    bool PumpEvents();
    /// One event (the loop's, or a test's own). False for a request to quit.
    bool HandleEvent(const SDL_Event& event);
    /// A window point (SDL's, origin top left) in game-screen pixels.
    Vec2 WindowToScreen(Vec2 windowPoint) const;

    /// Fullscreen at the desktop's size. Where the windowing system does not grant it (X11
    /// without a window manager), a borderless window covers the display instead. On return
    /// the drawable, the game area and the pointer conversion agree with the real surface.
    void SetFullscreen(bool on);
    bool fullscreen() const;
    /// The GL surface's size as the windowing system has it (X11 with GLX); false where it
    /// cannot be asked, and SDL's drawable size is then all there is.
    bool SystemDrawableSize(int& width, int& height) const;

    /// The display's refresh rate in Hz; 0 when it does not say.
    float refreshRate() const;
    /// Whether the swap interval was accepted. Whether swaps really wait is for FramePacer to
    /// measure: software GL and some compositors accept it and return at once.
    bool vsyncRequested() const { return vsync_; }
    /// On SDL's offscreen driver (only when asked for): frames are drawn but shown nowhere.
    bool offscreen() const { return offscreen_; }

    /// Window size in SDL's window units.
    int width() const;
    int height() const;
    /// Drawable size in pixels (differs from the window size on high-DPI screens).
    int drawableWidth() const;
    int drawableHeight() const;
    /// Shows the frame drawn since the last present; without one (the renderer found the
    /// frame unchanged) the window keeps showing the last.
    void Present();
    SDL_Window* sdl() const { return window_; }
    void* glContext() const { return context_; }
    bool isES() const { return es_; }

private:
    Window() = default;
    /// Waits until the real surface has SDL's size, for at most `maxWaitMs`; false if it never does.
    bool SurfaceSettles(int maxWaitMs) const;
    // Fullscreen that a window manager grants arrives at once; past this it is taken as refused.
    static constexpr int kGrantWaitMs = 500;
    // A resize the game asked for itself always comes, though a busy X server can be slow.
    static constexpr int kResizeWaitMs = 3000;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool es_ = false;
    bool vsync_ = false;
    bool offscreen_ = false;
    bool borderless_ = false;  // fullscreen by a display-sized borderless window
    int windowedX_ = 0, windowedY_ = 0, windowedW_ = 0, windowedH_ = 0;
    float aspect_ = 0, minAspect_ = 0, maxAspect_ = 0;
    GameArea area_;
    bool presented_ = false;
    unsigned presentedAt_ = 0;  // GLDevice::framesBegun() at the last present
};

}  // namespace eng
