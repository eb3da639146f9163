#include "platform/Application.h"

#include <ifaddrs.h>
#include <net/if.h>

#include "platform/World.h"

namespace eng {

namespace {
std::optional<NetworkReachability> g_override;
}

NetworkReachability Application::internetReachability() {
    if (g_override) return *g_override;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
    bool found = false;
    for (ifaddrs* i = list; i && !found; i = i->ifa_next) {
        if (!i->ifa_addr || (i->ifa_flags & IFF_LOOPBACK)) continue;
        if ((i->ifa_flags & IFF_UP) && (i->ifa_flags & IFF_RUNNING)) found = true;
    }
    freeifaddrs(list);
    return found ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

void Application::SetReachabilityOverride(std::optional<NetworkReachability> value) { g_override = value; }

Event<>& Application::lowMemory() {
    static Event<> e;
    return e;
}

void Application::Quit(int exitCode) {
    if (World* w = World::TryCurrent()) w->RequestQuit(exitCode);
}

const char* ToString(NetworkReachability r) {
    switch (r) {
        case NetworkReachability::NotReachable: return "NotReachable";
        case NetworkReachability::ReachableViaCarrierDataNetwork: return "ReachableViaCarrierDataNetwork";
        case NetworkReachability::ReachableViaLocalAreaNetwork: return "ReachableViaLocalAreaNetwork";
    }
    return "NotReachable";
}

}  // namespace eng
