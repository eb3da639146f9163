#pragma once
// Position, z rotation and scale of a scene object relative to its parent, and the ordered
// children. World values are cached and recomputed when this node or an ancestor changes.
#include <string_view>
#include <vector>

#include "platform/Component.h"

namespace eng {

/// A 2D affine transform with a depth: x' = a*x + c*y + tx, y' = b*x + d*y + ty, z' = z + tz*sz.
struct Affine2D {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0, tz = 0, sz = 1;
    Vec3 Apply(Vec3 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty, p.z * sz + tz}; }
    Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    Affine2D operator*(const Affine2D& o) const;
    Affine2D Inverse() const;
};

class Transform : public Component {
public:
    Transform() = default;
    ~Transform() override;

    Vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p);
    /// Degrees about the depth axis.
    float localRotation() const { return localRotation_; }
    void SetLocalRotation(float degrees);
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s);

    Vec3 position() const;
    void SetPosition(Vec3 world);
    float rotation() const;
    void SetRotation(float worldDegrees);
    Vec3 lossyScale() const;
    /// The world direction of the local x axis; setting it turns the node about z.
    Vec3 right() const;
    void SetRight(Vec3 direction);
    Vec3 up() const;

    const Affine2D& localToWorld() const;
    Vec3 TransformPoint(Vec3 local) const { return localToWorld().Apply(local); }
    Vec3 InverseTransformPoint(Vec3 world) const { return localToWorld().Inverse().Apply(world); }

    Transform* parent() const { return parent_; }
    /// Re-parents (null makes a root). With `worldPositionStays` the world position, rotation
    /// and scale are kept; otherwise the local values are.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    /// Links under `parent` keeping local values, with no activity change (for loaders).
    void SetParentWhileLoading(Transform* parent);
    int childCount() const { return int(children_.size()); }
    Transform* GetChild(int i) const { return children_.at(size_t(i)); }
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    /// A descendant by a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* other) const;
    Transform* root();

    /// Bumped whenever this node's world placement may have changed (own or ancestor's change).
    unsigned changeStamp() const { return stamp_; }

    void Visit(FieldVisitor& v) override;

protected:
    /// Called after the world placement changed (for subclasses that cache layout).
    virtual void OnTransformChanged() {}

private:
    friend class GameObject;
    friend class World;
    void MarkDirty();
    void DetachFromParent();

    Vec3 localPosition_{};
    float localRotation_ = 0;
    Vec3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    mutable Affine2D world_;
    mutable bool dirty_ = true;
    unsigned stamp_ = 0;
};

}  // namespace eng
