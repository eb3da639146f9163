/*
 * Checks the test advertising network from its option text and settings file, through loads, to
 * the pages it puts on screen. Parsing is table-driven, with each bad input paired to a fragment
 * its message must contain. The load and page tests share fixtures layered on one world: the
 * network is fetched from it as a service and given settings, then handlers are attached, then the
 * load starts. Results reach the handlers only while frames are stepped, so tests alternate
 * between acting and stepping. Page tests also keep a log of events in the order raised and count
 * presses that get through to a game button below.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/ads/AdSettings.h"
#include "platform/ads/AdTestSupport.h"
#include "platform/ads/MobileAds.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/UiFixture.h"

using namespace eng;
using namespace eng::ads;
using testing_support::CenterOf;
using testing_support::QuickNetwork;
using testing_support::StepRealUntil;

namespace {

// Well formed, so a load that fails with it fails because of the settings and not the unit id.
constexpr const char* kUnit = "ca-app-pub-0000000000000000/4444444444";

// ---- the option text -------------------------------------------------------------------------

struct OptionCase {
    const char* text;
    const char* error;  // fragment of the error; null when the text is good
    TestNetworkSettings expect;  // the defaults with the text applied
};

// GoogleTest finds this overload by argument type when it prints a parameter; without it a failing
// case would show up as raw bytes.
void PrintTo(const OptionCase& c, std::ostream* os) { *os << "'" << c.text << "'"; }

// Builds an expected result on top of the defaults, so a setting without a parameter here, such as
// the font, keeps its default value.
TestNetworkSettings With(float fill, float delay, float failShow, float countdown, bool offline = false) {
    TestNetworkSettings s;
    s.fill = fill;
    s.delay = delay;
    s.failShow = failShow;
    s.countdown = countdown;
    s.offline = offline;
    return s;
}

class AdOptionText : public ::testing::TestWithParam<OptionCase> {};

TEST_P(AdOptionText, ParsesOrNamesTheBadEntry) {
    const OptionCase& c = GetParam();
    TestNetworkOverrides o;
    o.delay = 42;  // a failed parse leaves what was there
    std::string error = ParseTestNetworkOptions(c.text, o);
    if (c.error) {
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // An override that the failed parse had emptied reads as 0 here, so clearing the field
        // fails the check just as changing it would.
        EXPECT_EQ(o.delay.value_or(0), 42);
        return;
    }
    ASSERT_EQ(error, "");
    TestNetworkSettings s;
    o.ApplyTo(s);
    EXPECT_FLOAT_EQ(s.fill, c.expect.fill);
    // Also shows that a good text replaces the overrides whole: "countdown=12,fill=0" names no
    // delay and expects the default one, so the 42 set before the parse must be gone.
    EXPECT_FLOAT_EQ(s.delay, c.expect.delay);
    EXPECT_FLOAT_EQ(s.failShow, c.expect.failShow);
    EXPECT_FLOAT_EQ(s.countdown, c.expect.countdown);
    EXPECT_EQ(s.offline, c.expect.offline);
}

// The rows take the settings their text leaves out from here, so they follow a change of the
// defaults instead of repeating its numbers.
const TestNetworkSettings kDefaults;

// The good rows include both ends that matter: fill may be 0, and an empty text overrides nothing.
// The word "off" sets offline and also brings fill to 0, but it has to stand alone: in
// "off,fill=1" it is refused as an entry that is not name=value. A countdown of 0 is an error
// although a fill of 0 is not.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdOptionText,
    ::testing::Values(
        OptionCase{"fill=0.8,delay=1.5,fail-show=0.1,countdown=5", nullptr, With(0.8f, 1.5f, 0.1f, 5)},
        OptionCase{"countdown=12,fill=0", nullptr, With(0, kDefaults.delay, kDefaults.failShow, 12)},
        OptionCase{"", nullptr, kDefaults},
        OptionCase{"off", nullptr, With(0, kDefaults.delay, kDefaults.failShow, kDefaults.countdown, true)},
        OptionCase{"fill=1.5", "fill", {}}, OptionCase{"fill=abc", "fill", {}},
        OptionCase{"delay=-1", "delay", {}}, OptionCase{"countdown=0", "countdown", {}},
        OptionCase{"fail-show=2", "fail-show", {}}, OptionCase{"speed=2", "unknown setting 'speed'", {}},
        OptionCase{"fill", "name=value", {}}, OptionCase{"off,fill=1", "name=value", {}}));

// ---- the settings file ---------------------------------------------------------------------

struct FileCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    // Null writes no file at all, which is how the missing-file case is made.
    const char* json;
    // Compared by position: fragment i must be in problem i, and the two counts must be equal, so
    // the order of the entries matters.
    std::vector<const char*> problems;  // fragments, each in some problem line
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

class AdSettingsFile : public ::testing::TestWithParam<FileCase> {};

TEST_P(AdSettingsFile, NamesTheFileAndTheField) {
    const FileCase& c = GetParam();
    testing_support::TempDir dir;
    if (c.json) dir.Write("settings/ads.json", c.json);
    AdSettings s;
    std::vector<std::string> problems = LoadAdSettings(dir.str(), s);
    // Has to stop the test on a mismatch, because the loop below indexes both lists with one
    // counter.
    ASSERT_EQ(problems.size(), c.problems.size()) << (problems.empty() ? "" : problems[0]);
    for (size_t i = 0; i < problems.size(); ++i) {
        EXPECT_NE(problems[i].find("settings/ads.json"), std::string::npos) << problems[i];
        EXPECT_NE(problems[i].find(c.problems[i]), std::string::npos) << problems[i];
    }
}

// A file that is absent or cannot be parsed gives a single problem naming the file. Field problems
// are collected instead of ending at the first: "OutOfRange" expects two, for fill and countdown,
// and none for its valid delay. "Good" gives one unit and one setting, so leaving fields out is no
// problem.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdSettingsFile,
    ::testing::Values(
        FileCase{"Missing", nullptr, {"settings/ads.json"}},
        FileCase{"NotJson", "{ fill: ", {"settings/ads.json"}},
        FileCase{"UnknownField", R"({"testNetwork": {"fil": 0.5}})", {"fil"}},
        FileCase{"WrongType", R"({"testNetwork": {"fill": "all"}})", {"fill"}},
        FileCase{"OutOfRange", R"({"testNetwork": {"fill": 2, "countdown": -1, "delay": 0.5}})",
                 {"testNetwork.fill", "testNetwork.countdown"}},
        FileCase{"BadUnit", R"({"units": {"android": {"rewarded": "ca-app-pub-123/45"}}})",
                 {"units.android.rewarded"}},
        FileCase{"Good", R"({"units": {"apple": {"interstitial": "ca-app-pub-0000000000000000/1111111111"}},
                             "testNetwork": {"fill": 0.25}})",
                 {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A bad value costs only its own field. Fill 7 is reported and the default stays, while the delay
// next to it and the units section after it are still read.
TEST(AdSettingsFile, KeepsGoodFieldsBesideABadOne) {
    testing_support::TempDir dir;
    dir.Write("settings/ads.json", R"({"testNetwork": {"fill": 7, "delay": 0.25},
        "units": {"android": {"interstitial": "ca-app-pub-0000000000000000/3333333333"}}})");
    AdSettings s;
    EXPECT_EQ(LoadAdSettings(dir.str(), s).size(), 1u);
    // Compared with a freshly made settings object, so the check holds whatever the default fill
    // is.
    EXPECT_FLOAT_EQ(s.testNetwork.fill, TestNetworkSettings{}.fill);
    EXPECT_FLOAT_EQ(s.testNetwork.delay, 0.25f);
    EXPECT_EQ(s.units.android.interstitial, "ca-app-pub-0000000000000000/3333333333");
}

TEST(AdSettingsFile, TheShippedFileIsClean) {
    AdSettings s;
    EXPECT_EQ(LoadAdSettings(testing_support::SourceAssets(), s), std::vector<std::string>{});
    // Leaving out a unit id is not reported as a problem, so an empty problem list does not prove
    // that all four are there; each is checked for its form as well.
    for (const std::string* id : {&s.units.apple.interstitial, &s.units.apple.rewarded,
                                  &s.units.android.interstitial, &s.units.android.rewarded})
        EXPECT_TRUE(IsUnitIdForm(*id)) << *id;
}

TEST(AdConfigure, OverridesTheFileForNewNetworksUntilCleared) {
    // Declared before the harnesses, so it is destroyed after them, and it also runs when an
    // ASSERT returns early.
    struct ClearAtEnd {
        ~ClearAtEnd() { Configure(""); }
    } clear;  // the setting is process-wide: a failed check must not leave it to later tests
    ASSERT_EQ(Configure("fill=0.3,countdown=9"), "");
    {
        // Made after Configure, so its network starts with the text's values laid over the file's.
        // The block ends this world before the text is cleared, and the second harness then shows
        // what a new network gets without overrides.
        testing_support::Harness h;
        auto& n = h.world().service<TestAdNetwork>();
        EXPECT_FLOAT_EQ(n.settings().fill, 0.3f);
        EXPECT_FLOAT_EQ(n.settings().countdown, 9);
        EXPECT_FLOAT_EQ(n.settings().delay, 1.5f) << "the file's value where the text says nothing";
        EXPECT_NE(Configure("fill=3"), "");
        EXPECT_FLOAT_EQ(n.settings().fill, 0.3f) << "a rejected text changes nothing";
        ASSERT_EQ(Configure("off"), "");
        EXPECT_TRUE(n.settings().offline) << "the running network follows";
    }
    ASSERT_EQ(Configure(""), "");
    testing_support::Harness h;
    EXPECT_FALSE(h.world().service<TestAdNetwork>().settings().offline);
    EXPECT_FLOAT_EQ(h.world().service<TestAdNetwork>().settings().fill, 1);
}

// ---- loads -----------------------------------------------------------------------------------

struct NetworkTest : testing_support::UiFixture {
    // Sets up the network of the fixture's world and returns it. The default argument is built
    // anew for each call, so a test can change its own copy without affecting others.
    TestAdNetwork& Net(TestNetworkSettings s = QuickNetwork()) { return testing_support::UseNetwork(world(), s); }
};

// In a window the delay is wall time, waited out on the worker.
TEST_F(NetworkTest, ALoadWaitsOnTheWorkerAndCompletesOnTheMainThread) {
    // Chooses the wall clock for the delay; the next test leaves the world headless and gets the
    // world's time instead.
    world().SetHeadless(false);
    TestNetworkSettings s = QuickNetwork();
    s.delay = 0.2f;
    TestAdNetwork& n = Net(s);
    auto ad = n.CreateRewardedAd(kUnit);
    std::vector<std::thread::id> handlerThreads;
    ad->OnAdLoaded += Delegate<RewardedAd&>(this, 1, [&](RewardedAd&) { handlerThreads.push_back(std::this_thread::get_id()); });
    ad->LoadAd({});
    Step();
    EXPECT_FALSE(ad->IsLoaded()) << "not before the delay";
    EXPECT_EQ(n.loadsOnWorker(), 1);
    // Past the delay but without a frame: the result waits for the main thread.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Sleeps without stepping, so only the worker can make progress. The five-second limit turns a
    // stuck worker into a failed check instead of a hang.
    while (n.loadsOnWorker() > 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(n.loadsOnWorker(), 0);
    EXPECT_FALSE(ad->IsLoaded());
    EXPECT_TRUE(handlerThreads.empty());
    // One frame is enough to hand over a finished load and raise its event on the thread that
    // steps the world.
    Step();
    EXPECT_TRUE(ad->IsLoaded());
    ASSERT_EQ(handlerThreads.size(), 1u);
    EXPECT_EQ(handlerThreads[0], std::this_thread::get_id());
    // A default thread id stands for no thread, so this proves that a worker was really started.
    EXPECT_NE(n.workerThreadId(), std::thread::id{});
    EXPECT_NE(n.workerThreadId(), std::this_thread::get_id());
}

// Headless runs step a fixed frame time, often far faster than the clock on the wall: there the
// delay is the world's real time, so a run plays the same on a fast and a loaded machine.
TEST_F(NetworkTest, HeadlessTheDelayCountsInTheWorldsRealTime) {
    TestNetworkSettings s = QuickNetwork();
    s.delay = 0.5f;
    TestAdNetwork& n = Net(s);
    auto ad = n.CreateRewardedAd(kUnit);
    std::vector<std::thread::id> handlerThreads;
    ad->OnAdLoaded += Delegate<RewardedAd&>(this, 1, [&](RewardedAd&) { handlerThreads.push_back(std::this_thread::get_id()); });
    // Taken before the load starts, so the elapsed time below covers the whole delay.
    double start = world().clock().unscaledTime;
    ad->LoadAd({});
    // However long the machine takes, the load lands on the frame that passes half a second.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    // Stops about a frame and a half short of the delay, at 0.475 s. At 60 frames a second, 28
    // frames make 0.467 s, so a 29th runs and must still find the load pending at 0.483 s.
    while (world().clock().unscaledTime - start < 0.5 - 1.5 / 60) {
        Step();
        ASSERT_FALSE(ad->IsLoaded()) << "at " << world().clock().unscaledTime - start << " s";
    }
    // Frame 30 reaches 0.5 s; the two spare frames leave room for rounding in the summed time and
    // for the handover from the worker.
    for (int i = 0; i < 3 && !ad->IsLoaded(); ++i) Step();
    EXPECT_TRUE(ad->IsLoaded());
    ASSERT_EQ(handlerThreads.size(), 1u);
    EXPECT_EQ(handlerThreads[0], std::this_thread::get_id());
    EXPECT_NE(n.workerThreadId(), std::thread::id{}) << "still handed over from the worker";
}

struct LoadCase {
    const char* name;
    float fill;
    bool offline;
    const char* unit;
    const char* failure;  // fragment of the failure message; null: every load fills
};

void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

struct LoadOutcome : NetworkTest, ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadOutcome, EveryLoadEndsAsTheSettingsSay) {
    const LoadCase& c = GetParam();
    TestNetworkSettings s = QuickNetwork();
    s.fill = c.fill;
    s.offline = c.offline;
    TestAdNetwork& n = Net(s);
    // Keeps every advertisement alive past its loop turn, while its load is pending and for the
    // checks at the end.
    std::vector<std::shared_ptr<InterstitialAd>> ads;
    int loaded = 0, failed = 0;
    std::vector<std::string> messages;
    for (int i = 0; i < 12; ++i) {
        auto ad = n.CreateInterstitialAd(c.unit);
        ad->OnAdLoaded += Delegate<InterstitialAd&>(this, 1, [&](InterstitialAd&) { ++loaded; });
        ad->OnAdFailedToLoad += Delegate<InterstitialAd&, const AdErrorEventArgs&>(
            this, 2, [&](InterstitialAd&, const AdErrorEventArgs& e) {
                ++failed;
                messages.push_back(e.Message);
            });
        ad->LoadAd({});
        ads.push_back(ad);
    }
    ASSERT_TRUE(StepRealUntil(world(), [&] { return loaded + failed == 12; }));
    // The wait ends as soon as twelve outcomes are in; these extra frames give a second event for
    // the same load the chance to push the sum past twelve.
    Step(3);
    EXPECT_EQ(loaded + failed, 12) << "one outcome per load";
    if (!c.failure) {
        EXPECT_EQ(loaded, 12);
        return;
    }
    EXPECT_EQ(loaded, 0);
    for (auto& ad : ads) EXPECT_FALSE(ad->IsLoaded());
    for (auto& m : messages) EXPECT_NE(m.find(c.failure), std::string::npos) << m;
}

// The last three rows keep fill at 1, so their failures can't come from the fill chance: being
// offline or having a bad unit id decides before it.
INSTANTIATE_TEST_SUITE_P(Cases, LoadOutcome,
                         ::testing::Values(LoadCase{"FillOne", 1, false, kUnit, nullptr},
                                           LoadCase{"FillZero", 0, false, kUnit, "No fill"},
                                           LoadCase{"Off", 1, true, kUnit, "no connection"},
                                           LoadCase{"EmptyUnit", 1, false, "", "empty"},
                                           LoadCase{"MalformedUnit", 1, false, "banner-7", "not an advertisement unit"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Uses a fresh world for each call and seeds it before the first decision, so the sequence depends
// on the seed alone. Asking for the decisions directly needs no advertisements, frames or waiting.
std::vector<bool> FillSequence(uint64_t seed) {
    testing_support::Harness h;
    h.world().random().Seed(seed);
    TestNetworkSettings s = QuickNetwork();
    s.fill = 0.5f;
    TestAdNetwork& n = testing_support::UseNetwork(h.world(), s);
    std::vector<bool> out;
    for (int i = 0; i < 16; ++i) out.push_back(n.DecideLoad(kUnit).filled);
    return out;
}

TEST(TestAdNetworkRandom, PartialFillFollowsTheWorldsSeed) {
    std::vector<bool> a = FillSequence(7), b = FillSequence(7), c = FillSequence(8);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // Equal sequences alone would also pass if every load filled or none did; a count strictly
    // between 0 and 16 shows that the half fill really mixes. With a fixed seed the count does not
    // vary between runs.
    int filled = int(std::count(a.begin(), a.end(), true));
    EXPECT_GT(filled, 0);
    EXPECT_LT(filled, 16);
}

// ---- pages -----------------------------------------------------------------------------------

struct PageTest : NetworkTest {
    // Event names in the order raised; comparing the whole list catches missing, repeated and
    // misplaced events at once.
    std::vector<std::string> events;
    int gameClicks = 0;

    void SetUp() override {
        // A game button under the whole screen: a press that reaches the game is counted.
        GameObject* canvas = MakeCanvas("Game", 10);
        GameObject* b = MakeRect(canvas, "Everything", {0, 0}, {1, 1}, {}, {0, 0});
        b->AddComponent<Image>();
        b->AddComponent<Button>()->onClick.AddListener([this] { ++gameClicks; });
    }

    // Returns a rewarded advertisement that is ready to show, with its later events going to the
    // log. The handlers capture only the fixture, so they stay valid after this returns. The load
    // is checked with EXPECT because GoogleTest's ASSERT macros can't be used in a function that
    // returns a value.
    std::shared_ptr<RewardedAd> LoadedRewarded(TestAdNetwork& n) {
        auto ad = n.CreateRewardedAd(kUnit);
        ad->OnAdOpening += Delegate<RewardedAd&>(this, 1, [this](RewardedAd&) { events.push_back("opening"); });
        ad->OnAdFailedToShow += Delegate<RewardedAd&, const AdErrorEventArgs&>(
            this, 2, [this](RewardedAd&, const AdErrorEventArgs&) { events.push_back("failed to show"); });
        ad->OnUserEarnedReward += Delegate<RewardedAd&, const Reward&>(this, 3, [this](RewardedAd&, const Reward& r) {
            events.push_back("reward " + std::to_string(int(r.Amount)) + " " + r.Type);
        });
        ad->OnAdClosed += Delegate<RewardedAd&>(this, 4, [this](RewardedAd&) { events.push_back("closed"); });
        ad->LoadAd({});
        EXPECT_TRUE(StepRealUntil(world(), [&] { return ad->IsLoaded(); }));
        return ad;
    }
};

TEST_F(PageTest, CountdownPaysOnlyAtItsEndInRealTime) {
    TestAdNetwork& n = Net();  // a 2-second countdown
    auto ad = LoadedRewarded(n);
    // Were the countdown in game time, 2 seconds would take 8 real ones, or 480 frames, and the
    // payment expected after 124 would not have come.
    Time::SetTimeScale(0.25f);  // a slowed game does not stretch the advertisement
    ad->Show();
    EXPECT_FALSE(ad->IsLoaded()) << "a shown advertisement is used up";
    ASSERT_NE(n.page(), nullptr);
    Step();
    EXPECT_EQ(events, std::vector<std::string>{"opening"});
    // 1.9 real seconds: nothing yet; the label counts down.
    for (int i = 0; i < 113; ++i) Step();
    EXPECT_EQ(events, std::vector<std::string>{"opening"});
    EXPECT_GT(n.page()->remaining(), 0);
    EXPECT_FALSE(n.page()->paid());
    // Brings the total to 124 frames, about 2.07 s, just past the countdown.
    for (int i = 0; i < 10; ++i) Step();
    EXPECT_TRUE(n.page()->paid());
    EXPECT_EQ(events, (std::vector<std::string>{"opening", "reward 10 coins"}));
    // Another full countdown's worth of frames, so a countdown that started over would pay a
    // second time.
    Step(120);
    EXPECT_EQ(events.size(), 2u) << "paid once, and the page waits to be closed";
    testing_support::PressClose(world(), n);
    Step();
    EXPECT_EQ(events, (std::vector<std::string>{"opening", "reward 10 coins", "closed"}));
    EXPECT_EQ(n.page(), nullptr);
    EXPECT_EQ(gameClicks, 0);
    Time::SetTimeScale(1);
}

TEST_F(PageTest, ClosedEarlyPaysNothingAndThePageTakesEveryPress) {
    TestAdNetwork& n = Net();
    auto ad = LoadedRewarded(n);
    ad->Show();
    // Half a second; with the taps and the press on the button, the page closes well before its 2
    // seconds are up.
    Step(30);
    ASSERT_NE(n.page(), nullptr);
    // Presses on the open page (away from its button) never reach the game below.
    testing_support::Tap(world(), {200, 200});
    testing_support::Tap(world(), {640, 360});
    EXPECT_EQ(gameClicks, 0);
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject());
    testing_support::PressClose(world(), n);
    Step(200);  // well past the countdown
    EXPECT_EQ(events, (std::vector<std::string>{"opening", "closed"}));
    EXPECT_EQ(n.page(), nullptr);
    // The same point that was swallowed above. Counting it now also proves that the game button
    // was there all along and that the page was what blocked it.
    testing_support::Tap(world(), {640, 360});
    EXPECT_EQ(gameClicks, 1) << "with the page gone, the game gets the pointer again";
}

TEST_F(PageTest, AFailedShowRaisesOnlyItsFailureAndUsesTheAdvertisementUp) {
    TestNetworkSettings s = QuickNetwork();
    // Affects showing only: the load inside LoadedRewarded still has to succeed.
    s.failShow = 1;
    TestAdNetwork& n = Net(s);
    auto ad = LoadedRewarded(n);
    ad->Show();
    // Runs past the 2-second countdown, so a late opening, reward or closing would turn up in the
    // log.
    Step(200);
    EXPECT_EQ(events, std::vector<std::string>{"failed to show"});
    EXPECT_EQ(n.page(), nullptr);
    EXPECT_FALSE(ad->IsLoaded()) << "showing again would reach nobody";
}

TEST_F(PageTest, InterstitialPageClosesThroughItsButton) {
    TestNetworkSettings s = QuickNetwork();
    s.font = "fonts/NotoSans-Bold.ttf";  // with labels, as the game ships it
    TestAdNetwork& n = Net(s);
    auto ad = n.CreateInterstitialAd(kUnit);
    int opened = 0, closed = 0;
    ad->OnAdOpening += Delegate<InterstitialAd&>(this, 1, [&](InterstitialAd&) { ++opened; });
    ad->OnAdClosed += Delegate<InterstitialAd&>(this, 2, [&](InterstitialAd&) { ++closed; });
    ad->LoadAd({});
    ASSERT_TRUE(StepRealUntil(world(), [&] { return ad->IsLoaded(); }));
    ad->Show();
    Step(60);
    ASSERT_NE(n.page(), nullptr);
    EXPECT_FALSE(n.page()->rewarded());
    // A font is set, and with one a rewarded page does have this label, so its absence comes from
    // the kind of page.
    EXPECT_EQ(n.page()->countdownText(), nullptr);
    testing_support::Tap(world(), {640, 360});
    EXPECT_EQ(closed, 0) << "only the button closes it";
    testing_support::PressClose(world(), n);
    Step();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(n.page(), nullptr);
    EXPECT_EQ(gameClicks, 0);
}

TEST_F(PageTest, RewardedPageShowsItsCountdown) {
    TestNetworkSettings s = QuickNetwork();
    s.font = "fonts/NotoSans-Bold.ttf";
    TestAdNetwork& n = Net(s);
    auto ad = LoadedRewarded(n);
    ad->Show();
    Step();
    ASSERT_NE(n.page(), nullptr);
    ASSERT_NE(n.page()->countdownText(), nullptr);
    // Whole seconds are rounded up: after one frame about 1.98 s remain and the label says 2.
    // After 71 frames about 0.82 s remain and it says 1; after 131 frames, near 2.18 s, the reward
    // has been earned.
    EXPECT_EQ(n.page()->countdownText()->text, "Reward in 2");
    Step(70);
    EXPECT_EQ(n.page()->countdownText()->text, "Reward in 1");
    Step(60);
    EXPECT_EQ(n.page()->countdownText()->text, "Reward earned: 10 coins");
}

TEST_F(PageTest, DestroyedAdvertisementsGoQuiet) {
    TestNetworkSettings s = QuickNetwork();
    s.delay = 0.05f;
    TestAdNetwork& n = Net(s);
    auto loading = n.CreateRewardedAd(kUnit);
    int loadedEvents = 0;
    loading->OnAdLoaded += Delegate<RewardedAd&>(this, 1, [&](RewardedAd&) { ++loadedEvents; });
    loading->LoadAd({});
    // Destroyed before any frame runs, so the load is still pending. The test keeps its pointer,
    // so the silence that follows comes from Destroy and not from the object being gone.
    loading->Destroy();
    // Waits out a load with the same delay that started later, which gives the destroyed one time
    // to report if it still could.
    auto shown = LoadedRewarded(n);
    shown->Show();
    Step(10);
    // Destroyed while its page is open and the countdown is running; the 200 frames after it would
    // have reached the payment.
    shown->Destroy();
    Step(200);
    EXPECT_EQ(loadedEvents, 0);
    EXPECT_FALSE(loading->IsLoaded());
    EXPECT_EQ(events, std::vector<std::string>{"opening"}) << "no reward and no closing after Destroy";
    EXPECT_EQ(n.page(), nullptr);
}

}  // namespace
