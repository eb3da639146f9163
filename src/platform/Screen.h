#pragma once
// The game's screen: the drawable area in pixels (inside any letterbox). Headless runs keep a
// virtual screen of --size so cameras and the interface still convert coordinates.
namespace eng {

class Screen {
public:
    static int width();
    static int height();
    /// Set by the window on resize (or by --size when headless).
    static void SetSize(int w, int h);
    /// Where the game's area sits inside the window, in drawable pixels from the window's lower
    /// left (for letterboxing).
    static int offsetX();
    static int offsetY();
    static void SetOffset(int x, int y);
    static float dpi();
    static void SetDpi(float d);
    /// The device keeps the screen on while playing; here this turns the screen saver off.
    static void SetNeverSleep(bool on);
    static bool neverSleep();
};

}  // namespace eng
