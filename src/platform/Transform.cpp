/*
 * Transforms form a tree whose local values are the source of truth, with each node's world matrix
 * cached and rebuilt on demand. Setters change local values and call MarkDirty, which spreads down
 * to the children; localToWorld then recomputes upwards through dirty ancestors. World setters
 * first convert through the parent. Rotation and scale are accumulated along the parents rather
 * than taken from the matrix.
 */
#include "platform/Transform.h"

#include <algorithm>
#include <cmath>

#include "platform/Debug.h"
#include "platform/World.h"

namespace eng {

// The right operand applies first, so a parent goes on the left. A parent at x 10 with scale 2 and
// a child at x 3 give tx = 2 * 3 + 10 = 16.
Affine2D Affine2D::operator*(const Affine2D& l) const {
    Affine2D r;
    r.a = a * l.a + c * l.b;
    r.b = b * l.a + d * l.b;
    r.c = a * l.c + c * l.d;
    r.d = b * l.c + d * l.d;
    r.tx = a * l.tx + c * l.ty + tx;
    r.ty = b * l.tx + d * l.ty + ty;
    r.tz = tz + l.tz * sz;
    r.sz = sz * l.sz;
    return r;
}

Affine2D Affine2D::Inverse() const {
    Affine2D r;
    float det = a * d - b * c;
    // A node scaled to zero has no inverse; the tiny determinant avoids dividing by zero and keeps
    // the sign.
    if (std::fabs(det) < 1e-12f) det = det < 0 ? -1e-12f : 1e-12f;
    r.a = d / det;
    r.b = -b / det;
    r.c = -c / det;
    r.d = a / det;
    // Uses the inverted axes computed above, so it must follow them. For scale 2 at x 10 it gives
    // -5, and world x 16 maps back to 0.5 * 16 - 5 = 3.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    float s = std::fabs(sz) < 1e-12f ? 1e-12f : sz;
    r.sz = 1 / s;
    r.tz = -tz / s;
    return r;
}

namespace {
unsigned g_stamp = 0;
// Scales, then rotates, then moves. At 90 degrees with scale (2, 1), the local point (1, 0) lands
// at (0, 2) from the position.
Affine2D LocalMatrix(Vec3 p, float deg, Vec3 s) {
    float rad = deg * Mathf::Deg2Rad;
    float cs = std::cos(rad), sn = std::sin(rad);
    Affine2D m;
    m.a = cs * s.x;
    m.b = sn * s.x;
    m.c = -sn * s.y;
    m.d = cs * s.y;
    m.tx = p.x;
    m.ty = p.y;
    m.tz = p.z;
    m.sz = s.z;
    return m;
}
}  // namespace

Transform::~Transform() = default;

void Transform::MarkDirty() {
    stamp_ = ++g_stamp;
    OnTransformChanged();
    // Stopping here relies on a dirty node never having a clean descendant, which holds because
    // localToWorld cleans the ancestors before the node itself.
    if (dirty_) return;  // descendants are dirty already
    dirty_ = true;
    for (Transform* c : children_) c->MarkDirty();
}

const Affine2D& Transform::localToWorld() const {
    if (dirty_) {
        Affine2D local = LocalMatrix(localPosition_, localRotation_, localScale_);
        world_ = parent_ ? parent_->localToWorld() * local : local;
        dirty_ = false;
    }
    return world_;
}

void Transform::SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    MarkDirty();
}
void Transform::SetLocalRotation(float degrees) {
    localRotation_ = degrees;
    MarkDirty();
}
void Transform::SetLocalScale(Vec3 s) {
    localScale_ = s;
    MarkDirty();
}

Vec3 Transform::position() const {
    const Affine2D& m = localToWorld();
    return {m.tx, m.ty, m.tz};
}

void Transform::SetPosition(Vec3 world) {
    localPosition_ = parent_ ? parent_->localToWorld().Inverse().Apply(world) : world;
    MarkDirty();
}

// A plain sum of degrees, not wrapped: 350 under 20 gives 370.
float Transform::rotation() const { return parent_ ? parent_->rotation() + localRotation_ : localRotation_; }

void Transform::SetRotation(float worldDegrees) {
    localRotation_ = parent_ ? worldDegrees - parent_->rotation() : worldDegrees;
    MarkDirty();
}

// Multiplied per axis without regard to rotation, so it is only approximate when a turned child
// hangs under an unevenly scaled parent.
Vec3 Transform::lossyScale() const {
    if (!parent_) return localScale_;
    Vec3 p = parent_->lossyScale();
    return {p.x * localScale_.x, p.y * localScale_.y, p.z * localScale_.z};
}

Vec3 Transform::right() const {
    float r = rotation() * Mathf::Deg2Rad;
    return {std::cos(r), std::sin(r), 0};
}

Vec3 Transform::up() const {
    float r = rotation() * Mathf::Deg2Rad;
    return {-std::sin(r), std::cos(r), 0};
}

void Transform::SetRight(Vec3 direction) {
    // A direction with no length in the plane has no angle, so the rotation stays as it is.
    if (std::fabs(direction.x) < 1e-9f && std::fabs(direction.y) < 1e-9f) return;
    SetRotation(std::atan2(direction.y, direction.x) * Mathf::Rad2Deg);
}

// A node counts as its own child here, which also lets SetParent refuse to hang a node under
// itself.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    parent_ = nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // A cycle would make every walk along the parents endless.
    if (newParent && newParent->IsChildOf(this)) {
        Debug::LogError(Format("Cannot make '{0}' a child of its own descendant '{1}'", gameObject()->path(),
                               newParent->gameObject()->path()));
        return;
    }
    // World values must be read while the old parent is still linked.
    Vec3 wp = position();
    float wr = rotation();
    Vec3 ws = lossyScale();
    DetachFromParent();
    parent_ = newParent;
    if (newParent) newParent->children_.push_back(this);
    if (worldPositionStays) {
        if (newParent) {
            Vec3 ps = newParent->lossyScale();
            // World scale 6 under a parent of scale 2 becomes local 3; under a parent of about
            // zero the world value is kept undivided.
            auto div = [](float a, float b) { return std::fabs(b) < 1e-9f ? a : a / b; };
            localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
            localRotation_ = wr - newParent->rotation();
            localPosition_ = newParent->localToWorld().Inverse().Apply(wp);
        } else {
            localScale_ = ws;
            localRotation_ = wr;
            localPosition_ = wp;
        }
    }
    dirty_ = false;  // so the walk reaches every descendant
    MarkDirty();
    if (GameObject* go = gameObject(); go && !go->destroyed()) go->world().UpdateActivity(go);
}

// There is no cycle check here, so the caller must not pass a node from below this one.
void Transform::SetParentWhileLoading(Transform* parent) {
    DetachFromParent();
    parent_ = parent;
    if (parent) parent->children_.push_back(this);
    dirty_ = false;
    MarkDirty();
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    return int(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    // The index counts the list without this node: moving A to 2 in A B C D leaves B C D, then
    // gives B C A D.
    index = std::clamp(index, 0, int(sib.size()));
    sib.insert(sib.begin() + index, this);
}

// The full count is one too many once the node is taken out, and the clamp turns it into the end.
void Transform::SetAsLastSibling() { SetSiblingIndex(int(parent_ ? parent_->children_.size() : 0)); }

// An empty path returns this node. Each step takes the first live child of that name and never
// goes back to try a later namesake.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (!c->gameObject()->destroyed() && c->gameObject()->name() == part) { next = c; break; }
        if (!next) return nullptr;
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

// Nothing here marks the node dirty; a new node starts dirty, so values filled in before its first
// localToWorld are picked up.
void Transform::Visit(FieldVisitor& v) {
    v("position", localPosition_);
    v("rotation", localRotation_);
    v("scale", localScale_);
}

}  // namespace eng
