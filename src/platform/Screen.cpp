/*
 * Screen state lives in variables shared by the whole process, which the setters write and the
 * getters return; only SetNeverSleep also reaches SDL.
 */
#include "platform/Screen.h"

#include <SDL.h>

#include <algorithm>

namespace eng {

namespace {
int g_w = 1280, g_h = 720, g_x = 0, g_y = 0;
float g_dpi = 96;
bool g_neverSleep = false;
}  // namespace

int Screen::width() { return g_w; }
int Screen::height() { return g_h; }
void Screen::SetSize(int w, int h) {
    // At least one pixel, so dividing by the width or height stays defined.
    g_w = std::max(1, w);
    g_h = std::max(1, h);
}
int Screen::offsetX() { return g_x; }
int Screen::offsetY() { return g_y; }
void Screen::SetOffset(int x, int y) {
    g_x = x;
    g_y = y;
}
float Screen::dpi() { return g_dpi; }
void Screen::SetDpi(float d) { g_dpi = d; }
void Screen::SetNeverSleep(bool on) {
    g_neverSleep = on;
    // Without SDL video only the flag is stored.
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        if (on) SDL_DisableScreenSaver();
        else SDL_EnableScreenSaver();
    }
}
bool Screen::neverSleep() { return g_neverSleep; }

}  // namespace eng
