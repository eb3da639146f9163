/*
 * Plays clips that carry events and records which component methods get called, how often and in
 * what order. The methods append to a list that the fixture owns and reaches them through g_marks.
 * Make builds an object with an animator in a given state, Step moves the world on, and the test
 * then compares the list. A table covers step sizes from a fraction of a clip to several passes at
 * once, while the other tests have a callback destroy, redirect or disable the very animator that
 * is calling it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Resources.h"
#include "platform/World.h"
#include "platform/anim/Animator.h"
#include "support/Harness.h"

using namespace eng;
using testing_support::Harness;
using testing_support::TempDir;

namespace {

// Points at the running fixture's list without owning it. It is set in SetUp and cleared in
// TearDown, and Mark must not be called outside that span.
std::vector<int>* g_marks = nullptr;

struct Recorder : Component {
    void Mark(int v) { g_marks->push_back(v); }
    // The object goes at once, with this component on it, while the animator is still in the
    // middle of its events. Nothing after this call may touch a member.
    void Vanish() { World::Current().DestroyImmediate(gameObject()); }
    // Play is called from inside the animator's own event loop, so the state changes while the old
    // clip still has events to come.
    void Jump() { GetComponent<Animator>()->Play("Loop"); }
    void Stop() { GetComponent<Animator>()->SetEnabled(false); }
};

// A second receiver on the same object: every component with the operation is called.
struct Echo : Component {
    // The added 1000 tells Echo's calls from Recorder's in the shared list.
    void Mark(int v) { g_marks->push_back(1000 + v); }
};

struct AnimatorEvents : ::testing::Test {
    TempDir content;
    std::vector<int> marks;
    std::unique_ptr<Harness> h;

    // Components and their methods are registered by the names the clips use, before any world
    // exists. The Vanish, Jump and Stop clips each have a second event at 0.4 that must not run
    // once the one at 0.2 has acted.
    void SetUp() override {
        RegisterComponent<Recorder>("AnimTestRecorder")
            .Method("Mark", &Recorder::Mark)
            .Method("Vanish", &Recorder::Vanish)
            .Method("Jump", &Recorder::Jump)
            .Method("Stop", &Recorder::Stop);
        RegisterComponent<Echo>("AnimTestEcho").Method("Mark", &Echo::Mark);
        g_marks = &marks;
        content.Write("anims/E/Once.clip.json", R"({"length": 1, "events": [
            {"time": 0, "function": "Mark", "argument": 0}, {"time": 0.5, "function": "Mark", "argument": 50},
            {"time": 1, "function": "Mark", "argument": 100}]})");
        // The events are listed out of time order on purpose: the expected marks start with 0 and
        // then 25, so they have to be called by time and not by position in the file.
        content.Write("anims/E/Loop.clip.json", R"({"length": 1, "loop": true, "events": [
            {"time": 0.25, "function": "Mark", "argument": 25}, {"time": 0, "function": "Mark", "argument": 0}]})");
        content.Write("anims/E/Vanish.clip.json", R"({"length": 1, "events": [
            {"time": 0.2, "function": "Vanish"}, {"time": 0.4, "function": "Mark", "argument": 40}]})");
        content.Write("anims/E/Jump.clip.json", R"({"length": 1, "events": [
            {"time": 0.2, "function": "Jump"}, {"time": 0.4, "function": "Mark", "argument": 40}]})");
        content.Write("anims/E/Stop.clip.json", R"({"length": 1, "events": [
            {"time": 0.2, "function": "Stop"}, {"time": 0.4, "function": "Mark", "argument": 40}]})");
        content.Write("anims/E/Stray.clip.json", R"({"length": 1, "events": [{"time": 0.5, "function": "Nobody"}]})");
        content.Write("anims/E/Events.controller.json", R"({"states": [
            {"name": "Once", "clip": "anims/E/Once.clip.json"}, {"name": "Loop", "clip": "anims/E/Loop.clip.json"},
            {"name": "Vanish", "clip": "anims/E/Vanish.clip.json"}, {"name": "Jump", "clip": "anims/E/Jump.clip.json"},
            {"name": "Stop", "clip": "anims/E/Stop.clip.json"}, {"name": "Stray", "clip": "anims/E/Stray.clip.json"}]})");
        h = std::make_unique<Harness>(content.str());
    }
    void TearDown() override {
        // The world is torn down while g_marks still points at the list, so no component outlives
        // the pointer it writes through.
        h.reset();
        g_marks = nullptr;
    }

    // The object stays inactive while it is put together, so the animator does not start before it
    // has its controller and state. Calling Play beforehand makes the chosen state the one it
    // starts in.
    Animator* Make(const char* state, bool echo = false) {
        GameObject* go = h->world().CreateGameObject("Pot");
        go->SetActive(false);
        go->AddComponent<Recorder>();
        if (echo) go->AddComponent<Echo>();
        auto* a = go->AddComponent<Animator>();
        const std::string path = "anims/E/Events.controller.json";
        a->controller = Asset<AnimatorController>(path, Resources::Load<AnimatorController>(path));
        a->Play(state);
        go->SetActive(true);
        return a;
    }
};

struct PassCase {
    const char* name;
    const char* state;
    float dt;
    int frames;
    std::vector<int> expected;
};

void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }

// The parameter comes in through WithParamInterface because AnimatorEvents already derives from
// ::testing::Test, and TestWithParam would bring in that base a second time.
struct EventPasses : AnimatorEvents, ::testing::WithParamInterface<PassCase> {};

TEST_P(EventPasses, FireOncePerPass) {
    Make(GetParam().state);
    h->Step(GetParam().frames, GetParam().dt);
    EXPECT_EQ(marks, GetParam().expected);
}

// The total time decides how many marks are due. 29 steps of 0.1 end at 2.9, inside the third
// pass, so 0 and 25 come three times. One step of 2.5 must catch up on the same six calls. Four
// steps of 0.5 end exactly at 2, which already calls the event at the start of the third pass but
// not yet the one at 0.25.
const PassCase kPassCases[] = {
    {"once, small steps", "Once", 1.f / 60, 90, {0, 50, 100}},
    {"once, coarse steps", "Once", 0.3f, 5, {0, 50, 100}},
    {"once, one step over the whole clip", "Once", 5, 1, {0, 50, 100}},
    {"once, held at the end for long", "Once", 0.5f, 20, {0, 50, 100}},
    {"loop, small steps over three passes", "Loop", 0.1f, 29, {0, 25, 0, 25, 0, 25}},
    {"loop, steps longer than half a pass", "Loop", 0.7f, 4, {0, 25, 0, 25, 0, 25}},
    {"loop, one step over two and a half passes", "Loop", 2.5f, 1, {0, 25, 0, 25, 0, 25}},
    {"loop, the step that reaches a pass's start calls its first event", "Loop", 0.5f, 4, {0, 25, 0, 25, 0}},
};

INSTANTIATE_TEST_SUITE_P(Table, EventPasses, ::testing::ValuesIn(kPassCases));

TEST_F(AnimatorEvents, EveryComponentWithTheOperationIsCalled) {
    Make("Once", true);
    // A quarter of a second passes only the event at 0. Both receivers are called for it, Recorder
    // first and then Echo, in the order they were added.
    h->Step(1, 0.25f);
    EXPECT_EQ(marks, (std::vector<int>{0, 1000}));
}

TEST_F(AnimatorEvents, ACallbackThatDestroysTheObjectEndsTheStep) {
    Animator* a = Make("Vanish");
    // A Ref turns false once its object is destroyed, which a plain pointer could not show. The
    // step of a whole second has both events due at once, so the later one is already pending when
    // the first destroys the object.
    Ref<GameObject> go = a->gameObject();
    h->Step(1, 1);
    EXPECT_FALSE(go) << "destroyed by its own clip's event";
    EXPECT_TRUE(marks.empty()) << "the later event of the destroyed animator must not run";
    // More steps follow to show that the world carries on without the destroyed animator.
    h->Step(3, 0.1f);
}

TEST_F(AnimatorEvents, ACallbackThatSwitchesStateDropsTheRestOfTheOldPass) {
    Animator* a = Make("Jump");
    h->Step(1, 1);
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo().name, "Loop");
    // The rest of the step is not passed on to the new state either: even Loop's event at time 0
    // waits for the next step, where 0.3 s covers both 0 and 0.25.
    EXPECT_TRUE(marks.empty());
    h->Step(1, 0.3f);
    EXPECT_EQ(marks, (std::vector<int>{0, 25})) << "the new state starts its own passes";
}

TEST_F(AnimatorEvents, ACallbackThatDisablesTheAnimatorStopsIt) {
    Animator* a = Make("Stop");
    h->Step(1, 1);
    EXPECT_FALSE(a->enabled());
    EXPECT_TRUE(marks.empty());
}

TEST_F(AnimatorEvents, AnEventWithoutAReceiverIsReportedOnceAtStart) {
    Make("Stray");
    // Three seconds go well past the event at 0.5, so an error raised when the event fires would
    // come on top of the one from the start.
    h->Step(30, 0.1f);
    auto errors = h->log().errors();
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    for (const char* f : {"anims/E/Stray.clip.json", "events[0]", "Nobody", "Pot"})
        EXPECT_NE(errors[0].find(f), std::string::npos) << "wants \"" << f << "\" in: " << errors[0];
}

}  // namespace
