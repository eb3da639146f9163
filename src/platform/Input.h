#pragma once
// Per-frame input state: the primary button (left mouse button or the first touch), the
// pointer, touches, and keys. Events are stamped with the frame they belong to, so "down this
// frame" needs no reset. The window feeds it from SDL events; tests and bots inject the same calls.
#include <vector>

#include "platform/Math.h"

namespace eng {

enum class KeyCode { None, Escape /* also the phone's back key */, F11, Space, Return, Left, Right, Up, Down, P, S };
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    long long fingerId = 0;
    Vec2 position;  // screen pixels, origin lower left
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    /// Primary button (0); 1 and 2 are the right and middle mouse buttons.
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    /// Screen pixels from the lower left corner of the game's screen (z is 0).
    static Vec3 mousePosition();
    static int touchCount();
    static Touch GetTouch(int index);
    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);

    // Feeding (window events, tests, the player bot). Positions are screen pixels, lower left.
    static void PointerMove(Vec2 screen);
    static void PointerDown(Vec2 screen, int button = 0);
    static void PointerUp(Vec2 screen, int button = 0);
    static void TouchDown(long long finger, Vec2 screen);
    static void TouchMove(long long finger, Vec2 screen);
    static void TouchUp(long long finger, Vec2 screen);
    static void KeyDown(KeyCode key);
    static void KeyUp(KeyCode key);
    /// Forgets everything (between tests, or when the window loses focus).
    static void Reset();
};

}  // namespace eng
