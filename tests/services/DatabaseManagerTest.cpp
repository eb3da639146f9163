/*
 * Checks how remote settings travel from a database read to the game manager and the advertising
 * controller. The manager checks its dependency, starts a read, and on the main thread applies
 * either the parsed record or, if the read fails, fixed defaults; a failed dependency check
 * applies neither. The tests feed it from a local HTTP server, the shipped file or a direct call
 * to SetData, and inspect a recording fake of the controller. Answers arrive in real time, so
 * frames are stepped with short sleeps up to a fixed bound.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "core/GameManager.h"
#include "platform/SceneManager.h"
#include "platform/net/LocalHttpServer.h"
#include "platform/net/RealtimeDatabase.h"
#include "services/DatabaseManager.h"
#include "support/FakeAds.h"
#include "support/Harness.h"

using testing_support::Harness;
using testing_support::LocalHttpServer;

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kReadBound = std::chrono::seconds(5);

// Also remembers the thread the settings arrived on.
struct RecordingAds : testing_support::FakeAds {
    std::thread::id thread;
    void SetData(bool a, const std::string& i, const std::string& r) override {
        // Runs on the caller's thread, so the id kept here shows whether the settings were applied
        // from the main thread or from another one.
        thread = std::this_thread::get_id();
        FakeAds::SetData(a, i, r);
    }
};

struct Applied {
    int maxGameCount;
    bool allowOnPlay;  // GameManager's copy and GetAllowOnPlay alike
    bool allow;
    std::string id, rewardId;
};
// Applied when a read fails or holds nothing usable: play goes on with advertisements allowed and
// an interval of 3, and the empty identifiers make the real controller fall back to its built-in
// ones.
const Applied kDefaults{3, true, true, "", ""};

struct DatabaseManagerTest : ::testing::Test {
    std::unique_ptr<Harness> h = std::make_unique<Harness>();
    RecordingAds ads;

    eng::RealtimeDatabase& database() { return h->world().service<eng::RealtimeDatabase>(); }
    DatabaseManager* Create(bool keep = false) {
        auto* go = h->world().CreateGameObject("Database");
        auto* dm = go->AddComponent<DatabaseManager>();
        dm->_dontDestroyOnLoad = keep;
        return dm;
    }
    /// A new world (the old one goes first: worlds nest) and a new controller.
    void Fresh(const std::string& content = {}) {
        h.reset();
        h = std::make_unique<Harness>(content);
        // A new value resets setDataCalls to 0, which ExpectApplied relies on when it demands
        // exactly one call per case.
        ads = RecordingAds();
        ads.SetCurrent(&ads);
    }
    /// Frames until `done`, or the read bound.
    template <typename Done>
    int StepUntil(Done done) {
        // Gives up silently at the bound and returns the frames stepped so far; callers notice a
        // timeout through the checks that follow. The sleep lets other threads get on in real
        // time, and a condition true from the start gives 0 frames.
        int frames = 0;
        for (auto start = Clock::now(); !done() && Clock::now() - start < kReadBound; ++frames) {
            h->Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return frames;
    }
    /// Frames until the settings reach the advertising controller, or the read bound.
    int StepUntilApplied() {
        return StepUntil([this] { return ads.setDataCalls > 0; });
    }
    void ExpectApplied(const DatabaseManager* dm, const Applied& want, const std::string& what) {
        SCOPED_TRACE(what);
        EXPECT_EQ(ads.setDataCalls, 1);
        EXPECT_EQ(GameManager::Instance()->maxGameCount, want.maxGameCount);
        EXPECT_EQ(GameManager::Instance()->AllowOnPlay, want.allowOnPlay);
        EXPECT_EQ(dm->GetAllowOnPlay(), want.allowOnPlay);
        EXPECT_EQ(ads.allow, want.allow);
        EXPECT_EQ(ads.id, want.id);
        EXPECT_EQ(ads.rewardId, want.rewardId);
    }
    void ExpectOneErrorNaming(const std::string& cause) {
        auto lines = h->log().lines();
        std::vector<std::string> errors;
        for (auto& l : lines)
            if (l.rfind("Database Error", 0) == 0) errors.push_back(l);
        if (cause.empty()) {
            // errors.front() is evaluated only when the expectation fails, and then there is an
            // element to read.
            EXPECT_TRUE(errors.empty()) << errors.front();
            return;
        }
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(cause), std::string::npos) << errors[0];
    }
};

// Depth 2 gives {"a":{"a":1}}. A loop builds it, so the helper itself needs no deep stack.
std::string NestedObjects(int depth) {
    std::string json;
    for (int i = 0; i < depth; ++i) json += R"({"a":)";
    return json + "1" + std::string(size_t(depth), '}');
}

// The record the server gives under good, and also the answer of stall once it is released.
const Applied kGood{5, false, true, "ca-app-pub-1/111", "ca-app-pub-1/222"};

TEST_F(DatabaseManagerTest, EveryAnswerOfAServerEndsWithTheRightSettingsWithinTheBound) {
    LocalHttpServer server;
    struct Case {
        std::string folder;
        Applied want;
        std::string cause;  // a fragment of the one error line; empty: no error
    };
    // The size limit is met before the depth limit: 100000 levels need at least 200000 bytes and
    // exceed 65536, while 30000 levels can fit in about 60000 bytes and so reach the depth check.
    const std::vector<Case> cases = {
        {"good", kGood, ""},
        {"missing", kDefaults, "HTTP status 404"},
        {"broken", kDefaults, "HTTP status 500"},
        {"stall", kDefaults, "timed out"},
        {"garbage", kDefaults, "garbage/AdSettings.json: is not JSON"},
        {"big-10mb", kDefaults, "answer larger than 65536 bytes"},
        {"deep-100000", kDefaults, "answer larger than 65536 bytes"},
        {"deep-30000", kDefaults, "deep-30000/AdSettings.json: nested deeper than 64 levels"},
        {"wrong-types", kDefaults, "member \"After_Game_Ad\" must be an integer, found string"},
        {"wrong-id-type", kDefaults, "member \"Interstitial_Id\" must be a string, found number"},
        {"empty", kDefaults, "empty/AdSettings.json: holds no value"},
        {"null", kDefaults, "null/AdSettings.json: holds no value"},
        {"closed", kDefaults, "Failed to connect"},
    };
    const std::string closed = "http://127.0.0.1:" + std::to_string(LocalHttpServer::ClosedPort()) + "/closed";
    for (const Case& c : cases) {
        Fresh();
        database().SetAddress(c.folder == "closed" ? closed : server.Address(c.folder));
        DatabaseManager* dm = Create();
        auto start = Clock::now();
        int frames = StepUntilApplied();
        EXPECT_LE(Clock::now() - start, kReadBound) << c.folder;
        ExpectApplied(dm, c.want, c.folder);
        ExpectOneErrorNaming(c.cause);
        EXPECT_EQ(dm->data.has_value(), c.cause.empty()) << c.folder;
        // The dependency check passes even where the read fails; the two failures are kept apart,
        // and only a failed read leads to the defaults.
        EXPECT_EQ(dm->dependencyStatus, eng::DependencyStatus::Available);
        EXPECT_EQ(ads.thread, std::this_thread::get_id()) << c.folder << ": settings applied off the main thread";
        EXPECT_GE(frames, 2) << c.folder << ": the read never completes inside the frame that starts it";
        // The stalled read ends by timing out inside the bound. More than 50 frames by then shows
        // that the wait did not block the main thread.
        if (c.folder == "stall") EXPECT_GT(frames, 50) << "frames went on while the server stalled";
    }
}

TEST_F(DatabaseManagerTest, AFreshInstallReadsTheShippedFileRecord) {
    DatabaseManager* dm = Create();
    StepUntilApplied();
    ExpectOneErrorNaming("");
    ASSERT_TRUE(dm->data.has_value()) << "the record comes from assets/remote, not from the defaults";
    // The expectation is derived from the record itself, with a switch on only at 1, so the
    // shipped values can change without touching this comparison.
    ExpectApplied(dm, {dm->data->After_Game_Ad, dm->data->Allow_On_Play == 1, dm->data->Allow_Ads == 1,
                       dm->data->Interstitial_Id, dm->data->RewardedAd},
                  "shipped record");
    EXPECT_GT(dm->data->After_Game_Ad, 0) << "a shipped interval of 0 would show an interstitial after every play";
}

TEST_F(DatabaseManagerTest, RecordsAndDefaultsApplyAsTheSettingsSay) {
    struct Case {
        const char* json;  // null: a faulted read
        Applied want;
    };
    // A switch is on at exactly 1, so 0 and 2 both mean off. An absent After_Game_Ad yields 0, not
    // 3, because the defaults replace a failed read as a whole and do not fill in single members.
    const Case cases[] = {
        {R"({"After_Game_Ad": 2, "Allow_Ads": 1, "Allow_On_Play": 0, "Interstitial_Id": "", "RewardedAd": ""})",
         {2, false, true, "", ""}},
        {nullptr, kDefaults},
        {R"({"After_Game_Ad": 4, "Allow_Ads": 2, "Allow_On_Play": 1})", {4, true, false, "", ""}},  // only 1 allows
        {R"({"After_Game_Ad": 4, "Allow_Ads": 0, "Allow_On_Play": 2})", {4, false, false, "", ""}},
        {R"({})", {0, false, false, "", ""}},  // missing members read as zero
        {R"({"Allow_Ads": 1, "Interstitial_Id": "a/1", "RewardedAd": "a/2", "Interstitial_Id_IOS": "i/1",
             "RewardedAd_IOS": "i/2", "Unknown": [1, 2]})",
         {0, false, true, "a/1", "a/2"}},  // the Android pair; other members are ignored
    };
    for (const Case& c : cases) {
        Fresh();
        DatabaseManager* dm = Create();
        // SetData is called directly and no frame runs after Create, so the manager's own read
        // cannot add a second call.
        if (c.json) {
            eng::DataSnapshot snapshot("AdSettings", c.json, "test");
            dm->SetData(&snapshot);
        } else {
            dm->SetData(nullptr);
        }
        ExpectApplied(dm, c.want, c.json ? c.json : "faulted read");
        EXPECT_EQ(dm->data.has_value(), c.json != nullptr);
    }
}

TEST_F(DatabaseManagerTest, BeforeAndDuringTheReadPlayMayShowAnAdButTheControllerHasNoSettings) {
    LocalHttpServer server;
    // Remembered before the manager exists, to show that a pending read leaves the game's own
    // interval alone.
    int createdWith = GameManager::Instance()->maxGameCount;
    database().SetAddress(server.Address("stall"));
    DatabaseManager* dm = Create();
    EXPECT_TRUE(dm->GetAllowOnPlay());
    h->Step(10);
    EXPECT_EQ(database().readsInFlight(), 1u);
    EXPECT_TRUE(dm->GetAllowOnPlay());
    EXPECT_EQ(ads.setDataCalls, 0);
    EXPECT_FALSE(ads.allow) << "interstitials stay disallowed until the settings are applied";
    EXPECT_EQ(GameManager::Instance()->maxGameCount, createdWith);
    server.Release();
    StepUntilApplied();
    ExpectApplied(dm, kGood, "released");
}

TEST_F(DatabaseManagerTest, AFailedDependencyCheckIsLoggedAndAppliesNothing) {
    database().SetAddress("ftp://example.com/db");
    DatabaseManager* dm = Create();
    h->Step(5);
    EXPECT_EQ(dm->dependencyStatus, eng::DependencyStatus::UnavailableInvalid);
    EXPECT_EQ(h->log().errors(),
              std::vector<std::string>{"Could not resolve all database dependencies: UnavailableInvalid"});
    // Unlike a failed read, this applies no defaults either: no read is pending and the controller
    // stays without settings.
    EXPECT_EQ(ads.setDataCalls, 0);
    EXPECT_EQ(database().readsInFlight(), 0u);
}

TEST_F(DatabaseManagerTest, ASceneChangeDuringTheReadNeverTouchesTheLostManager) {
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "kept across scenes" : "dies with its scene");
        LocalHttpServer server;
        testing_support::TempDir content;
        content.Write("scenes/A.json", std::string(R"({"objects": [{"name": "Database", "components": [)") +
                                           R"({"type": "DatabaseManager", "_dontDestroyOnLoad": )" +
                                           (keep ? "true" : "false") + "}]}]}");
        content.Write("scenes/B.json", R"({"objects": []})");
        Fresh(content.str());
        database().SetAddress(server.Address("stall"));
        ASSERT_TRUE(h->Load("A")) << h->world().fatalMessage();
        // The test does not fix the frame in which the read starts, so up to 20 are stepped; the
        // scene change must come while exactly one read is pending.
        for (int i = 0; i < 20 && database().readsInFlight() == 0; ++i) h->Step();
        ASSERT_EQ(database().readsInFlight(), 1u);
        h->world().scenes().LoadScene("B");
        h->Step();
        EXPECT_EQ(h->world().FindObjectOfType<DatabaseManager>() != nullptr, keep);
        server.Release();  // the answer now arrives at once
        StepUntil([this] { return database().readsInFlight() == 0; });
        // The read must finish and be counted down even when its manager is gone. Three more
        // frames give a leftover callback the chance to run and show itself as an extra SetData
        // call.
        h->Step(3);
        EXPECT_EQ(database().readsInFlight(), 0u);
        EXPECT_EQ(ads.setDataCalls, keep ? 1 : 0);
        if (keep) EXPECT_EQ(GameManager::Instance()->maxGameCount, kGood.maxGameCount);
    }
}

// Causes are compared in full here, not as fragments. The type checks also cover the iOS members,
// though it is the Android pair that gets applied.
TEST(DatabaseManagerParse, WrongMembersAreNamedAndDeepJsonIsRefusedWithoutRecursion) {
    struct Case {
        std::string json;
        std::string cause;
    };
    // The range is that of a 32-bit int: 4294967296 is 2 to the 32nd and would become 0 if merely
    // truncated, and -2147483649 is one below the minimum. The limit of 64 levels counts the outer
    // object, so Nested(64) inside one makes 65 and is refused.
    const std::vector<Case> cases = {
        {R"({"After_Game_Ad": 2.5})", "member \"After_Game_Ad\" must be an integer, found a number with a fraction"},
        {R"({"Allow_Ads": true})", "member \"Allow_Ads\" must be an integer, found boolean"},
        {R"({"Allow_On_Play": null})", "member \"Allow_On_Play\" must be an integer, found null"},
        {R"({"After_Game_Ad": 4294967296})", "member \"After_Game_Ad\" is out of range: 4294967296"},
        {R"({"After_Game_Ad": -2147483649})", "member \"After_Game_Ad\" is out of range: -2147483649"},
        {R"({"RewardedAd": ["x"]})", "member \"RewardedAd\" must be a string, found array"},
        {R"({"Interstitial_Id_IOS": {}})", "member \"Interstitial_Id_IOS\" must be a string, found object"},
        {R"([1, 2])", "must be a JSON object, found array"},
        {R"("AdSettings")", "must be a JSON object, found string"},
        {R"({"After_Game_Ad": 2)", "is not JSON"},
        {" \n\t", "holds no value"},
        {"null", "holds no value"},
        {testing_support::Nested(100000), "nested deeper than 64 levels"},
        {NestedObjects(100000), "nested deeper than 64 levels"},
        {R"({"x": )" + testing_support::Nested(64) + "}", "nested deeper than 64 levels"},
    };
    for (const Case& c : cases) {
        std::string cause;
        EXPECT_FALSE(DatabaseManager::Parse(c.json, cause)) << c.json.substr(0, 80);
        EXPECT_EQ(cause, c.cause) << c.json.substr(0, 80);
    }
    std::string cause;
    // One object plus Nested(63) makes exactly 64 levels, the deepest accepted; the unknown member
    // x is ignored as a setting but counts towards the depth. The interval of -1 is read as it
    // stands, since Parse does not reject negative values.
    auto deepest = DatabaseManager::Parse(R"({"After_Game_Ad": -1, "x": )" + testing_support::Nested(63) + "}", cause);
    ASSERT_TRUE(deepest) << "64 levels are read: " << cause;
    EXPECT_EQ(deepest->After_Game_Ad, -1);
}

}  // namespace
