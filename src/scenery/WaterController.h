#pragma once
// Scrolls the current set's water material on game time; which water objects use which
// material is the scene's choice.
#include <vector>

#include "platform/Component.h"
#include "platform/render/Material.h"

class WaterController : public eng::Component {
public:
    std::vector<eng::Asset<eng::Material>> waterMaterials;
    /// Texture widths per second.
    float speed = 0.05f;
    int currentMatId = 0;

    void Visit(eng::FieldVisitor& v) override;
    void Validate() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void ChangeMaterial(int id);
};
