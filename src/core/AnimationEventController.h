#pragma once
// Lets an animation clip's key frame raise a callback wired in the scene.
#include "platform/Component.h"
#include "platform/SceneEvent.h"

class AnimationEventController : public eng::Component {
public:
    eng::SceneEvent<> AnimationCompleted;

    void Visit(eng::FieldVisitor& v) override {
        eng::Component::Visit(v);
        v("AnimationCompleted", AnimationCompleted);
    }
    void InvokeAnimationCompleteEvent() { AnimationCompleted.Invoke(); }
};
