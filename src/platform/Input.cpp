/*
 * Turns fed pointer, touch and key events into state that game code polls each frame. Every
 * feeding call first builds an Entry, which decides whether the event counts and tells the
 * observer, and then updates the shared State with a frame stamp. Queries compare those stamps
 * with the current frame, so an edge expires by itself as frames advance. The first finger down
 * also drives button 0, so code that reads only the pointer works with touch.
 */
#include "platform/Input.h"

#include <algorithm>
#include <array>

#include "platform/World.h"

namespace eng {

namespace {
constexpr int kButtons = 3;
constexpr int kKeys = 16;

// held and keyHeld keep levels, the frame arrays keep edges. A press and release fed between the
// same two frames leave held false but both stamps equal, so the next frame still sees down and
// up.
struct State {
    std::array<bool, kButtons> held{};
    std::array<long long, kButtons> downFrame{}, upFrame{};
    std::array<bool, kKeys> keyHeld{};
    std::array<long long, kKeys> keyDownFrame{};
    Vec3 pointer{};
    struct Finger {
        Touch touch;
        long long changedFrame = 0;
    };
    std::vector<Finger> fingers;
    // The finger that drives button 0, or -1 when none does.
    long long primaryFinger = -1;
};

State& S() {
    static State s = [] {
        State st;
        // -1 never equals a frame count, so nothing reads as just pressed before the first event.
        // Zero would match CurrentFrame() when there is no world.
        st.downFrame.fill(-1);
        st.upFrame.fill(-1);
        st.keyDownFrame.fill(-1);
        st.fingers.reserve(10);
        return st;
    }();
    return s;
}

// The frame an event belongs to: the one running now, or the next one when between frames.
long long EventFrame() {
    // Queries compare with the plain count, so an event fed at count 41 is stamped 42 and reads as
    // new once the count reaches 42. Without a world both functions give 0.
    World* w = World::TryCurrent();
    return w ? w->clock().frameCount + 1 : 0;
}
long long CurrentFrame() {
    World* w = World::TryCurrent();
    return w ? w->clock().frameCount : 0;
}
// Who is feeding and who listens. This is kept apart from State, so Input::Reset leaves the
// observer and the flags alone.
struct Feeding {
    std::function<void(const InputEvent&)> observer;
    bool real = false;
    bool muted = false;
    bool replaying = false;
    int depth = 0;
};
Feeding& F() {
    static Feeding f;
    return f;
}

// Counts the outermost call of an event: a touch also moves the pointer, but is one event.
class Entry {
public:
    Entry(InputEventKind kind, long long id, Vec2 p) {
        Feeding& f = F();
        // Only device events are dropped while muted; injected and replayed ones pass. Nested
        // calls are accepted because their outer call was, which is why each caller must return on
        // a refused entry before feeding anything further.
        accepted_ = f.depth > 0 || f.replaying || !(f.real && f.muted);
        // The observer runs before the state changes, and hears a replayed event as real.
        if (accepted_ && f.depth == 0 && f.observer) f.observer({EventFrame(), f.real || f.replaying, kind, id, p});
        ++f.depth;
    }
    ~Entry() { --F().depth; }
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;
    bool accepted() const { return accepted_; }

private:
    bool accepted_;
};

// Codes outside the table share its first or last slot instead of indexing past it.
int KeyIndex(KeyCode k) { return std::clamp(int(k), 0, kKeys - 1); }
bool ValidButton(int b) { return b >= 0 && b < kButtons; }
}  // namespace

bool Input::GetMouseButtonDown(int b) { return ValidButton(b) && S().downFrame[size_t(b)] == CurrentFrame(); }
bool Input::GetMouseButtonUp(int b) { return ValidButton(b) && S().upFrame[size_t(b)] == CurrentFrame(); }
bool Input::GetMouseButton(int b) {
    if (!ValidButton(b)) return false;
    // Released this frame still counts as not held; pressed this frame counts as held.
    return S().held[size_t(b)];
}
Vec3 Input::mousePosition() { return S().pointer; }

int Input::touchCount() {
    int n = 0;
    for (auto& f : S().fingers)
        if (f.touch.phase != TouchPhase::Ended && f.touch.phase != TouchPhase::Canceled) ++n;
        else if (f.changedFrame == CurrentFrame()) ++n;  // an ending touch is still counted in its frame
    return n;
}

Touch Input::GetTouch(int index) {
    int n = 0;
    for (auto& f : S().fingers) {
        bool live = f.touch.phase != TouchPhase::Ended && f.touch.phase != TouchPhase::Canceled;
        if (!live && f.changedFrame != CurrentFrame()) continue;
        // Counts only the touches touchCount counts, so an index below touchCount() finds one.
        if (n++ == index) {
            Touch t = f.touch;
            // The stored phase stays as last fed. A finger that moved in frame 42 and then rests
            // reads as Stationary from frame 43 on.
            if (t.phase == TouchPhase::Moved && f.changedFrame != CurrentFrame()) t.phase = TouchPhase::Stationary;
            if (t.phase == TouchPhase::Began && f.changedFrame != CurrentFrame()) t.phase = TouchPhase::Stationary;
            return t;
        }
    }
    // An index past the end gives a default Touch, whose phase is Began, so callers should bound
    // the index by touchCount().
    return {};
}

bool Input::GetKeyDown(KeyCode k) { return S().keyDownFrame[size_t(KeyIndex(k))] == CurrentFrame(); }
bool Input::GetKey(KeyCode k) { return S().keyHeld[size_t(KeyIndex(k))]; }

void Input::PointerMove(Vec2 p) {
    Entry e(InputEventKind::PointerMove, 0, p);
    if (e.accepted()) S().pointer = {p.x, p.y, 0};
}

void Input::PointerDown(Vec2 p, int b) {
    Entry e(InputEventKind::PointerDown, b, p);
    if (!e.accepted()) return;
    S().pointer = {p.x, p.y, 0};
    // An unknown button still moves the pointer and reaches the observer, but records no press.
    if (!ValidButton(b)) return;
    S().held[size_t(b)] = true;
    S().downFrame[size_t(b)] = EventFrame();
}

void Input::PointerUp(Vec2 p, int b) {
    Entry e(InputEventKind::PointerUp, b, p);
    if (!e.accepted()) return;
    S().pointer = {p.x, p.y, 0};
    if (!ValidButton(b)) return;
    S().held[size_t(b)] = false;
    S().upFrame[size_t(b)] = EventFrame();
}

void Input::TouchDown(long long finger, Vec2 p) {
    Entry e(InputEventKind::TouchDown, finger, p);
    if (!e.accepted()) return;
    State& s = S();
    // Drop fingers that ended in earlier frames.
    std::erase_if(s.fingers, [](const State::Finger& f) {
        // A finger that ended for the coming frame stays in the list, because that frame has yet
        // to report it.
        return (f.touch.phase == TouchPhase::Ended || f.touch.phase == TouchPhase::Canceled) && f.changedFrame < EventFrame();
    });
    s.fingers.push_back({{finger, p, TouchPhase::Began}, EventFrame()});
    if (s.primaryFinger < 0) {
        s.primaryFinger = finger;
        // Runs inside this call's Entry, so the observer hears one touch and no separate press.
        PointerDown(p, 0);
    }
}

void Input::TouchMove(long long finger, Vec2 p) {
    Entry e(InputEventKind::TouchMove, finger, p);
    if (!e.accepted()) return;
    State& s = S();
    // An ended entry with the same id may still be listed, so only the live one is updated.
    for (auto& f : s.fingers)
        if (f.touch.fingerId == finger && f.touch.phase != TouchPhase::Ended) {
            f.touch.position = p;
            f.touch.phase = TouchPhase::Moved;
            f.changedFrame = EventFrame();
        }
    if (finger == s.primaryFinger) PointerMove(p);
}

void Input::TouchUp(long long finger, Vec2 p) {
    Entry e(InputEventKind::TouchUp, finger, p);
    if (!e.accepted()) return;
    State& s = S();
    for (auto& f : s.fingers)
        if (f.touch.fingerId == finger && f.touch.phase != TouchPhase::Ended) {
            f.touch.position = p;
            f.touch.phase = TouchPhase::Ended;
            f.changedFrame = EventFrame();
        }
    if (finger == s.primaryFinger) {
        // Fingers still down do not take over the pointer; the next new touch does.
        s.primaryFinger = -1;
        PointerUp(p, 0);
    }
}

void Input::KeyDown(KeyCode k) {
    Entry e(InputEventKind::KeyDown, int(k), {});
    if (!e.accepted()) return;
    size_t i = size_t(KeyIndex(k));
    // Key repeat arrives as further downs without an up, and must not count as new presses.
    if (!S().keyHeld[i]) S().keyDownFrame[i] = EventFrame();
    S().keyHeld[i] = true;
}

void Input::KeyUp(KeyCode k) {
    Entry e(InputEventKind::KeyUp, int(k), {});
    if (e.accepted()) S().keyHeld[size_t(KeyIndex(k))] = false;
}

void Input::Reset() {
    State& s = S();
    s.held.fill(false);
    s.downFrame.fill(-1);
    s.upFrame.fill(-1);
    s.keyHeld.fill(false);
    s.keyDownFrame.fill(-1);
    s.fingers.clear();
    s.primaryFinger = -1;
    s.pointer = {};
}

void Input::SetObserver(std::function<void(const InputEvent&)> observer) { F().observer = std::move(observer); }
void Input::SetFeedingReal(bool real) { F().real = real; }
void Input::SetRealEventsMuted(bool muted) { F().muted = muted; }

void Input::Feed(const InputEvent& ev) {
    Feeding& f = F();
    bool was = f.replaying;
    // Lets the event through while device events are muted. The old value is put back afterwards,
    // so nested feeding keeps its mode. The recorded frame is not used: the event is stamped as of
    // now.
    f.replaying = true;
    Vec2 p = ev.position;
    switch (ev.kind) {
        case InputEventKind::PointerMove: PointerMove(p); break;
        case InputEventKind::PointerDown: PointerDown(p, int(ev.id)); break;
        case InputEventKind::PointerUp: PointerUp(p, int(ev.id)); break;
        case InputEventKind::TouchDown: TouchDown(ev.id, p); break;
        case InputEventKind::TouchMove: TouchMove(ev.id, p); break;
        case InputEventKind::TouchUp: TouchUp(ev.id, p); break;
        case InputEventKind::KeyDown: KeyDown(KeyCode(ev.id)); break;
        case InputEventKind::KeyUp: KeyUp(KeyCode(ev.id)); break;
    }
    f.replaying = was;
}

}  // namespace eng
