/*
 * Passes the game's advertising calls to a network picked anew on each call: the one last given to
 * SetNetwork or, while that is null, the current world's test network. Configure keeps parsed test
 * options for later worlds and also applies them to a test network that already exists.
 */
#include "platform/ads/MobileAds.h"

#include "platform/World.h"
#include "platform/ads/AdSettings.h"
#include "platform/ads/TestAdNetwork.h"

namespace eng::ads {

namespace {
AdNetwork* g_network = nullptr;
}

void MobileAds::SetNetwork(AdNetwork* network) { g_network = network; }

AdNetwork& MobileAds::network() {
    if (g_network) return *g_network;
    return World::Current().service<TestAdNetwork>();
}

void MobileAds::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
    network().Initialize(std::move(onComplete));
}

std::shared_ptr<InterstitialAd> MobileAds::CreateInterstitialAd(const std::string& unitId) {
    return network().CreateInterstitialAd(unitId);
}

std::shared_ptr<RewardedAd> MobileAds::CreateRewardedAd(const std::string& unitId) {
    return network().CreateRewardedAd(unitId);
}

std::string Configure(const std::string& optionText) {
    TestNetworkOverrides o;
    // Parsing fills a local, so text with an error returns before the stored overrides or a
    // running network change.
    if (std::string error = ParseTestNetworkOptions(optionText, o); !error.empty()) return error;
    SetCommandLineOverrides(o);
    if (World* w = World::TryCurrent())
        if (auto* n = w->findService<TestAdNetwork>()) n->ApplyOverrides(o);
    return {};
}

const char* ConfigureHelp() {
    return "the test advertisements: fill=F,delay=S,fail-show=F,countdown=S (any of them; F a fraction "
           "0 to 1, S seconds), or off for a network that never fills";
}

}  // namespace eng::ads
