#pragma once
// Per-frame input state: the primary button (left mouse button or the first touch), the
// pointer, touches, and keys. Events are stamped with the frame they belong to, so "down this
// frame" needs no reset. The window feeds it from SDL events; tests and bots inject the same calls.
#include <functional>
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

enum class InputEventKind { PointerMove, PointerDown, PointerUp, TouchDown, TouchMove, TouchUp, KeyDown, KeyUp };

/// One fed event as a recording keeps it. `id` is the button, the finger or the key code.
struct InputEvent {
    long long frame = 0;  ///< the frame it belongs to (see Input's stamping)
    bool real = false;    ///< from the device, not injected by code
    InputEventKind kind = InputEventKind::PointerMove;
    long long id = 0;
    Vec2 position;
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

    /// Sees every event fed from now on, once each (not the pointer events a touch implies);
    /// an empty function stops it.
    static void SetObserver(std::function<void(const InputEvent&)> observer);
    /// Marks what is fed from now on as coming from the device (the window's event pump).
    static void SetFeedingReal(bool real);
    /// Drops device events (a replay feeds the recorded ones in their place).
    static void SetRealEventsMuted(bool muted);
    /// Feeds a recorded event now, as the call it stands for.
    static void Feed(const InputEvent& event);
};

}  // namespace eng
