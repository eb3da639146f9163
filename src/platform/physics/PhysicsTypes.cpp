/*
 * Supplies the table of names and numbers for each physics enumeration. Each table is a local
 * static, built on the first call and shared from then on, so the returned pointer stays valid.
 * The numbers repeat the enumerator values in the header, and both must change together.
 */
#include "platform/physics/PhysicsTypes.h"

namespace eng {

const EnumTable* EnumNames<RigidbodyType2D>::table() {
    static const EnumTable t{{{"Dynamic", 0}, {"Kinematic", 1}, {"Static", 2}}};
    return &t;
}

// FreezePosition is 1 + 2 and FreezeAll is 1 + 2 + 4. FreezePositionX with FreezeRotation makes 5,
// which has no entry.
const EnumTable* EnumNames<RigidbodyConstraints2D>::table() {
    // Combinations without a name of their own are written as numbers (the sum of the bits).
    static const EnumTable t{{{"None", 0},
                              {"FreezePositionX", 1},
                              {"FreezePositionY", 2},
                              {"FreezePosition", 3},
                              {"FreezeRotation", 4},
                              {"FreezeAll", 7}},
                             true};
    return &t;
}

const EnumTable* EnumNames<ForceMode2D>::table() {
    static const EnumTable t{{{"Force", 0}, {"Impulse", 1}}};
    return &t;
}

const EnumTable* EnumNames<CollisionDetectionMode2D>::table() {
    static const EnumTable t{{{"Discrete", 0}, {"Continuous", 1}}};
    return &t;
}

const EnumTable* EnumNames<CapsuleDirection2D>::table() {
    static const EnumTable t{{{"Vertical", 0}, {"Horizontal", 1}}};
    return &t;
}

}  // namespace eng
