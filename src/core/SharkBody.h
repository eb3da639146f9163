#pragma once
// What a thrown character reads from a shark it touches. The sharks sit above the character's
// folder, so the character sees them only through this base.
#include "core/Enums.h"
#include "platform/Component.h"

class SharkBody : public eng::Component {
public:
    SharkType type = SharkType::Shark;
    /// Tells the shark that caught the character that the catch was its own, so it sinks with
    /// the character instead of dropping back empty.
    virtual void MarkPirateDetected() = 0;
};
