/*
 * Drives an Animator through a small controller written to a temporary folder and checks its
 * current state, how far it has played and the pose it writes. The AnimatorTest fixture writes the
 * JSON, starts a Harness on that folder and hands out animators; a test then sets parameters or
 * calls Play, steps the world and reads the animator back. Transitions and speeds are tables, each
 * run by one parameterised body, and the rest has single tests. Expected numbers follow from the
 * clip lengths in WriteIsland, so changing a clip there shifts values throughout.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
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

// Ten frames make one second, so at normal speed a frame adds 0.1 to the normalized time of Idle
// and Spin (1 s), 0.05 to Sink (2 s) and 0.2 to Up (0.5 s).
constexpr float kDt = 0.1f;

// Idle and Spin loop for 1 s, Sink moves y from 0 to -3 over 2 s, Up plays once for 0.5 s.
// Drop, Slow and Scaled play the Sink clip with no way out.
void WriteIsland(const TempDir& content) {
    content.Write("anims/T/Idle.clip.json", R"({"length": 1, "loop": true,
        "curves": [{"property": "localPosition.x", "keys": [{"time": 0, "value": 0}]}]})");
    content.Write("anims/T/Sink.clip.json", R"({"length": 2, "curves": [{"property": "localPosition.y",
        "tangentMode": "Linear", "keys": [{"time": 0, "value": 0}, {"time": 2, "value": -3}]}]})");
    content.Write("anims/T/Up.clip.json", R"({"length": 0.5,
        "curves": [{"property": "localScale.y", "keys": [{"time": 0, "value": 1}, {"time": 0.5, "value": 2}]}]})");
    content.Write("anims/T/Spin.clip.json", R"({"length": 1, "loop": true,
        "curves": [{"property": "localRotation", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 360}]}]})");
    // Height defaults to 1, which leaves Scaled at normal speed and keeps the condition from Spin
    // to Idle false, as 1 is not greater than 1. Leaving Spin thus needs both a raised Height and
    // the 0.5 point of the loop. Reset works from AnyState and would pull even Drop, Slow and
    // Scaled back to Idle, so tests of those states must not set it.
    content.Write("anims/T/Island.controller.json", R"({
      "parameters": [{"name": "AllowSink", "type": "Bool"}, {"name": "PopUp", "type": "Trigger"},
                     {"name": "Reset", "type": "Trigger"}, {"name": "Level", "type": "Int"},
                     {"name": "Height", "type": "Float", "defaultFloat": 1}],
      "defaultState": "Idle",
      "states": [{"name": "Idle", "clip": "anims/T/Idle.clip.json"}, {"name": "Sink", "clip": "anims/T/Sink.clip.json"},
                 {"name": "Up", "clip": "anims/T/Up.clip.json"}, {"name": "Spin", "clip": "anims/T/Spin.clip.json"},
                 {"name": "Drop", "clip": "anims/T/Sink.clip.json"},
                 {"name": "Slow", "clip": "anims/T/Sink.clip.json", "speed": 0.5},
                 {"name": "Scaled", "clip": "anims/T/Sink.clip.json", "speedParameter": "Height"}],
      "transitions": [
        {"from": "Idle", "to": "Sink", "conditions": [{"parameter": "AllowSink", "mode": "If"}]},
        {"from": "Sink", "to": "Idle", "conditions": [{"parameter": "AllowSink", "mode": "IfNot"}]},
        {"from": "Idle", "to": "Up", "conditions": [{"parameter": "PopUp"}]},
        {"from": "Up", "to": "Idle", "hasExitTime": true, "exitTime": 1},
        {"from": "AnyState", "to": "Idle", "conditions": [{"parameter": "Reset"}]},
        {"from": "Idle", "to": "Spin", "conditions": [{"parameter": "Level", "mode": "Equals", "threshold": 3}]},
        {"from": "Spin", "to": "Idle", "hasExitTime": true, "exitTime": 0.5,
         "conditions": [{"parameter": "Height", "mode": "Greater", "threshold": 1}]}
      ]})");
}

struct AnimatorTest : ::testing::Test {
    // Declared before h because members are destroyed in reverse order: the harness goes first,
    // while the folder it was built on still exists.
    TempDir content;
    std::unique_ptr<Harness> h;
    void SetUp() override {
        // The files come first, since the harness is built on this folder and Island() loads from
        // it.
        WriteIsland(content);
        h = std::make_unique<Harness>(content.str());
    }
    // Pairs the loaded controller with its path, which is also how the error messages name it. The
    // path is relative to the content folder, so call this after SetUp.
    Asset<AnimatorController> Island() {
        const std::string path = "anims/T/Island.controller.json";
        return Asset<AnimatorController>(path, Resources::Load<AnimatorController>(path));
    }
    /// An object with an animator playing the island controller.
    Animator* Make(const char* name = "Island", bool active = true) {
        GameObject* go = h->world().CreateGameObject(name);
        // Inactive while the component is added, so the animator already has its controller when
        // it is first enabled. With active false it stays that way, and a test can set parameters
        // before the first enable.
        go->SetActive(false);
        auto* a = go->AddComponent<Animator>();
        a->controller = Island();
        if (active) go->SetActive(true);
        return a;
    }
    // Returns a copy of the name, which stays valid when the animator changes state later.
    std::string State(Animator* a) { return std::string(a->GetCurrentAnimatorStateInfo().name); }
};

// ---- transitions, as scripts of parameter changes and frames ---------------------------------

struct Beat {
    // Runs once, before the frames of its beat. Null changes nothing and just lets time pass.
    std::function<void(Animator&)> act;
    int frames;
    const char* state;
    float normalizedTime = -1;  // checked when not negative
};

struct TransitionCase {
    const char* name;
    // Played in order on one animator, so state, time, parameter values and unused triggers carry
    // over from beat to beat.
    std::vector<Beat> beats;
};

// googletest finds this by argument-dependent lookup. The suite has no name generator, so its
// tests are only numbered, and this text tells which case failed.
void PrintTo(const TransitionCase& c, std::ostream* os) { *os << c.name; }

// AnimatorTest already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
struct Transitions : AnimatorTest, ::testing::WithParamInterface<TransitionCase> {};

TEST_P(Transitions, FollowTheScript) {
    Animator* a = Make();
    // Stops here if the controller did not load, as every beat would then fail for the same
    // reason.
    ASSERT_TRUE(a->controller);
    int beat = 0;
    for (const Beat& b : GetParam().beats) {
        if (b.act) b.act(*a);
        h->Step(b.frames, kDt);
        // A mismatch does not end the script, so one run can report several beats; the first one
        // reported is usually the cause of the others.
        EXPECT_EQ(State(a), b.state) << "after beat " << beat;
        if (b.normalizedTime >= 0) {
            EXPECT_NEAR(a->GetCurrentAnimatorStateInfo().normalizedTime, b.normalizedTime, 1e-4f) << "after beat " << beat;
        }
        ++beat;
    }
    // Catches a misspelt or mistyped parameter in a script, which is logged and ignored and could
    // otherwise leave the expected state unchanged.
    EXPECT_TRUE(h->log().errors().empty()) << ::testing::PrintToString(h->log().errors());
}

// The lambda copies the pointer n and not the text behind it, so pass string literals or other
// strings that outlive the table.
auto SetBool(const char* n, bool v) { return [=](Animator& a) { a.SetBool(n, v); }; }
auto Trigger(const char* n) { return [=](Animator& a) { a.SetTrigger(n); }; }

// Conditions are tested before time advances, so the frame that switches also counts for the new
// state: AllowSink gives Sink at 0.05 after one frame. A frame makes at most one switch here: a
// PopUp left over from Sink shows Idle for one frame and Up on the next. In the last case Spin
// stands at 0.7 when Height rises, past its exit at 0.5, so it plays on through 1.4 and leaves
// after 1.5. The Spin scripts put Level back to 0, or Idle would go straight to Spin again.
const TransitionCase kTransitionCases[] = {
    {"the default state plays first", {{nullptr, 3, "Idle", 0.3f}}},
    {"a bool moves to its state and back",
     {{SetBool("AllowSink", true), 1, "Sink", 0.05f}, {nullptr, 5, "Sink"}, {SetBool("AllowSink", false), 1, "Idle"}}},
    {"a trigger fires its transition once, and the exit time brings it back",
     {{Trigger("PopUp"), 1, "Up", 0.2f}, {nullptr, 3, "Up", 0.8f}, {nullptr, 3, "Idle"}, {nullptr, 10, "Idle"}}},
    {"a trigger set twice before it is used fires once",
     {{[](Animator& a) { a.SetTrigger("PopUp"); a.SetTrigger("PopUp"); }, 1, "Up"}, {nullptr, 6, "Idle"}, {nullptr, 10, "Idle"}}},
    {"a trigger the current state cannot use waits for one that can",
     {{SetBool("AllowSink", true), 1, "Sink"}, {Trigger("PopUp"), 3, "Sink"}, {SetBool("AllowSink", false), 1, "Idle"},
      {nullptr, 1, "Up"}}},
    {"ResetTrigger withdraws a trigger",
     {{[](Animator& a) { a.SetTrigger("PopUp"); a.ResetTrigger("PopUp"); }, 3, "Idle"}}},
    {"a transition from any state leaves the current one",
     {{Trigger("PopUp"), 2, "Up"}, {Trigger("Reset"), 1, "Idle", 0.1f}}},
    {"a transition from any state does not restart the state it leads to",
     {{nullptr, 3, "Idle"}, {Trigger("Reset"), 1, "Idle", 0.4f}}},
    {"an int condition",
     {{[](Animator& a) { a.SetInteger("Level", 2); }, 2, "Idle"}, {[](Animator& a) { a.SetInteger("Level", 3); }, 1, "Spin"}}},
    {"an exit time below 1 on a loop waits for that point of the loop",
     {{[](Animator& a) { a.SetInteger("Level", 3); a.SetFloat("Height", 2); }, 1, "Spin"},
      {[](Animator& a) { a.SetInteger("Level", 0); }, 3, "Spin", 0.4f}, {nullptr, 2, "Idle"}}},
    {"a loop's exit point missed while the condition was false comes round again",
     {{[](Animator& a) { a.SetInteger("Level", 3); }, 1, "Spin"},
      {[](Animator& a) { a.SetInteger("Level", 0); }, 6, "Spin", 0.7f},
      {[](Animator& a) { a.SetFloat("Height", 2); }, 7, "Spin", 1.4f}, {nullptr, 3, "Idle"}}},
};

// Tests are numbered by their row, so a row put in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Table, Transitions, ::testing::ValuesIn(kTransitionCases));

// ---- speed and time --------------------------------------------------------------------------

struct SpeedCase {
    const char* name;
    const char* state;
    float startNormalized;
    float animatorSpeed;
    float height;  // the Float parameter "Scaled" runs at
    float timeScale;
    AnimatorUpdateMode mode;
    int frames;
    float expected;  // normalized time afterwards
};

void PrintTo(const SpeedCase& c, std::ostream* os) { *os << c.name; }

struct Speeds : AnimatorTest, ::testing::WithParamInterface<SpeedCase> {};

TEST_P(Speeds, ScaleTheStateTime) {
    const SpeedCase& c = GetParam();
    Animator* a = Make();
    a->speed = c.animatorSpeed;
    a->updateMode = c.mode;
    a->SetFloat("Height", c.height);
    // Play enters the state directly, since no transition leads to Drop, Slow or Scaled.
    a->Play(c.state, c.startNormalized);
    h->world().clock().timeScale = c.timeScale;
    h->Step(c.frames, kDt);
    AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo();
    EXPECT_EQ(std::string(info.name), c.state);
    EXPECT_NEAR(info.normalizedTime, c.expected, 1e-4f);
    // The pose follows the time: the Sink clip moves y from 0 to -3 over its length, then holds.
    EXPECT_NEAR(a->transform()->localPosition().y, -3 * std::min(c.expected, 1.f), 1e-3f);
}

// Worked through: Scaled with Height 3 runs 4 frames, 0.4 s * 3 / 2 = 0.6. Speed -1 from 0.5 goes
// back 0.5 s, to 0.25. Ten frames at time scale 0.5 are 0.5 s of game time, so 0.25, but a full
// second in UnscaledTime, so 0.5. In the last row 3 s / 2 gives 1.5: normalized time runs on past
// 1 while y stays at -3.
const SpeedCase kSpeedCases[] = {
    {"plain", "Drop", 0, 1, 1, 1, AnimatorUpdateMode::Normal, 5, 0.25f},
    {"animator speed 2 doubles it", "Drop", 0, 2, 1, 1, AnimatorUpdateMode::Normal, 5, 0.5f},
    {"a state speed of 0.5 halves it", "Slow", 0, 1, 1, 1, AnimatorUpdateMode::Normal, 10, 0.25f},
    {"state and animator speeds multiply", "Slow", 0, 2, 1, 1, AnimatorUpdateMode::Normal, 10, 0.5f},
    {"a speed parameter multiplies it", "Scaled", 0, 1, 3, 1, AnimatorUpdateMode::Normal, 4, 0.6f},
    {"speed 0 holds the pose", "Drop", 0.5f, 0, 1, 1, AnimatorUpdateMode::Normal, 10, 0.5f},
    {"negative speed plays backwards", "Drop", 0.5f, -1, 1, 1, AnimatorUpdateMode::Normal, 5, 0.25f},
    {"game time at time scale 0.5", "Drop", 0, 1, 1, 0.5f, AnimatorUpdateMode::Normal, 10, 0.25f},
    {"real time ignores time scale 0.5", "Drop", 0, 1, 1, 0.5f, AnimatorUpdateMode::UnscaledTime, 10, 0.5f},
    {"a clip that plays once holds its end", "Drop", 0, 1, 1, 1, AnimatorUpdateMode::Normal, 30, 1.5f},
};

INSTANTIATE_TEST_SUITE_P(Table, Speeds, ::testing::ValuesIn(kSpeedCases));

// ---- enabled ---------------------------------------------------------------------------------

TEST_F(AnimatorTest, DisablingKeepsThePoseAndEnablingContinues) {
    Animator* a = Make();
    a->SetBool("AllowSink", true);
    h->Step(10, kDt);  // one second into Sink
    ASSERT_EQ(State(a), "Sink");
    EXPECT_NEAR(a->transform()->localPosition().y, -1.5f, 1e-4f);
    a->SetEnabled(false);
    h->Step(10, kDt);
    EXPECT_NEAR(a->transform()->localPosition().y, -1.5f, 1e-4f) << "no reset to the first key";
    // 5 lies outside the clip's range of -3 to 0, so a single write by the animator would show.
    // The exact comparison below works because nothing touches the value.
    a->transform()->SetLocalPosition({0, 5, 0});
    h->Step(3, kDt);
    EXPECT_EQ(a->transform()->localPosition().y, 5) << "a disabled animator writes nothing";
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo().normalizedTime, 0.5f, 1e-4f);
    a->SetEnabled(true);
    h->Step(1, kDt);
    EXPECT_EQ(State(a), "Sink");
    // The 13 disabled frames do not count: 1 s before plus one frame gives 1.1 s, and -3 * 1.1 / 2
    // = -1.65. This also overwrites the 5 set by hand.
    EXPECT_NEAR(a->transform()->localPosition().y, -1.65f, 1e-4f) << "continues at 1.1 s";
}

TEST_F(AnimatorTest, DeactivatingTheObjectAlsoKeepsItsPlace) {
    Animator* a = Make();
    a->SetBool("AllowSink", true);
    h->Step(10, kDt);
    a->gameObject()->SetActive(false);
    h->Step(10, kDt);
    a->gameObject()->SetActive(true);
    EXPECT_TRUE(a->GetBool("AllowSink"));
    h->Step(1, kDt);
    // Ten active frames and one more are 1.1 s of 2 s, so 0.55; the ten inactive frames add
    // nothing.
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo().normalizedTime, 0.55f, 1e-4f);
}

TEST_F(AnimatorTest, WithoutKeepStateEnablingStartsOver) {
    Animator* a = Make();
    a->keepStateOnDisable = false;
    a->SetBool("AllowSink", true);
    h->Step(10, kDt);
    ASSERT_EQ(State(a), "Sink");
    a->SetEnabled(false);
    EXPECT_NEAR(a->transform()->localPosition().y, -1.5f, 1e-4f) << "disabling alone resets nothing";
    a->SetEnabled(true);
    // Read without a step in between: the reset happens inside SetEnabled(true), not on the next
    // frame, so the time is still exactly 0.
    EXPECT_EQ(State(a), "Idle");
    EXPECT_FALSE(a->GetBool("AllowSink")) << "parameters back to their defaults";
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo().normalizedTime, 0);
}

// ---- parameters and states by code -----------------------------------------------------------

TEST_F(AnimatorTest, ParametersSetBeforeTheFirstEnableAreKept) {
    Animator* a = Make("Island", false);
    // Answered by the controller's defaultFloat, although the animator has not been enabled yet.
    EXPECT_FLOAT_EQ(a->GetFloat("Height"), 1) << "the default before it starts";
    a->SetBool("AllowSink", true);
    a->gameObject()->SetActive(true);
    h->Step(1, kDt);
    EXPECT_EQ(State(a), "Sink");
}

TEST_F(AnimatorTest, ParameterIdsSkipTheNameSearch) {
    Animator* a = Make();
    int id = a->ParameterId("AllowSink");
    // 0 counts as a valid id; a missing name gives -1. The id overload must reach the same value
    // that GetBool reads by name.
    ASSERT_GE(id, 0);
    EXPECT_EQ(a->ParameterId("Missing"), -1);
    a->SetBool(id, true);
    EXPECT_TRUE(a->GetBool("AllowSink"));
    h->Step(1, kDt);
    EXPECT_EQ(State(a), "Sink");
}

// Each of the four calls is wrong in its own way and must log exactly one error. Stepping two
// frames shows that none is repeated per frame, and staying in Idle shows that neither PopUp nor
// AllowSink took effect through the wrong setter.
TEST_F(AnimatorTest, WrongParametersAndStatesAreLoggedAndIgnored) {
    Animator* a = Make();
    a->SetBool("Missing", true);
    a->SetBool("PopUp", true);
    a->SetTrigger("AllowSink");
    a->Play("Nowhere");
    h->Step(2, kDt);
    EXPECT_EQ(State(a), "Idle");
    EXPECT_EQ(h->log().errors().size(), 4u) << ::testing::PrintToString(h->log().errors());
    EXPECT_TRUE(h->log().Contains("parameter 'Missing' does not exist in anims/T/Island.controller.json"));
    EXPECT_TRUE(h->log().Contains("'PopUp' of anims/T/Island.controller.json is a Trigger, not a Bool"));
    EXPECT_TRUE(h->log().Contains("'AllowSink' of anims/T/Island.controller.json is a Bool, not a Trigger"));
    EXPECT_TRUE(h->log().Contains("no state 'Nowhere'"));
}

TEST_F(AnimatorTest, PlaySwitchesAtOnceAndReportsTheState) {
    Animator* a = Make();
    EXPECT_TRUE(a->HasState("Up"));
    EXPECT_FALSE(a->HasState("Down"));
    a->Play("Drop", 0.5f);
    // Taken before any step, so it shows the switch made by Play itself. Length is in seconds; 0.5
    // of 2 s puts the clip at 1 s, and the frame below moves it to 1.1 s, y = -1.65.
    AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo();
    EXPECT_TRUE(info.IsName("Drop"));
    EXPECT_FLOAT_EQ(info.normalizedTime, 0.5f);
    EXPECT_FLOAT_EQ(info.length, 2);
    EXPECT_FALSE(info.loop);
    h->Step(1, kDt);
    EXPECT_NEAR(a->transform()->localPosition().y, -1.65f, 1e-4f);
}

// Calls methods by name through ComponentType, with a text argument. SetTrigger needs a frame
// before its transition is taken, while Play shows its state at once.
TEST_F(AnimatorTest, SceneWiredCallsReachTriggersAndStates) {
    Animator* a = Make();
    const ComponentType* type = ComponentType::Find("Animator");
    ASSERT_NE(type, nullptr);
    const ComponentType::Method* trigger = type->FindMethod("SetTrigger");
    const ComponentType::Method* play = type->FindMethod("Play");
    ASSERT_TRUE(trigger && play);
    trigger->call(*a, CallArg(std::string("PopUp")));
    h->Step(1, kDt);
    EXPECT_EQ(State(a), "Up");
    play->call(*a, CallArg(std::string("Spin")));
    EXPECT_EQ(State(a), "Spin");
}

TEST_F(AnimatorTest, AnAnimatorWithoutAControllerDoesNothing) {
    GameObject* go = h->world().CreateGameObject("Empty");
    auto* a = go->AddComponent<Animator>();
    h->Step(3, kDt);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo().name.empty());
    // Checked before SetTrigger, which logs a message of its own.
    EXPECT_TRUE(h->log().errors().empty());
    a->SetTrigger("Go");
    EXPECT_TRUE(h->log().Contains("has no controller"));
}

TEST_F(AnimatorTest, AControllerSwappedInPlaysFromItsDefaultState) {
    GameObject* go = h->world().CreateGameObject("Late");
    auto* a = go->AddComponent<Animator>();
    h->Step(1, kDt);
    // The animator is already enabled and has run a frame without a controller. Play must work on
    // the new one right away, with no disable and enable between.
    a->controller = Island();
    a->Play("Up");
    h->Step(1, kDt);
    EXPECT_EQ(State(a), "Up");
}

TEST_F(AnimatorTest, ManyAnimatorsStepIndependently) {
    std::vector<Animator*> all;
    for (int i = 0; i < 6; ++i) all.push_back(Make(("Island" + std::to_string(i)).c_str()));
    all[1]->SetBool("AllowSink", true);
    all[2]->SetEnabled(false);
    h->Step(1, kDt);
    // Removed between two frames, from the middle of the set. all[3] dangles from here on and is
    // not read again.
    h->world().DestroyImmediate(all[3]->gameObject());
    all[4]->SetTrigger("PopUp");
    h->Step(1, kDt);
    EXPECT_EQ(State(all[0]), "Idle");
    EXPECT_EQ(State(all[1]), "Sink");
    EXPECT_NEAR(all[2]->GetCurrentAnimatorStateInfo().normalizedTime, 0, 1e-6f) << "disabled from the start";
    EXPECT_EQ(State(all[4]), "Up");
    // Two frames of Idle give 0.2. An animator made after the destroyed one must be neither
    // skipped nor stepped twice.
    EXPECT_NEAR(all[5]->GetCurrentAnimatorStateInfo().normalizedTime, 0.2f, 1e-4f);
}

}  // namespace
