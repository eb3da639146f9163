#pragma once
// The character queue's class-level event, apart from the queue: the level flow listens to
// it and sits below the launch folder. CharacterConotroller inherits it, so
// CharacterConotroller::OnAllBabyDead is the same event.
#include "platform/Event.h"

struct CharacterConotrollerEvents {
    using AllBabyDead = eng::Event<>;
    /// The slingshot asked for a character and none was left.
    static inline AllBabyDead OnAllBabyDead;
};
