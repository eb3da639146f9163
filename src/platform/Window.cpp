#include "platform/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/Application.h"
#include "platform/Input.h"
#include "platform/Screen.h"
#include "platform/render/GLDevice.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>
#endif

namespace eng {

namespace {
bool g_anyOpened = false;
}

bool Window::AnyOpened() { return g_anyOpened; }

namespace {

#if defined(__SANITIZE_ADDRESS__)
// Mesa unloads its driver when the display closes, and with it the only pointers to the
// driver's one-time allocations; the leak checker would report those at exit. Keep any
// loaded driver mapped for the life of the process.
void KeepGLDriversMapped() {
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            std::string name = info->dlpi_name ? info->dlpi_name : "";
            if (name.find("_dri.so") != std::string::npos) static_cast<std::vector<std::string>*>(out)->push_back(name);
            return 0;
        },
        &drivers);
    for (const std::string& d : drivers) dlopen(d.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}
#else
void KeepGLDriversMapped() {}
#endif

KeyCode MapKey(SDL_Keycode k) {
    switch (k) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return KeyCode::Escape;  // the phone's back key
        case SDLK_F11: return KeyCode::F11;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_RETURN: return KeyCode::Return;
        case SDLK_LEFT: return KeyCode::Left;
        case SDLK_RIGHT: return KeyCode::Right;
        case SDLK_UP: return KeyCode::Up;
        case SDLK_DOWN: return KeyCode::Down;
        case SDLK_p: return KeyCode::P;
        case SDLK_s: return KeyCode::S;
        default: return KeyCode::None;
    }
}

bool IsOffscreenDriver(const char* driver) {
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// SDL reports the size it asked the X server for; a display without a window manager never
// grants a fullscreen request, so only the server's own answer tells.
bool GlxSurfaceSize(int& w, int& h) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return false;
    using CurrentDisplay = void* (*)();
    using CurrentDrawable = unsigned long (*)();
    using QueryDrawable = void (*)(void*, unsigned long, int, unsigned int*);
    // Looked up each time: SDL unloads the GL library with its last window.
    auto display = reinterpret_cast<CurrentDisplay>(SDL_GL_GetProcAddress("glXGetCurrentDisplay"));
    auto drawable = reinterpret_cast<CurrentDrawable>(SDL_GL_GetProcAddress("glXGetCurrentDrawable"));
    auto query = reinterpret_cast<QueryDrawable>(SDL_GL_GetProcAddress("glXQueryDrawable"));
    if (!display || !drawable || !query) return false;
    void* dpy = display();
    unsigned long surface = drawable();
    if (!dpy || !surface) return false;
    constexpr int kGlxWidth = 0x801D, kGlxHeight = 0x801E;
    unsigned int qw = 0, qh = 0;
    query(dpy, surface, kGlxWidth, &qw);
    query(dpy, surface, kGlxHeight, &qh);
    if (qw == 0 || qh == 0) return false;
    w = int(qw);
    h = int(qh);
    return true;
}

int MapButton(Uint8 b) {
    switch (b) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

}  // namespace

std::unique_ptr<Window> Window::Open(const std::string& title, int width, int height, std::string& error,
                                     GLContextKind kind, OffscreenDrivers offscreen) {
    // Set before video starts: a touch must not also arrive as a mouse click (the game would
    // see two presses), nor the mouse as a touch; the back key must reach the game.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    // A display was named but its server refused the connection: a loaded X server does that
    // for a moment when many programs connect at once, so ask again briefly before giving up.
    const char* display = std::getenv("DISPLAY");
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    bool expectDisplay = display && *display && !(chosen && *chosen);
    for (int retry = 0; retry < 10 && expectDisplay && IsOffscreenDriver(driver); ++retry) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        SDL_Delay(50);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            error = SDL_GetError();
            return nullptr;
        }
        driver = SDL_GetCurrentVideoDriver();
    }
    if (IsOffscreenDriver(driver) && offscreen == OffscreenDrivers::Refuse) {
        error = std::string("only SDL's ") + driver + " video driver is available, which shows nothing";
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    auto w = std::unique_ptr<Window>(new Window());
    w->offscreen_ = IsOffscreenDriver(driver);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Prefer a real ES 2.0 context (what phones give); fall back to desktop GL 2.1, whose
    // feature set covers everything drawn here.
    struct Attempt { int profile, major, minor; bool es; };
    const Attempt attempts[] = {{SDL_GL_CONTEXT_PROFILE_ES, 2, 0, true}, {0, 2, 1, false}};
    for (const Attempt& a : attempts) {
        if ((kind == GLContextKind::ES2 && !a.es) || (kind == GLContextKind::Desktop21 && a.es)) continue;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
        w->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                      SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!w->window_) continue;
        w->context_ = SDL_GL_CreateContext(w->window_);
        if (w->context_) {
            w->es_ = a.es;
            break;
        }
        SDL_DestroyWindow(w->window_);
        w->window_ = nullptr;
    }
    if (!w->window_ || !w->context_) {
        error = SDL_GetError();
        return nullptr;
    }
    KeepGLDriversMapped();
    w->vsync_ = SDL_GL_SetSwapInterval(1) == 0;
    Screen::SetNeverSleep(true);
    float dpi = 0;
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(w->window_), &dpi, nullptr, nullptr) == 0 && dpi > 0)
        Screen::SetDpi(dpi);
    w->UpdateGameArea();
    g_anyOpened = true;
    return w;
}

Window::~Window() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::SetAspect(float aspect) {
    aspect_ = aspect > 0 ? aspect : 0;
    UpdateGameArea();
}

void Window::SetAspectRange(float minAspect, float maxAspect) {
    minAspect_ = minAspect;
    maxAspect_ = maxAspect;
    UpdateGameArea();
}

void Window::UpdateGameArea() {
    area_ = aspect_ > 0 ? Letterbox::Fit(drawableWidth(), drawableHeight(), aspect_)
                        : Letterbox::FitWithin(drawableWidth(), drawableHeight(), minAspect_, maxAspect_);
    Screen::SetSize(area_.width, area_.height);
    Screen::SetOffset(area_.x, area_.y);
}

Vec2 Window::WindowToScreen(Vec2 p) const {
    return Letterbox::WindowToScreen(p, width(), height(), drawableWidth(), drawableHeight(), area_);
}

bool Window::PumpEvents() {
    SDL_Event e;
    bool open = true;
    while (SDL_PollEvent(&e))
        if (!HandleEvent(e)) open = false;
    return open;
}

bool Window::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT: return false;
        case SDL_APP_LOWMEMORY:
            // Polled here, so the notice reaches the game on the main thread.
            Application::lowMemory().Raise();
            return true;
        case SDL_WINDOWEVENT:
            // Uncovered, shown again or resized: what the window showed may be gone.
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_MAXIMIZED ||
                e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
                GLDevice::RequestRepaint();
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
                UpdateGameArea();
            else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                Input::Reset();  // a button released elsewhere would otherwise stay held
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID) Input::PointerMove(WindowToScreen({float(e.motion.x), float(e.motion.y)}));
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int b = MapButton(e.button.button);
            if (e.button.which == SDL_TOUCH_MOUSEID || b < 0) return true;
            Vec2 p = WindowToScreen({float(e.button.x), float(e.button.y)});
            if (e.type == SDL_MOUSEBUTTONDOWN) Input::PointerDown(p, b);
            else Input::PointerUp(p, b);
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions are fractions of the window.
            Vec2 p = WindowToScreen({e.tfinger.x * float(width()), e.tfinger.y * float(height())});
            long long id = static_cast<long long>(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN) Input::TouchDown(id, p);
            else if (e.type == SDL_FINGERMOTION) Input::TouchMove(id, p);
            else Input::TouchUp(id, p);
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            KeyCode k = MapKey(e.key.keysym.sym);
            if (k == KeyCode::None) return true;
            if (e.type == SDL_KEYUP) {
                Input::KeyUp(k);
                return true;
            }
            if (e.key.repeat) return true;
            if (k == KeyCode::F11) SetFullscreen(!fullscreen());
            Input::KeyDown(k);
            return true;
        }
        default: return true;
    }
}

void Window::SetFullscreen(bool on) {
    if (on == fullscreen()) return;
    if (on) {
        SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
        SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
        if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0 || !SurfaceSettles(kGrantWaitMs)) {
            SDL_SetWindowFullscreen(window_, 0);
            SDL_Rect display{0, 0, 0, 0};
            if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &display) == 0) {
                SDL_SetWindowBordered(window_, SDL_FALSE);
                SDL_SetWindowPosition(window_, display.x, display.y);
                SDL_SetWindowSize(window_, display.w, display.h);
                borderless_ = true;
            }
            SurfaceSettles(kResizeWaitMs);
        }
    } else if (borderless_) {
        borderless_ = false;
        SDL_SetWindowBordered(window_, SDL_TRUE);
        SDL_SetWindowSize(window_, windowedW_, windowedH_);
        SDL_SetWindowPosition(window_, windowedX_, windowedY_);
        SurfaceSettles(kResizeWaitMs);
    } else {
        SDL_SetWindowFullscreen(window_, 0);
        SurfaceSettles(kResizeWaitMs);
    }
    // Whatever was granted, SDL's sizes (which the drawing and the pointer use) follow the
    // real surface.
    int rw = 0, rh = 0;
    if (!(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) && SystemDrawableSize(rw, rh) &&
        (rw != drawableWidth() || rh != drawableHeight()))
        SDL_SetWindowSize(window_, rw, rh);
    // Some drivers (Mesa's software one) take the surface's new size at the next swap; without
    // a swap here the first frame after the switch would draw at the old size.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window_);
    GLDevice::RequestRepaint();  // the window shows black now
    UpdateGameArea();
}

bool Window::SurfaceSettles(int maxWaitMs) const {
    for (int waited = 0;; waited += 10) {
        SDL_PumpEvents();
        int rw = 0, rh = 0;
        if (!SystemDrawableSize(rw, rh)) return true;  // nothing to check against: trust SDL
        if (rw == drawableWidth() && rh == drawableHeight()) return true;
        if (waited >= maxWaitMs) return false;
        SDL_Delay(10);
    }
}

bool Window::fullscreen() const {
    return borderless_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

bool Window::SystemDrawableSize(int& w, int& h) const {
    if (!context_ || SDL_GL_GetCurrentContext() != context_) return false;
    return GlxSurfaceSize(w, h);
}

float Window::refreshRate() const {
    SDL_DisplayMode mode{};
    int display = SDL_GetWindowDisplayIndex(window_);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        return float(mode.refresh_rate);
    return 0;
}

int Window::width() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return w;
}

int Window::height() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return h;
}

int Window::drawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int Window::drawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

void Window::Present() {
    // Nothing was drawn since the last present (the frame was the same as the one shown): the
    // window still shows it, and a swap would only copy it again.
    unsigned begun = GLDevice::framesBegun();
    if (presented_ && begun == presentedAt_) return;
    presented_ = true;
    presentedAt_ = begun;
    SDL_GL_SwapWindow(window_);
    // An offscreen surface's swap shows nothing and so never waits for the drawing: without
    // finishing each frame, frames queue up in the driver by the hundred.
    if (offscreen_) glFinish();
}

}  // namespace eng
