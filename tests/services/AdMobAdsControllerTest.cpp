/*
 * Drives the advertising controller against a simulated network and checks which loads it starts,
 * which advertisements it shows and which reward callbacks reach the game. The fixture swaps in
 * the test network, creates the controller, then subscribes to its static events; a test typically
 * calls SetData, waits for a load, shows a page and closes it through the network. Loads finish on
 * a worker in real time, so they are awaited with StepRealUntil, while the countdown and the
 * handlers advance with plain frame steps.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Enums.h"
#include "platform/ads/AdSettings.h"
#include "platform/ads/AdTestSupport.h"
#include "services/AdMobAdsController.h"
#include "services/AdvertisingPort.h"
#include "support/UiFixture.h"

using namespace eng;
using namespace eng::ads;
using testing_support::QuickNetwork;
using testing_support::StepRealUntil;

namespace {

constexpr const char* kOtherInterstitial = "ca-app-pub-0000000000000000/9999999991";
constexpr const char* kOtherRewarded = "ca-app-pub-0000000000000000/9999999992";

// The controller over the test network, with both callback lists recorded in order.
struct AdsTest : testing_support::UiFixture {
    AdMobAdsController* ads = nullptr;
    TestAdNetwork* net = nullptr;
    std::vector<std::string> callbacks;

    void SetUp() override { Make(QuickNetwork()); }
    // The two events are static and outlive the fixture, so leaving the lambdas subscribed would
    // let a later test call into a destroyed object. The delegates passed here carry no function:
    // the owner and the number 1 or 2 pick out those added in Make.
    void TearDown() override {
        AdMobAdsController::OnRewaredReceived -= Delegate<RewardType>(this, 1, {});
        AdMobAdsController::OnRewaredClosed -= Delegate<RewardType>(this, 2, {});
    }

    void Make(const TestNetworkSettings& s) {
        net = &testing_support::UseNetwork(world(), s);
        ads = world().CreateGameObject("Ads")->AddComponent<AdMobAdsController>();
        AdMobAdsController::OnRewaredReceived += Delegate<RewardType>(
            this, 1, [this](RewardType t) { callbacks.push_back(std::string("received ") + ToString(t)); });
        AdMobAdsController::OnRewaredClosed += Delegate<RewardType>(
            this, 2, [this](RewardType t) { callbacks.push_back(std::string("closed ") + ToString(t)); });
    }
    /// Lets events already due run, then every load on the worker finish and reach its handlers.
    /// (The worker hands a result to the main thread before it stops counting it.)
    bool Settle() {
        // This step comes first so that a load which a pending event is about to start is counted
        // by the wait below; otherwise the count could read zero too early.
        Step();
        bool done = StepRealUntil(world(), [this] { return net->loadsOnWorker() == 0; });
        Step(2);
        return done;
    }
    bool WaitForRewarded() { return StepRealUntil(world(), [this] { return ads->HasRewardedAd(); }); }
    // Counts by fragment, not by whole line: "HandleInterstitialFaiedToLoad" also finds the longer
    // line that goes on with the sender and the reason.
    int Logged(const std::string& line) { return harness().log().Count(line); }
};

TEST_F(AdsTest, CreationTakesThePlatformsBuiltInIdentifiersAndRegistersAsThePort) {
    const AdUnits& units = CurrentSettings().units;
    // Identifiers of both platforms are filled in from the settings, but the active pair AdId and
    // RewardId is the Android one here, and nothing is loaded before SetData has run.
    EXPECT_EQ(ads->AAdId, units.android.interstitial);
    EXPECT_EQ(ads->IRewardId, units.apple.rewarded);
    EXPECT_EQ(ads->AdId, ads->AAdId);
    EXPECT_EQ(ads->RewardId, ads->ARewardId);
    EXPECT_FALSE(ads->allowLoad);
    EXPECT_TRUE(ads->interstitialId.empty());
    EXPECT_EQ(ads->interstitial, nullptr);
    EXPECT_EQ(ads->rewardedAd, nullptr);
    EXPECT_EQ(AdvertisingPort::current(), ads);
    EXPECT_EQ(AdMobAdsController::Instance(), ads);

    // A second copy removes itself and leaves the port to the first.
    world().CreateGameObject("Copy")->AddComponent<AdMobAdsController>();
    Step();
    EXPECT_EQ(FindObjectsOfType<AdMobAdsController>().size(), 1u);
    EXPECT_EQ(AdvertisingPort::current(), ads);
    // Destroying the registered controller must clear the port, or current() would hand out a
    // dangling pointer.
    world().DestroyImmediate(ads->gameObject());
    EXPECT_EQ(AdvertisingPort::current(), nullptr);
}

struct SetDataCase {
    const char* name;
    bool allow;
    const char* id;
    const char* rewardId;
    // True where the given identifier is empty and the built-in one is expected; false where the
    // given one must be used unchanged.
    bool builtInInterstitial, builtInRewarded;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name on failure instead
// of the raw bytes of the struct.
void PrintTo(const SetDataCase& c, std::ostream* os) { *os << c.name; }

struct SetDataTest : AdsTest, ::testing::WithParamInterface<SetDataCase> {};

// The switch governs interstitials alone: the rewarded advertisement is awaited in each case, also
// with allow false, while the interstitial is awaited only past the early return.
TEST_P(SetDataTest, EmptyIdentifiersFallBackAndOnlyAllowedInterstitialsLoad) {
    const SetDataCase& c = GetParam();
    ads->SetData(c.allow, c.id, c.rewardId);
    EXPECT_EQ(Logged("Setting Ad Data"), 1);
    std::string wantInterstitial = c.builtInInterstitial ? ads->AdId : c.id;
    std::string wantRewarded = c.builtInRewarded ? ads->RewardId : c.rewardId;
    EXPECT_EQ(ads->interstitialId, wantInterstitial);
    EXPECT_EQ(ads->rewardedAdId, wantRewarded);
    ASSERT_TRUE(WaitForRewarded());
    EXPECT_EQ(ads->rewardedAd->unitId(), wantRewarded);
    EXPECT_EQ(Logged("HandleRewardedAdLoaded event received"), 1);
    EXPECT_EQ(Logged("Initialization Status Test ad network: fill 1"), 1);
    if (!c.allow) {
        // Never created, not even when asked to show one.
        for (int i = 0; i < 3; ++i) ads->ShowAdMobInterstitials();
        // Gives a load that a show request might have started time to finish and log, so that the
        // zero count below carries weight.
        Settle();
        EXPECT_EQ(ads->interstitial, nullptr);
        EXPECT_EQ(net->page(), nullptr);
        EXPECT_EQ(Logged("HandleInterstitial"), 0);
        // Rewarded ones still show.
        EXPECT_TRUE(ads->ShowRewardedAd(RewardType::Gems));
        Step();
        ASSERT_NE(net->page(), nullptr);
        EXPECT_TRUE(net->page()->rewarded());
        return;
    }
    ASSERT_TRUE(StepRealUntil(world(), [&] { return ads->interstitial && ads->interstitial->IsLoaded(); }));
    EXPECT_EQ(ads->interstitial->unitId(), wantInterstitial);
    EXPECT_EQ(Logged("HandleInterstitialLoaded event received."), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SetDataTest,
    ::testing::Values(SetDataCase{"BothEmpty", true, "", "", true, true},
                      SetDataCase{"InterstitialGiven", true, kOtherInterstitial, "", false, true},
                      SetDataCase{"RewardedGiven", true, "", kOtherRewarded, true, false},
                      SetDataCase{"NotAllowed", false, "", "", true, true},
                      SetDataCase{"NotAllowedGiven", false, kOtherInterstitial, kOtherRewarded, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Follows one slot, ads->interstitial, through its life: closing a shown page puts a new object
// there at once, while a failed load waits for the next show request.
TEST_F(AdsTest, InterstitialIsReplacedWhenClosedAndDroppedWhenItFails) {
    ads->SetData(true, "", "");
    ASSERT_TRUE(StepRealUntil(world(), [&] { return ads->interstitial && ads->interstitial->IsLoaded(); }));
    auto first = ads->interstitial;
    ads->ShowAdMobInterstitials();
    Step();
    ASSERT_NE(net->page(), nullptr);
    testing_support::PressClose(world(), *net);
    Step();
    EXPECT_EQ(Logged("HandleInterstitialClosed event received."), 1);
    EXPECT_NE(ads->interstitial, first) << "a fresh one is requested at once";
    ASSERT_TRUE(StepRealUntil(world(), [&] { return ads->interstitial->IsLoaded(); }));

    // A failed load is destroyed and not retried until the next show request.
    TestNetworkSettings s = QuickNetwork();
    s.fill = 0;
    // The replacement has loaded already, so zero fill affects only loads begun from here on and
    // this one can still be shown.
    net->SetSettings(s);
    ads->interstitial->Show();  // used up, so the next request loads anew
    Step();
    testing_support::PressClose(world(), *net);
    Settle();
    EXPECT_EQ(Logged("HandleInterstitialFaiedToLoad event received. Sender TestInterstitialAd(" +
                     ads->interstitialId + ") Args No fill"), 1);
    Step(30);
    EXPECT_EQ(Logged("HandleInterstitialFaiedToLoad"), 1) << "no retry of its own";
    ads->ShowAdMobInterstitials();
    Settle();
    EXPECT_EQ(Logged("HandleInterstitialFaiedToLoad"), 2) << "a show request tries again";
    EXPECT_EQ(net->page(), nullptr);
}

// ShowRewardedAd with nothing ready: before the service started, and while a load fails.
struct NothingReadyCase {
    const char* name;
    bool started;
    const char* failure;  // why the load started by the show fails
};

void PrintTo(const NothingReadyCase& c, std::ostream* os) { *os << c.name; }

struct NothingReadyTest : AdsTest, ::testing::WithParamInterface<NothingReadyCase> {};

// A show with nothing loaded returns false, remembers the reward type and puts a newly requested
// object in rewardedAd, yet raises no callback, so a caller must go by the return value.
TEST_P(NothingReadyTest, ShowRewardedGemsShowsNothingAndStartsALoad) {
    TestNetworkSettings s = QuickNetwork();
    s.fill = 0;
    net->SetSettings(s);
    if (GetParam().started) {
        ads->SetData(true, "", "");
        Settle();
    }
    auto before = ads->rewardedAd;
    int requests = Logged("REQUESTIOG REWAREDED VIDEO AD");
    EXPECT_FALSE(ads->ShowRewardedAd(RewardType::Gems));
    EXPECT_EQ(ads->rewardType, RewardType::Gems);
    EXPECT_EQ(Logged("REQUESTIOG REWAREDED VIDEO AD"), requests + 1);
    ASSERT_NE(ads->rewardedAd, nullptr);
    EXPECT_NE(ads->rewardedAd, before);
    Settle();
    EXPECT_EQ(net->page(), nullptr);
    EXPECT_TRUE(callbacks.empty());
    EXPECT_EQ(ads->rewardType, RewardType::Gems);
    // With SetData run, two loads fail, its own and the one the show started, giving 2. Without it
    // only the show's load fails, giving 1.
    EXPECT_EQ(Logged(std::string("HandleRewardedAdFailedToLoad event received with message: ") + GetParam().failure),
              GetParam().started ? 2 : 1);
}

// Fill is zero in both cases, but without SetData the identifier is still empty, and the request
// is refused for that reason instead.
INSTANTIATE_TEST_SUITE_P(Cases, NothingReadyTest,
                         ::testing::Values(NothingReadyCase{"BeforeSetData", false, "Invalid request: the advertisement unit "
                                                                                     "identifier is empty"},
                                           NothingReadyCase{"AfterAFailedLoad", true, "No fill"}),
                         [](const auto& info) { return std::string(info.param.name); });

// What a shown rewarded advertisement hands back, by how it ends.
enum class Ending { WatchedToTheEnd, ClosedEarly, FailedToShow };

struct EndingCase {
    const char* name;
    RewardType type;
    Ending ending;
    std::vector<std::string> callbacks;
    // Each line listed must be logged exactly once; an empty list leaves the log unchecked, as
    // another case with the same ending covers it.
    std::vector<const char*> logLines;
};

void PrintTo(const EndingCase& c, std::ostream* os) { *os << c.name; }

struct EndingTest : AdsTest, ::testing::WithParamInterface<EndingCase> {};

TEST_P(EndingTest, CallbacksAndTheNextAdvertisement) {
    const EndingCase& c = GetParam();
    TestNetworkSettings s = QuickNetwork();
    s.failShow = c.ending == Ending::FailedToShow ? 1 : 0;
    net->SetSettings(s);
    ads->SetData(false, "", "");
    ASSERT_TRUE(WaitForRewarded());
    auto shown = ads->rewardedAd;
    ASSERT_TRUE(ads->ShowRewardedAd(c.type));
    Step();
    if (c.ending == Ending::WatchedToTheEnd) Step(130);  // the 2-second countdown
    // A watched page has had 131 frames by now and gets 30 more. One closed early gets 31 in
    // total, short of the countdown, so no reward is due.
    if (c.ending != Ending::FailedToShow) {
        Step(30);
        ASSERT_NE(net->page(), nullptr);
        testing_support::PressClose(world(), *net);
    }
    Step();
    EXPECT_EQ(callbacks, c.callbacks);
    for (const char* line : c.logLines) EXPECT_EQ(Logged(line), 1) << line;
    if (c.ending == Ending::FailedToShow) {
        EXPECT_EQ(ads->rewardedAd, shown);
        EXPECT_FALSE(ads->HasRewardedAd());
        // Besides returning false, a show with nothing ready starts a new load, and the wait
        // further down depends on that load in this case.
        EXPECT_FALSE(ads->ShowRewardedAd(c.type)) << "the failed one is not shown again";
    } else {
        EXPECT_NE(ads->rewardedAd, shown) << "a fresh one is requested on closing";
        EXPECT_FALSE(ads->HasRewardedAd()) << "not until the fresh one has loaded";
    }
    ASSERT_TRUE(WaitForRewarded());
    Step(200);
    EXPECT_EQ(callbacks, c.callbacks) << "nothing more arrives";
}

// A full viewing yields received, then closed; an early close yields closed alone; a failed show
// yields neither. Both reward types appear, so a callback with a fixed type would be noticed.
INSTANTIATE_TEST_SUITE_P(
    Cases, EndingTest,
    ::testing::Values(
        EndingCase{"GemsWatched", RewardType::Gems, Ending::WatchedToTheEnd, {"received Gems", "closed Gems"},
                   {"HandleRewardedAdOpening event received", "HandleRewardedAdRewarded event received for 10 coins",
                    "HandleRewardedAdClosed event received"}},
        EndingCase{"LifeWatched", RewardType::Life, Ending::WatchedToTheEnd, {"received Life", "closed Life"}, {}},
        EndingCase{"LifeClosedEarly", RewardType::Life, Ending::ClosedEarly, {"closed Life"},
                   {"HandleRewardedAdClosed event received"}},
        EndingCase{"GemsClosedEarly", RewardType::Gems, Ending::ClosedEarly, {"closed Gems"}, {}},
        EndingCase{"FailedToShow", RewardType::Gems, Ending::FailedToShow, {},
                   {"HandleRewardedAdFailedToShow event received with message: The test network could not show"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Events must stay tied to the object that was shown, not to whatever rewardedAd holds at the
// time, or the closing of a replaced advertisement would be lost.
TEST_F(AdsTest, AShownAdvertisementReplacedMeanwhileStillReportsItsClosing) {
    // A revive reloads the play scene while the page is still up, and the new scene asks for a
    // fresh advertisement before the viewer closes the old one.
    ads->SetData(false, "", "");
    ASSERT_TRUE(WaitForRewarded());
    ASSERT_TRUE(ads->ShowRewardedAd(RewardType::Life));
    Step(140);
    EXPECT_EQ(callbacks, std::vector<std::string>{"received Life"});
    ads->RequestRewardBasedVideo();
    Step(5);
    ASSERT_NE(net->page(), nullptr) << "the page stays until the viewer closes it";
    testing_support::PressClose(world(), *net);
    Step();
    EXPECT_EQ(callbacks, (std::vector<std::string>{"received Life", "closed Life"}));
    ASSERT_TRUE(WaitForRewarded());
    ASSERT_TRUE(ads->ShowRewardedAd(RewardType::Gems));
    // Ten frames end long before the countdown does, so the third entry is a closing without a
    // reward, and it carries the new type Gems.
    Step(10);
    testing_support::PressClose(world(), *net);
    Step();
    EXPECT_EQ(callbacks, (std::vector<std::string>{"received Life", "closed Life", "closed Gems"}));
}

// UpdateAdData flips allowLoad without the rest of SetData, whose log line must not appear again.
// Switching off keeps the loaded interstitial and merely refuses to show it.
TEST_F(AdsTest, UpdateAdDataOnlyChangesTheSwitch) {
    ads->SetData(true, "", "");
    Settle();
    auto interstitial = ads->interstitial;
    int setData = Logged("Setting Ad Data");
    ads->UpdateAdData(false);
    EXPECT_FALSE(ads->allowLoad);
    ads->ShowAdMobInterstitials();
    Step(10);
    EXPECT_EQ(ads->interstitial, interstitial);
    EXPECT_EQ(net->page(), nullptr);
    EXPECT_EQ(Logged("Setting Ad Data"), setData);
    ads->UpdateAdData(true);
    ads->ShowAdMobInterstitials();
    Step();
    EXPECT_NE(net->page(), nullptr);
}

}  // namespace

namespace {

// Uses its own harness and the prefab instead of AddComponent, so the values under test are those
// stored in the template, among them _dontDestroyOnLoad.
TEST(AdMobAdsControllerTemplate, TheShippedTemplateMakesOneThatOutlivesItsScene) {
    testing_support::Harness h;
    GameObject* prefab = h.world().LoadTemplate("prefabs/AdMobAdsController");
    ASSERT_NE(prefab, nullptr);
    GameObject* go = h.world().Instantiate(prefab);
    h.Step();
    auto* ads = go->GetComponent<AdMobAdsController>();
    ASSERT_NE(ads, nullptr);
    EXPECT_TRUE(ads->_dontDestroyOnLoad);
    EXPECT_EQ(AdvertisingPort::current(), ads);
    EXPECT_TRUE(IsUnitIdForm(ads->AdId));
    EXPECT_TRUE(IsUnitIdForm(ads->RewardId));
    // A scene load destroys what belongs to the old scene; Instance() must still be the same
    // object afterwards, not one newly made.
    ASSERT_TRUE(h.Load("game"));
    h.Step();
    EXPECT_EQ(AdMobAdsController::Instance(), ads) << "kept across the scene load";
}

}  // namespace
