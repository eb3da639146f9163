/*
 * Puts the shared input and screen state into a known condition around each test, and plays
 * pointer gestures with a frame after each event.
 */
#include "support/UiFixture.h"

namespace testing_support {

using namespace eng;

UiFixture::UiFixture() : savedW_(Screen::width()), savedH_(Screen::height()) {
    Input::Reset();
    Screen::SetSize(1280, 720);
    h_ = std::make_unique<Harness>();
}

UiFixture::~UiFixture() {
    // The harness goes before input and screen are put back, so its teardown still sees the test's
    // screen size.
    h_.reset();
    Input::Reset();
    Screen::SetSize(savedW_, savedH_);
}

GameObject* UiFixture::MakeCanvas(const std::string& name, int sortingOrder) {
    GameObject* go = world().CreateGameObject(name, &ComponentType::Of<RectTransform>());
    go->AddComponent<Canvas>()->sortingOrder = sortingOrder;
    return go;
}

GameObject* UiFixture::MakeRect(GameObject* parent, const std::string& name, Vec2 anchorMin, Vec2 anchorMax,
                                Vec2 position, Vec2 size, Vec2 pivot) {
    return RectTransform::Create(parent, name, anchorMin, anchorMax, position, size, pivot)->gameObject();
}

// With an empty `via`, as in Tap, this takes two frames.
void UiFixture::Gesture(Vec2 a, std::initializer_list<Vec2> via, Vec2 b) {
    Input::PointerDown(a);
    Step();
    for (Vec2 p : via) {
        Input::PointerMove(p);
        Step();
    }
    Input::PointerUp(b);
    Step();
}

}  // namespace testing_support
