#pragma once
// The device around the game: internet reachability, the low-memory notice, quitting, the
// browser and the share sheet.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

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

    /// Opens `url` in the system's browser. An empty address opens nothing and returns false.
    static bool OpenURL(std::string_view url);
    /// Offers `text` to the system's share sheet; a desktop has none, so the text goes to the
    /// clipboard (empty text included). False when the system refused it.
    static bool ShareText(std::string_view text);

    /// What the device does for OpenURL and ShareText. Tests (and a phone port) put their own in;
    /// null members fall back to the desktop's behaviour.
    struct DeviceActions {
        std::function<bool(const std::string&)> openURL;
        std::function<bool(const std::string&)> share;
    };
    static void SetDeviceActions(DeviceActions actions);
};

const char* ToString(NetworkReachability r);

}  // namespace eng
