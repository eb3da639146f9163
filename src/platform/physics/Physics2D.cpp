/*
 * Forwards 2D settings and queries to the PhysicsWorld of whichever world is current at the time
 * of the call. The only state kept here is the pointerBlocked callback, which outlives any one
 * world. The single-result queries run the full query and take its first entry, so they depend on
 * its sort order.
 */
#include "platform/physics/Physics2D.h"

#include "platform/physics/PhysicsWorld.h"

namespace eng {

// Empty until assigned, so it must be tested before being called.
std::function<bool()> Physics2D::pointerBlocked;

Vec2 Physics2D::gravity() { return PhysicsWorld::Current().gravity(); }
void Physics2D::SetGravity(Vec2 g) { PhysicsWorld::Current().SetGravity(g); }

void Physics2D::IgnoreLayerCollision(int a, int b, bool ignore) { PhysicsWorld::Current().IgnoreLayerCollision(a, b, ignore); }
bool Physics2D::GetIgnoreLayerCollision(int a, int b) { return PhysicsWorld::Current().GetIgnoreLayerCollision(a, b); }

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vec2 origin, Vec2 direction, float distance, int layerMask) {
    return PhysicsWorld::Current().RaycastAll(origin, direction, distance, layerMask);
}

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, int layerMask) {
    auto hits = RaycastAll(origin, direction, distance, layerMask);
    // The list is sorted nearest first; a miss gives a default-constructed hit.
    return hits.empty() ? RaycastHit2D{} : hits.front();
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vec2 point, int layerMask) {
    return PhysicsWorld::Current().OverlapPointAll(point, layerMask);
}

Collider2D* Physics2D::OverlapPoint(Vec2 point, int layerMask) {
    auto found = OverlapPointAll(point, layerMask);
    return found.empty() ? nullptr : found.front();
}

}  // namespace eng
