/*
 * Exercises coroutines, delayed calls by name and events inside a harness world whose frames are
 * stepped by hand. The Runner component writes a line to its log at each stage of a routine, and
 * the tests compare that log after a known number of steps. The fixture registers Runner's names
 * and creates a fresh one for each test. The event tests at the end build their own harness and
 * check what happens when handlers change the subscriber list or destroy a listener during a
 * raise.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Event.h"
#include "platform/World.h"
#include "support/Harness.h"

using namespace eng;

namespace {

struct Runner : Component {
    std::vector<std::string> log;
    // Unscaled clock time at which a waiting routine went on; -1 means it has not resumed yet.
    double resumedAt = -1;

    Routine WaitGame(float s) {
        log.push_back("begin");
        co_await WaitForSeconds(s);
        // Read from the unscaled clock although the wait itself runs on game time, so that a test
        // can measure how many real seconds the wait took.
        resumedAt = World::Current().clock().unscaledTime;
        log.push_back("end");
    }
    Routine WaitReal(float s) {
        co_await WaitForSecondsRealtime(s);
        resumedAt = World::Current().clock().unscaledTime;
        log.push_back("end");
    }
    Routine Frames() {
        log.push_back("f0:" + std::to_string(Time::frameCount()));
        co_await NextFrame();
        log.push_back("f1:" + std::to_string(Time::frameCount()));
        co_await EndOfFrame();
        log.push_back("eof:" + std::to_string(Time::frameCount()));
    }
    Routine Child() {
        log.push_back("child begin");
        co_await WaitForSeconds(0.5f);
        log.push_back("child end");
    }
    Routine Parent() {
        log.push_back("parent begin");
        co_await Child();
        log.push_back("parent after child");
    }
    Routine Forever() {
        for (;;) {
            log.push_back("tick");
            co_await NextFrame();
        }
    }
    // Adding 0.5 before the cut to int rounds to the nearest second, so a call that lands at 2.99
    // or 3.1 logs 3 and the test does not depend on the exact frame.
    void Ping() { log.push_back("ping at " + std::to_string(int(Time::time() + 0.5f))); }
};

struct CoroutineTest : ::testing::Test {
    testing_support::Harness h;
    Runner* r = nullptr;
    void SetUp() override {
        // Invoke("Ping") and StartCoroutine("Forever") find their targets by these strings, so a
        // routine or method that a test calls by name has to be registered here before the
        // component is used.
        RegisterComponent<Runner>("Runner").Method("Ping", &Runner::Ping).RoutineNamed("Forever", &Runner::Forever);
        r = h.world().CreateGameObject("runner")->AddComponent<Runner>();
        r->log.clear();
    }
};

// No frame is stepped here: StartCoroutine itself runs the body up to its first co_await.
TEST_F(CoroutineTest, FirstStepRunsInsideStart) {
    r->StartCoroutine(r->WaitGame(1));
    ASSERT_EQ(r->log.size(), 1u);
    EXPECT_EQ(r->log[0], "begin");
}

TEST_F(CoroutineTest, GameTimeWaitsFollowTheTimeScaleAndRealTimeWaitsDoNot) {
    // The wait is always one second. At scale 0.5 game time runs at half speed, so a game wait
    // lasts 1 / 0.5 = 2 real seconds, while the real-time wait still lasts 1.
    struct Case { float scale; bool real; double expectRealSeconds; };
    for (Case c : {Case{0.5f, false, 2.0}, Case{0.5f, true, 1.0}, Case{1.f, false, 1.0}, Case{2.f, false, 0.5}}) {
        Time::SetTimeScale(c.scale);
        r->resumedAt = -1;
        double start = h.world().clock().unscaledTime;
        r->StartCoroutine(c.real ? r->WaitReal(1) : r->WaitGame(1));
        h.StepUntil([&] { return r->resumedAt >= 0; }, 5.f, 0.05f);
        // Frames are 0.05 s long and a wait can end only on a frame, so the tolerance is one frame
        // and a little rounding. A routine that never resumed leaves -1 and fails here.
        EXPECT_NEAR(r->resumedAt - start, c.expectRealSeconds, 0.051) << "scale " << c.scale << (c.real ? " real" : " game");
    }
    Time::SetTimeScale(1);
}

TEST_F(CoroutineTest, NextFrameAndEndOfFrame) {
    struct Late : Component {
        std::vector<std::string>* log = nullptr;
        void LateUpdate() override { log->push_back("late"); }
    };
    // Late shares Runner's log, which makes the order of LateUpdate and the routine's steps
    // visible in one list.
    r->gameObject()->AddComponent<Late>()->log = &r->log;
    // One frame passes with Late in place and its lines are cleared, so the log compared below
    // holds just the measured frame.
    h.Step(1);
    r->log.clear();
    r->StartCoroutine(r->Frames());
    long long f = Time::frameCount();
    h.Step(1);
    // Resumed in the next frame after Update, and at that frame's end after LateUpdate.
    std::vector<std::string> expected = {"f0:" + std::to_string(f), "f1:" + std::to_string(f + 1), "late",
                                         "eof:" + std::to_string(f + 1)};
    EXPECT_EQ(r->log, expected);
}

TEST_F(CoroutineTest, AwaitingAnotherRoutineWaitsForItsEnd) {
    r->StartCoroutine(r->Parent());
    // The child's first step runs inside the same StartCoroutine call, without a frame between
    // parent and child.
    EXPECT_EQ(r->log, (std::vector<std::string>{"parent begin", "child begin"}));
    // 20 frames of 0.05 s make one second, well past the child's 0.5 s wait.
    h.Step(20, 0.05f);
    EXPECT_EQ(r->log.back(), "parent after child");
    EXPECT_EQ(r->RunningCoroutineCount(), 0);
}

TEST_F(CoroutineTest, DeactivationAndDestructionStopRoutinesButDisablingDoesNot) {
    r->StartCoroutine(r->Forever());
    h.Step(2);
    r->SetEnabled(false);
    h.Step(2);
    int ticks = int(std::count(r->log.begin(), r->log.end(), "tick"));
    // One tick on starting, two from the first two frames and two more while disabled make 5.
    EXPECT_EQ(ticks, 5) << "a disabled component's routines keep running";
    r->SetEnabled(true);
    r->gameObject()->SetActive(false);
    EXPECT_EQ(r->RunningCoroutineCount(), 0);
    h.Step(3);
    EXPECT_EQ(std::count(r->log.begin(), r->log.end(), "tick"), ticks);
    r->gameObject()->SetActive(true);
    r->StartCoroutine(r->Forever());
    // DestroyImmediate leaves r dangling, so from there on the test asks the Ref, which turns
    // false once its object is destroyed.
    Ref<Runner> ref = r;
    h.world().DestroyImmediate(r->gameObject());
    h.Step(2);
    EXPECT_FALSE(ref);
    EXPECT_EQ(h.world().coroutines().waitingCount(), 0u);
}

TEST_F(CoroutineTest, StartCoroutineOnAnInactiveObjectIsRefused) {
    r->gameObject()->SetActive(false);
    Coroutine c = r->StartCoroutine(r->Forever());
    EXPECT_FALSE(c);
    // The call r->Forever() makes the routine but does not run its body; the empty log shows that
    // the refusal comes before the first step.
    EXPECT_TRUE(r->log.empty());
    EXPECT_TRUE(h.log().Contains("couldn't be started"));
}

// The named stop must end the routine called Forever and leave the other one running, so the count
// goes from 2 to 1; the handle then ends the remaining one.
TEST_F(CoroutineTest, StopByNameAndByHandle) {
    r->StartCoroutine("Forever");
    Coroutine other = r->StartCoroutine(r->WaitGame(10));
    EXPECT_EQ(r->RunningCoroutineCount(), 2);
    r->StopCoroutine("Forever");
    EXPECT_EQ(r->RunningCoroutineCount(), 1);
    r->StopCoroutine(other);
    EXPECT_FALSE(other.running());
    EXPECT_EQ(r->RunningCoroutineCount(), 0);
}

// A routine whose own step raises an event that stops every routine of its component and
// starts a fresh one, as a voyage leg hands over to the next: the old one must not go on.
TEST_F(CoroutineTest, ARoutineStoppedFromInsideItselfEndsAtItsNextWait) {
    struct Voyage : Component {
        Event<> arrived;
        std::vector<std::string> log;
        Routine Leg(std::string name) {
            log.push_back(name + " start");
            co_await NextFrame();
            arrived.Raise();
            log.push_back(name + " after raise");
            co_await NextFrame();
            log.push_back(name + " continued");
        }
        void OnArrived() {
            // The order matters: stopping first ends the old leg, and the leg started after it is
            // not caught by the stop. The new leg runs to its first wait inside the raise, which
            // is why "second start" is logged before "first after raise".
            StopAllCoroutines();
            StartCoroutine(Leg("second"));
        }
    };
    auto* v = h.world().CreateGameObject("ship")->AddComponent<Voyage>();
    v->arrived += {v, &Voyage::OnArrived};
    v->StartCoroutine(v->Leg("first"));
    h.Step(1);
    EXPECT_EQ(v->log, (std::vector<std::string>{"first start", "second start", "first after raise"}));
    h.Step(1);
    EXPECT_EQ(std::count(v->log.begin(), v->log.end(), "first continued"), 0);
    // The second leg raises the event as well, so it is replaced by another "second" in this frame
    // and its own last line is the one after the raise.
    EXPECT_EQ(v->log.back(), "second after raise");
    v->arrived.Clear();
}

TEST_F(CoroutineTest, InvokeByNameRunsAfterGameTime) {
    r->Invoke("Ping", 3);
    EXPECT_TRUE(r->IsInvoking("Ping"));
    // 29 frames of 0.1 s reach 2.9 s, just short of the delay. The next two reach 3.1 s, which
    // leaves room for rounding in the summed time.
    h.Step(29, 0.1f);
    EXPECT_TRUE(r->log.empty());
    h.Step(2, 0.1f);
    EXPECT_EQ(r->log, (std::vector<std::string>{"ping at 3"}));
    EXPECT_FALSE(r->IsInvoking("Ping"));
    r->Invoke("Ping", 1);
    r->CancelInvoke("Ping");
    h.Step(20, 0.1f);
    EXPECT_EQ(r->log.size(), 1u);
}

TEST(EventTest, ChangesDuringARaiseTakeEffectForTheNextRaise) {
    testing_support::Harness h;
    Event<int> ev;
    std::vector<std::string> calls;
    Delegate<int> b(&calls, 2, [&](int v) { calls.push_back("b" + std::to_string(v)); });
    Delegate<int> c(&calls, 3, [&](int v) { calls.push_back("c" + std::to_string(v)); });
    // In the raise of 1, b still runs although a has just removed it, and c does not run although
    // a has just added it. Afterwards the list holds a and c, so once a is removed the raise of 2
    // reaches c alone.
    Delegate<int> a(&calls, 1, [&](int v) {
        calls.push_back("a" + std::to_string(v));
        ev -= b;  // removing a later subscriber mid-raise
        ev += c;  // adding one mid-raise
    });
    ev.Raise(0);  // no subscriber: nothing happens
    ev += a;
    ev += b;
    ev.Raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1"}));
    calls.clear();
    ev -= a;
    ev.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"c2"}));
    EXPECT_EQ(ev.SubscriberCount(), 1u);
}

// A destroyed object's memory lingers until the end of the frame, so a handler called on it
// would still run and count here: only the skip keeps it silent.
TEST(EventTest, HandlersOfDestroyedObjectsAreSkipped) {
    testing_support::Harness h;
    struct Listener : Component {
        // The counter lives outside the component, so it can still be read after the listener has
        // been destroyed.
        int* hits = nullptr;
        void Hit() { ++*hits; }
    };
    struct Destroyer : Component {
        Ref<Object> victim;
        // The second raise calls Go again. By then the Ref is false, so the victim is not
        // destroyed twice.
        void Go() { if (victim) DestroyImmediate(victim.get()); }
    };
    struct Case { const char* name; bool wholeObject; };
    for (const Case& c : {Case{"object", true}, Case{"component", false}}) {
        SCOPED_TRACE(c.name);
        int lHits = 0, kHits = 0;
        Event<> ev;
        auto* l = h.world().CreateGameObject("l")->AddComponent<Listener>();
        auto* k = h.world().CreateGameObject("k")->AddComponent<Listener>();
        l->hits = &lHits;
        k->hits = &kHits;
        auto* d = h.world().CreateGameObject("d")->AddComponent<Destroyer>();
        d->victim = c.wholeObject ? static_cast<Object*>(l->gameObject()) : static_cast<Object*>(l);
        // The destroyer has to be subscribed first, so that the victim dies before its own turn in
        // the same raise. The listener k after it shows that the raise carries on past the skipped
        // handler.
        ev += {d, &Destroyer::Go};
        ev += {l, &Listener::Hit};
        ev += {k, &Listener::Hit};
        ev.Raise();  // destroyed by the handler before it in the same raise
        EXPECT_EQ(lHits, 0);
        EXPECT_EQ(kHits, 1);
        ev.Raise();
        EXPECT_EQ(lHits, 0);
        EXPECT_EQ(kHits, 2);
        // Removing by object and method finds the same subscription.
        ev -= Delegate<>(k, &Listener::Hit);
        ev.Raise();
        EXPECT_EQ(kHits, 2);
        h.Step(1);  // the destroyed one is freed only now, after every raise that could reach it
    }
}

}  // namespace
