/*
 * Answers the game's requests to the device, going first to a replaceable global and then to the
 * desktop's own means. Reachability comes from g_override or else the system's interface list;
 * opening and sharing go to g_actions or else to SDL. Quitting is only passed on as a request to
 * the current World.
 */
#include "platform/Application.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <SDL.h>

#include "platform/Debug.h"

#include "platform/World.h"

namespace eng {

namespace {
std::optional<NetworkReachability> g_override;
Application::DeviceActions g_actions;

bool DesktopOpenURL(const std::string& url) {
    // SDL returns 0 on success, which means the request was handed over, not that a page has
    // loaded.
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    Debug::Log("Could not open " + url + ": " + SDL_GetError());
    return false;
}

// The clipboard needs the video subsystem; a headless run has none, so it says so and goes on.
bool DesktopShare(const std::string& text) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        Debug::Log("Sharing needs a window for the clipboard; nothing was copied");
        return false;
    }
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        Debug::Log(std::string("Could not copy to the clipboard: ") + SDL_GetError());
        return false;
    }
    Debug::Log("Copied to the clipboard to share: \"" + text + "\"");
    return true;
}
}  // namespace

NetworkReachability Application::internetReachability() {
    // A set override wins even when it says NotReachable; setting an empty optional brings the
    // real check back.
    if (g_override) return *g_override;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
    bool found = false;
    for (ifaddrs* i = list; i && !found; i = i->ifa_next) {
        // An interface without an address has a null ifa_addr. Loopback is skipped because it is
        // up even on a machine with no network.
        if (!i->ifa_addr || (i->ifa_flags & IFF_LOOPBACK)) continue;
        // UP says the interface is switched on, RUNNING that its link works; an unplugged cable
        // can leave the first without the second.
        if ((i->ifa_flags & IFF_UP) && (i->ifa_flags & IFF_RUNNING)) found = true;
    }
    freeifaddrs(list);
    // The kind of link is not examined, so a mobile connection is reported as local area too.
    return found ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

void Application::SetReachabilityOverride(std::optional<NetworkReachability> value) { g_override = value; }

Event<>& Application::lowMemory() {
    // Built on first use, so a subscriber may register during static initialisation.
    static Event<> e;
    return e;
}

void Application::Quit(int exitCode) {
    // With no current world there is nothing to stop, and the call does nothing.
    if (World* w = World::TryCurrent()) w->RequestQuit(exitCode);
}

bool Application::OpenURL(std::string_view url) {
    if (url.empty()) return false;
    // A string_view need not end in a null character, and SDL needs a C string, hence the copy.
    std::string u(url);
    return g_actions.openURL ? g_actions.openURL(u) : DesktopOpenURL(u);
}

bool Application::ShareText(std::string_view text) {
    std::string t(text);
    return g_actions.share ? g_actions.share(t) : DesktopShare(t);
}

// Replaces both actions at once: one left empty returns to the desktop version, and a default
// DeviceActions restores both.
void Application::SetDeviceActions(DeviceActions actions) { g_actions = std::move(actions); }

const char* ToString(NetworkReachability r) {
    switch (r) {
        case NetworkReachability::NotReachable: return "NotReachable";
        case NetworkReachability::ReachableViaCarrierDataNetwork: return "ReachableViaCarrierDataNetwork";
        case NetworkReachability::ReachableViaLocalAreaNetwork: return "ReachableViaLocalAreaNetwork";
    }
    // Reached only by a value outside the enum, such as one made by a cast.
    return "NotReachable";
}

}  // namespace eng
