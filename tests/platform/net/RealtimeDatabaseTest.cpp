/*
 * Runs asynchronous database reads against local files, a badly behaved HTTP server and an HTTPS
 * server, and checks what their completions deliver. Start begins a read whose completion fills an
 * Outcome, and StepUntil then steps frames until the awaited results are in or the read bound
 * passes. Completions are handed over while frames are stepped, so a test has to step before it
 * looks at a result. An Outcome is written through a reference and must outlive its read.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "platform/net/LocalHttpServer.h"
#include "platform/net/RealtimeDatabase.h"
#include "support/Harness.h"

using eng::DatabaseReadResult;
using eng::RealtimeDatabase;
using testing_support::Harness;
using testing_support::LocalHttpServer;

namespace {

using Clock = std::chrono::steady_clock;
// Every read must end within this, whatever the server does.
constexpr auto kReadBound = std::chrono::seconds(5);

// An empty `result` means the completion has not run, which is not the same as a result that is
// faulted.
struct Outcome {
    std::optional<DatabaseReadResult> result;
    std::thread::id thread;
    long long frame = -1;
};

// The caller must hold on to the returned handle: dropping it cancels the read, and `out` then
// stays empty.
eng::DatabaseRead Start(RealtimeDatabase& db, const std::string& key, Outcome& out) {
    return db.GetValueAsync(key, [&out](const DatabaseReadResult& r) {
        out.result = r;
        out.thread = std::this_thread::get_id();
        out.frame = eng::Time::frameCount();
    });
}

// Steps headless frames (with a short pause, as a real frame would take) until `done` or the
// read bound; returns the frames stepped.
template <typename Done>
int StepUntil(Harness& h, Done done) {
    int frames = 0;
    // `done` is asked before the first step, so a condition that already holds costs no frame.
    // Running out of time is not reported, so callers must check the condition again afterwards.
    for (auto start = Clock::now(); !done() && Clock::now() - start < kReadBound; ++frames) {
        h.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return frames;
}

std::string ReadText(const std::string& path) {
    // Binary mode keeps line endings as they are, since the text is compared byte for byte with
    // what the database returns.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(RealtimeDatabaseTest, TheDefaultAddressIsTheContentsRemoteFolder) {
    Harness h;
    auto& db = h.world().service<RealtimeDatabase>();
    EXPECT_EQ(db.address().rfind("file:///", 0), 0u) << db.address();
    EXPECT_TRUE(db.UrlFor("AdSettings").ends_with("/remote/AdSettings.json")) << db.UrlFor("AdSettings");

    Outcome out;
    auto read = Start(db, "AdSettings", out);
    EXPECT_FALSE(out.result) << "the completion never runs inside the call";
    // The frame after the current one is the earliest on which the completion may run.
    long long firstFrame = h.world().clock().frameCount + 1;
    StepUntil(h, [&] { return out.result.has_value(); });
    ASSERT_TRUE(out.result);
    EXPECT_FALSE(out.result->faulted) << out.result->cause;
    EXPECT_EQ(out.result->snapshot.GetRawJsonValue(), ReadText(testing_support::SourceAssets() + "/remote/AdSettings.json"));
    EXPECT_EQ(out.result->snapshot.Key(), "AdSettings");
    EXPECT_EQ(out.thread, std::this_thread::get_id()) << "handed to the main thread";
    EXPECT_GE(out.frame, firstFrame);
    EXPECT_FALSE(read.pending());
    EXPECT_EQ(db.readsInFlight(), 0u) << "the worker is joined once it handed over";
}

TEST(RealtimeDatabaseTest, FileAddressesWithBlanksAndMissingFiles) {
    testing_support::TempDir dir;
    dir.Write("my settings/AdSettings.json", R"({"After_Game_Ad": 9})");
    Harness h;
    auto& db = h.world().service<RealtimeDatabase>();
    db.SetAddress("file://" + (dir.path() / "my settings").string());
    Outcome found, missing;
    auto a = Start(db, "AdSettings", found);
    auto b = Start(db, "Missing", missing);
    StepUntil(h, [&] { return found.result && missing.result; });
    ASSERT_TRUE(found.result && missing.result);
    EXPECT_FALSE(found.result->faulted) << found.result->cause;
    EXPECT_EQ(found.result->snapshot.GetRawJsonValue(), R"({"After_Game_Ad": 9})");
    EXPECT_TRUE(missing.result->faulted);
    EXPECT_NE(missing.result->cause.find("Missing.json"), std::string::npos) << missing.result->cause;
}

// Every answer of the test server at once: the reads run side by side, so the table costs
// one timeout, and the frames go on while the slow ones wait.
TEST(RealtimeDatabaseTest, EveryAnswerOfAServerEndsWithinTheBoundAndNeverBlocksAFrame) {
    // Declared before the harness, so the server is still up while the world and its reads are
    // torn down.
    LocalHttpServer server;
    struct Case {
        std::string address;
        bool faulted;
        std::string causeOrBody;  // a fragment of the cause, or the whole body
    };
    // The cap is 65536 bytes: deep-100000 sends 100000 opening and 100000 closing brackets, 200000
    // bytes, so its size stops it before its depth matters.
    const std::string tooLarge = "answer larger than 65536 bytes";
    const std::vector<Case> cases = {
        {server.Address("good"), false, LocalHttpServer::kGoodRecord},
        {server.Address("redirect-good"), false, LocalHttpServer::kGoodRecord},
        {server.Address("garbage"), false, "<html><body>Service Unavailable</body></html>"},
        {server.Address("empty"), false, ""},
        {server.Address("missing"), true, "HTTP status 404"},
        {server.Address("broken"), true, "HTTP status 500"},
        {server.Address("stall"), true, "timed out"},
        {server.Address("stall-midway"), true, "timed out"},
        {server.Address("big-10mb"), true, tooLarge},
        {server.Address("big-chunked"), true, tooLarge},
        {server.Address("deep-100000"), true, tooLarge},
        {server.Address("redirect-file"), true, "Protocol \"file\" not supported"},
        {server.Address("redirect-loop"), true, "Maximum (3) redirects followed"},
        {"http://127.0.0.1:" + std::to_string(LocalHttpServer::ClosedPort()) + "/closed", true, "Failed to connect"},
    };
    Harness h;
    auto& db = h.world().service<RealtimeDatabase>();
    // Sized once up front, because each completion holds a reference to its element and a growing
    // vector would move them.
    std::vector<Outcome> outs(cases.size());
    // Declared after `outs`, so if an assertion returns early the handles go first and cancel
    // their reads before the outcomes are destroyed.
    std::vector<eng::DatabaseRead> reads;
    for (size_t i = 0; i < cases.size(); ++i) {
        // A read keeps the address that was set when it started, so one service can serve the
        // whole table although the address changes while earlier reads are running.
        db.SetAddress(cases[i].address);
        reads.push_back(Start(db, "AdSettings", outs[i]));
    }
    auto start = Clock::now();
    int frames = StepUntil(h, [&] {
        for (auto& o : outs)
            if (!o.result) return false;
        return true;
    });
    EXPECT_LE(Clock::now() - start, kReadBound);
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const Outcome& o = outs[i];
        ASSERT_TRUE(o.result) << c.address << " never ended";
        EXPECT_EQ(o.result->faulted, c.faulted) << c.address << ": " << o.result->cause;
        if (c.faulted) {
            EXPECT_NE(o.result->cause.find(c.causeOrBody), std::string::npos) << c.address << ": " << o.result->cause;
            // The cause opens with the address that was asked for, even where the failure came
            // after a redirect.
            EXPECT_EQ(o.result->cause.rfind(c.address + "/AdSettings.json: ", 0), 0u) << o.result->cause;
        } else {
            EXPECT_EQ(o.result->snapshot.GetRawJsonValue(), c.causeOrBody) << c.address;
        }
    }
    // The stalled reads end by the total timeout; a frame that waited on one would leave
    // only a handful of frames in that time.
    EXPECT_GT(frames, 50);
}

TEST(RealtimeDatabaseTest, ACancelledReadNeverCompletesAndItsWorkerStops) {
    LocalHttpServer server;
    Harness h;
    auto& db = h.world().service<RealtimeDatabase>();
    db.SetAddress(server.Address("stall"));
    Outcome out;
    {
        auto read = Start(db, "AdSettings", out);
        h.Step(3);
        EXPECT_TRUE(read.pending());
    }  // dropped while the server stalls
    // The server is still stalling, so the worker has to end without getting an answer.
    StepUntil(h, [&] { return db.readsInFlight() == 0; });
    EXPECT_EQ(db.readsInFlight(), 0u);
    // A few more frames give a completion that was wrongly queued the chance to run and be
    // noticed.
    h.Step(3);
    EXPECT_FALSE(out.result) << "a cancelled read has no completion";
}

TEST(RealtimeDatabaseTest, AWorldDestroyedDuringAStalledReadTearsDownCleanly) {
    LocalHttpServer server;
    Outcome out;
    eng::DatabaseRead kept;  // outlives its world: its completion must still never run
    {
        // The harness leaves this scope with the read still stalled, so the world is destroyed in
        // the middle of a transfer, while the server, the outcome and the handle live on.
        Harness h;
        auto& db = h.world().service<RealtimeDatabase>();
        db.SetAddress(server.Address("stall"));
        kept = Start(db, "AdSettings", out);
        h.Step(3);
    }
    EXPECT_FALSE(out.result);
}

TEST(RealtimeDatabaseTest, UnsupportedAddressesAreRefusedWithoutATransfer) {
    // The entries cover unsupported schemes, a missing scheme, a missing host, a file path that is
    // not absolute and a control character.
    const std::vector<std::string> bad = {"",           "ftp://example.com/db", "gopher://example.com", "file://relative/dir",
                                          "http://",    "https:///db",          "example.com/db",       "https://example.com/\x01"};
    Harness h;
    auto& db = h.world().service<RealtimeDatabase>();
    for (const std::string& address : bad) {
        std::string why;
        EXPECT_FALSE(RealtimeDatabase::IsSupportedAddress(address, &why)) << address;
        EXPECT_NE(why.find("database address \"" + address + "\""), std::string::npos) << why;
    }
    for (std::string good : {"https://slingahoy-default-rtdb.example.com", "http://127.0.0.1:8080/x", "file:///opt/sling/remote"})
        EXPECT_TRUE(RealtimeDatabase::IsSupportedAddress(good)) << good;

    // Setting an unsupported address does not fail by itself; the refusal arrives through the
    // dependency check and as a faulted read.
    db.SetAddress("ftp://example.com/db");
    std::optional<eng::DependencyStatus> status;
    db.CheckDependencies([&](eng::DependencyStatus s) { status = s; });
    Outcome out;
    auto read = Start(db, "AdSettings", out);
    EXPECT_FALSE(status) << "the check completes on a later frame";
    // One frame is enough for both answers, because no transfer has to be waited for.
    h.Step();
    ASSERT_TRUE(status && out.result);
    EXPECT_EQ(*status, eng::DependencyStatus::UnavailableInvalid);
    EXPECT_TRUE(out.result->faulted);
    EXPECT_NE(out.result->cause.find("must begin with https://, http:// or file://"), std::string::npos);

    db.SetAddress("");  // back to the content folder
    // Without the reset, the assertion below would pass on the answer left from the first check.
    status.reset();
    db.CheckDependencies([&](eng::DependencyStatus s) { status = s; });
    h.Step();
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, eng::DependencyStatus::Available);
}

// TLS is verified: a server whose certificate no authority signed is refused.
TEST(RealtimeDatabaseTest, AnHttpsServerWithAnUntrustedCertificateIsRefused) {
    testing_support::TempDir dir;
    std::string key = (dir.path() / "key.pem").string(), cert = (dir.path() / "cert.pem").string();
    std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -addext "
                       "subjectAltName=IP:127.0.0.1 -keyout '" + key + "' -out '" + cert + "' >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0) GTEST_SKIP() << "openssl cannot make a test certificate here";
    httplib::SSLServer tls(cert.c_str(), key.c_str());
    ASSERT_TRUE(tls.is_valid());
    tls.Get("/db/AdSettings.json", [](const auto&, httplib::Response& res) {
        res.set_content(LocalHttpServer::kGoodRecord, "application/json");
    });
    int port = tls.bind_to_any_port("127.0.0.1");
    // listen_after_bind blocks until the server is stopped, so it needs a thread of its own.
    std::thread serving([&] { tls.listen_after_bind(); });
    while (!tls.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    Harness h;
    auto& db = h.world().service<RealtimeDatabase>();
    db.SetAddress("https://127.0.0.1:" + std::to_string(port) + "/db");
    Outcome out;
    auto read = Start(db, "AdSettings", out);
    StepUntil(h, [&] { return out.result.has_value(); });
    // Stop and join come before the assertions: a failing ASSERT returns at once, and destroying a
    // thread that is still joinable ends the whole program.
    tls.stop();
    serving.join();
    ASSERT_TRUE(out.result);
    EXPECT_TRUE(out.result->faulted);
    // Asking for the word "certificate" keeps an unrelated failure, such as a refused connection,
    // from passing as a refusal.
    EXPECT_NE(out.result->cause.find("certificate"), std::string::npos) << out.result->cause;
}

}  // namespace
