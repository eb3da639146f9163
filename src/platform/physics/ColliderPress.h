#pragma once
// Press and release of the primary button on colliders: OnMouseDown goes to every component
// of the object whose collider is under the pointer (the one nearest the main camera when
// several are), OnMouseUp to that same object when the button comes up, wherever it is then.
#include "platform/GameObject.h"
#include "platform/Ref.h"

namespace eng {

class PhysicsWorld;

class ColliderPress {
public:
    /// The frame's press and release; runs after the fixed steps, before Update.
    void Run(PhysicsWorld& physics);
    GameObject* pressed() const { return pressed_.get(); }

private:
    void Press(PhysicsWorld& physics);
    Ref<GameObject> pressed_;
};

}  // namespace eng
