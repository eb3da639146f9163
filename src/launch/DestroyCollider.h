#pragma once
// The kill zone at both sides of the view: removes characters carried out of sight.
#include <vector>

#include "platform/Component.h"

namespace eng {
class BoxCollider2D;
}

class DestroyCollider : public eng::Component {
public:
    std::vector<eng::Ref<eng::BoxCollider2D>> deadCollider;  // 0 left, 1 right
    float xOffset = -5;

    void Visit(eng::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void ResetCollider();
    void OnTriggerEnter2D(eng::Collider2D* other) override;
    void OnCollisionEnter2D(const eng::Collision2D& c) override;

private:
    void Remove(eng::GameObject* go);
};
