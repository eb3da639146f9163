#pragma once
#include "core/base/Singleton.h"

namespace Tovarn {
/// A single instance with no state of its own; scenes place it as an anchor object.
class EventManager : public Singleton<EventManager> {};
}  // namespace Tovarn
