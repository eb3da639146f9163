/*
 * Decides whether two fixtures may touch by looking up their layers in a table of bits, where a
 * set bit means the pair passes through.
 */
#include "platform/physics/LayerCollisionFilter.h"

#include <box2d/b2_fixture.h>

#include "platform/GameObject.h"
#include "platform/physics/Collider2D.h"

namespace eng {

namespace {
// A fixture without a collider counts as layer 0.
int LayerOf(b2Fixture* f) {
    auto* c = reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
    return c ? c->gameObject()->layer() : 0;
}
bool Valid(int layer) { return layer >= 0 && layer < LayerCollisionFilter::kLayers; }
}  // namespace

bool LayerCollisionFilter::ShouldCollide(b2Fixture* a, b2Fixture* b) { return !Ignored(LayerOf(a), LayerOf(b)); }

// Writes both rows so that the order of the layers never matters: 3 and 5 set bit 5 of row 3 and
// bit 3 of row 5.
void LayerCollisionFilter::SetIgnored(int a, int b, bool ignored) {
    if (!Valid(a) || !Valid(b)) return;
    if (ignored) {
        ignored_[size_t(a)] |= 1u << b;
        ignored_[size_t(b)] |= 1u << a;
    } else {
        ignored_[size_t(a)] &= ~(1u << b);
        ignored_[size_t(b)] &= ~(1u << a);
    }
}

bool LayerCollisionFilter::Ignored(int a, int b) const {
    return Valid(a) && Valid(b) && (ignored_[size_t(a)] >> b & 1u) != 0;
}

}  // namespace eng
