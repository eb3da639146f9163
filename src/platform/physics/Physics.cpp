/*
 * Passes the 3D gravity setting to and from the current world's PhysicsWorld.
 */
#include "platform/physics/Physics.h"

#include "platform/physics/PhysicsWorld.h"

namespace eng {

Vec3 Physics::gravity() { return PhysicsWorld::Current().gravity3D(); }
void Physics::SetGravity(Vec3 g) { PhysicsWorld::Current().SetGravity3D(g); }

}  // namespace eng
