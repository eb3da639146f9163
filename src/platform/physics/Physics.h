#pragma once
// The 3D physics settings the game reads. There is no 3D simulation; the gravity is a setting
// of its own, apart from the 2D one.
#include "platform/Math.h"

namespace eng {

class Physics {
public:
    /// (0, -9.81, 0) unless set.
    static Vec3 gravity();
    static void SetGravity(Vec3 g);
};

}  // namespace eng
