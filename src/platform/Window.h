#pragma once
// The program's window and its GL context (OpenGL ES 2.0 feature level), on SDL2.
#include <memory>
#include <string>

#include "platform/Math.h"

struct SDL_Window;

namespace eng {

class Window {
public:
    /// Opens a resizable window with a GL context; null (and `error`) when no display works.
    static std::unique_ptr<Window> Open(const std::string& title, int width, int height, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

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
};

}  // namespace eng
