#pragma once
// What a landing area asks of a character that touches it. The thrown character (launch
// folder, above this one) derives from it, so the area can tell a lost character from a
// landed one and clear the ones it holds without knowing the character's type.
#include "platform/Component.h"

class LandingCharacter : public eng::Component {
public:
    /// True once the character is dead: it must not become the one the ship picks up.
    virtual bool IsLost() const = 0;
    /// Tosses the character off what it hit (an enemy hull), out of the scene.
    virtual void ThrowPirate() = 0;
};
