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

class Window {
public:
    /// Opens a resizable, high-DPI aware window with a GL context and a stencil buffer, and
    /// turns the screen saver off; null (and `error`) when no display works. Screen gets the
    /// game area's size.
    static std::unique_ptr<Window> Open(const std::string& title, int width, int height, std::string& error,
                                        GLContextKind kind = GLContextKind::Auto);
    ~Window();
    /// Whether this process has opened a GL context at some point (sanitizer builds skip the
    /// leak check at exit then: the software GL driver's threads crash the checker).
    static bool AnyOpened();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Width over height the game area keeps, with black bars around it; 0: the whole window.
    void SetAspect(float aspect);
    float aspect() const { return aspect_; }
    /// Recomputes the game area from the drawable size and gives it to Screen.
    void UpdateGameArea();
    const GameArea& gameArea() const { return area_; }

    /// Handles every pending event. False once the window was asked to close.
    bool PumpEvents();
    /// One event (the loop's, or a test's own). False for a request to quit.
    bool HandleEvent(const SDL_Event& event);
    /// A window point (SDL's, origin top left) in game-screen pixels.
    Vec2 WindowToScreen(Vec2 windowPoint) const;

    void SetFullscreen(bool on);
    bool fullscreen() const;

    /// Window size in SDL's window units.
    int width() const;
    int height() const;
    /// Drawable size in pixels (differs from the window size on high-DPI screens).
    int drawableWidth() const;
    int drawableHeight() const;
    void Present();
    SDL_Window* sdl() const { return window_; }
    void* glContext() const { return context_; }
    bool isES() const { return es_; }

private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool es_ = false;
    float aspect_ = 0;
    GameArea area_;
};

}  // namespace eng
