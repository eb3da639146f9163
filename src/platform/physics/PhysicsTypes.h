#pragma once
// Enumerations shared by the 2D bodies and colliders, with the names scenes use for them.
#include "platform/FieldVisitor.h"

namespace eng {

/// Dynamic bodies move under forces and gravity; kinematic ones move only by their velocity
/// and push dynamic ones; static ones never move by themselves.
enum class RigidbodyType2D { Dynamic, Kinematic, Static };

/// Bits that stop a body moving along an axis or turning. The solver still sees the body; its
/// position on a frozen axis is restored after each step.
enum class RigidbodyConstraints2D {
    None = 0,
    FreezePositionX = 1,
    FreezePositionY = 2,
    FreezePosition = 3,
    FreezeRotation = 4,
    FreezeAll = 7,
};

constexpr RigidbodyConstraints2D operator|(RigidbodyConstraints2D a, RigidbodyConstraints2D b) {
    return RigidbodyConstraints2D(int(a) | int(b));
}
constexpr RigidbodyConstraints2D operator&(RigidbodyConstraints2D a, RigidbodyConstraints2D b) {
    return RigidbodyConstraints2D(int(a) & int(b));
}
constexpr RigidbodyConstraints2D operator~(RigidbodyConstraints2D a) { return RigidbodyConstraints2D(~int(a) & 7); }
constexpr bool HasFlag(RigidbodyConstraints2D set, RigidbodyConstraints2D flag) { return (int(set) & int(flag)) == int(flag); }

/// Force: applied over the next step (newtons). Impulse: an immediate change of momentum.
enum class ForceMode2D { Force, Impulse };

/// Continuous detection keeps fast bodies from passing through thin colliders.
enum class CollisionDetectionMode2D { Discrete, Continuous };

/// Which way a capsule's long side runs.
enum class CapsuleDirection2D { Vertical, Horizontal };

template <>
struct EnumNames<RigidbodyType2D> {
    static const EnumTable* table();
};
template <>
struct EnumNames<RigidbodyConstraints2D> {
    static const EnumTable* table();
};
template <>
struct EnumNames<ForceMode2D> {
    static const EnumTable* table();
};
template <>
struct EnumNames<CollisionDetectionMode2D> {
    static const EnumTable* table();
};
template <>
struct EnumNames<CapsuleDirection2D> {
    static const EnumTable* table();
};

}  // namespace eng
