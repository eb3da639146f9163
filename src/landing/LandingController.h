#pragma once
// What every landing area shares: the flag it shows, the level's effect (sink or move) started
// when play begins, the capture of a character that touches it, and the reset per level.
#include "core/Level.h"
#include "platform/Component.h"

class LandingController : public eng::Component {
public:
    /// The character that most recently touched any landing area (the ship sails to it).
    static inline eng::Ref<eng::GameObject> pirateObj;
};
