#pragma once
// The device around the game: internet reachability, the low-memory notice, quitting.
#include <optional>

#include "platform/Event.h"

namespace eng {

enum class NetworkReachability { NotReachable = 0, ReachableViaCarrierDataNetwork = 1, ReachableViaLocalAreaNetwork = 2 };

class Application {
public:
    /// Whether the device has a network route (an interface other than loopback that is up
    /// and has an address). A test may fix the answer with SetReachabilityOverride.
    static NetworkReachability internetReachability();
    static void SetReachabilityOverride(std::optional<NetworkReachability> value);
    /// Raised on the main thread when the system reports low memory.
    static Event<>& lowMemory();
    static void Quit(int exitCode = 0);
};

const char* ToString(NetworkReachability r);

}  // namespace eng
