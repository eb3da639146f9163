#pragma once
// Drifts the clouds slowly on game time and recycles them: a cloud that meets the background
// controller's trigger sends the leftmost cloud ahead of the rightmost one. Each set has its
// own cloud picture; set 3 has no clouds at all.
#include <vector>

#include "core/base/Singleton.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/render/Sprite.h"

namespace Tovarn {

class CloudController : public Singleton<CloudController> {
public:
    static constexpr bool kLivesWithScene = true;

    /// Ordered from left to right.
    std::vector<eng::Ref<eng::GameObject>> clouds;
    std::vector<eng::Asset<eng::Sprite>> cloudSprites;
    eng::Ref<eng::GameObject> cloudParent;
    /// Units per second of game time.
    float speed = 0.3f;
    int currentBG = 0;
    bool allowMovement = true;
    eng::Vec3 cloudParentPos{0, 0, 0};

    /// The set whose sky has no clouds.
    static constexpr int kCloudlessSet = 3;
    /// How far ahead of the rightmost cloud a recycled one goes.
    static constexpr float kCloudSpacing = 20;

    void Visit(eng::FieldVisitor& v) override;
    void Validate() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void OnBackgroundChangeCall(int bgId);
    void ChangeClouds();
    void SetCloudEnable(bool flag);
    void RepositionCloud();
};

}  // namespace Tovarn
