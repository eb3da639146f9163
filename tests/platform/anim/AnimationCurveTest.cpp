/*
 * Evaluates animation curves against values worked out by hand, and checks that their keys stay
 * ordered and survive a trip through JSON and scenes. A table drives the evaluation tests,
 * covering tangent modes, wrap modes and curves with one key or none. The key tests edit a curve
 * directly, then write one out and read it back. The CurveField tests put a curve inside a
 * component, so scene loading, copying and error reporting go through the component's Visit
 * method.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/FieldJson.h"
#include "platform/World.h"
#include "platform/anim/AnimationCurve.h"
#include "support/Harness.h"

using namespace eng;
using testing_support::Harness;
using testing_support::TempDir;

namespace {

struct CurveCase {
    const char* name;
    AnimationCurve curve;
    float time;
    float expected;
};

void PrintTo(const CurveCase& c, std::ostream* os) { *os << c.name; }

// The line runs from 0 to 1 over one second, so its value equals its time. An expected result is
// therefore simply the wrapped time: at 1.25, Loop gives 0.25 and PingPong gives 2 - 1.25 = 0.75.
AnimationCurve Wrapped(WrapMode pre, WrapMode post) {
    AnimationCurve c = AnimationCurve::Linear(0, 0, 1, 1);
    c.preWrapMode = pre;
    c.postWrapMode = post;
    return c;
}

// The mode is in place before SetKeys runs, so the curve already knows it when the keys arrive. In
// Auto mode the middle key of (0,0), (1,1), (2,4) gets the slope between its neighbours, 4 / 2 =
// 2; half way through the first segment that gives 0.5 · 1 - 0.125 · 2 = 0.25.
AnimationCurve WithMode(TangentMode mode, std::vector<Keyframe> keys) {
    AnimationCurve c;
    c.tangentMode = mode;
    c.SetKeys(std::move(keys));
    return c;
}

class CurveValues : public ::testing::TestWithParam<CurveCase> {};

// Keyframe values are time, value, in tangent, out tangent. For keys {0, 1, 0, 1} and {2, 3, -1,
// 0} at time 1, s is 0.5 and dt is 2, so the value is 0.5 · 1 + 0.125 · 2 · 1 + 0.5 · 3 + (-0.125)
// · 2 · (-1) = 2.5. Leaving out dt would give 2.25, which is why the table has a segment longer
// than one second.
TEST_P(CurveValues, MatchTheHermiteFormula) {
    EXPECT_NEAR(GetParam().curve.Evaluate(GetParam().time), GetParam().expected, 1e-5f);
}

// Expected values worked by hand from h00 = 2s³-3s²+1, h10 = s³-2s²+s, h01 = -2s³+3s², h11 = s³-s²,
// value = h00·v0 + h10·dt·out0 + h01·v1 + h11·dt·in1.
const CurveCase kCurveCases[] = {
    {"flat tangents at a key", AnimationCurve({{0, 0}, {1, 1}}), 0, 0},
    {"flat tangents at the last key", AnimationCurve({{0, 0}, {1, 1}}), 1, 1},
    {"flat tangents a quarter in", AnimationCurve({{0, 0}, {1, 1}}), 0.25f, 0.15625f},
    {"flat tangents half way", AnimationCurve({{0, 0}, {1, 1}}), 0.5f, 0.5f},
    {"flat tangents three quarters in", AnimationCurve({{0, 0}, {1, 1}}), 0.75f, 0.84375f},
    {"steep out tangent lifts the middle", AnimationCurve({{0, 0, 0, 2}, {1, 1, 0, 0}}), 0.5f, 0.75f},
    {"tangents scale with a 2 s segment, middle", AnimationCurve({{0, 1, 0, 1}, {2, 3, -1, 0}}), 1, 2.5f},
    {"tangents scale with a 2 s segment, quarter", AnimationCurve({{0, 1, 0, 1}, {2, 3, -1, 0}}), 0.5f, 1.6875f},
    {"keys given out of order are sorted", AnimationCurve({{1, 1}, {0, 0}}), 0.25f, 0.15625f},
    {"clamped before the first key", AnimationCurve({{0, 2}, {1, 5}}), -3, 2},
    {"clamped after the last key", AnimationCurve({{0, 2}, {1, 5}}), 9, 5},
    {"Linear() is a straight line", AnimationCurve::Linear(0, 0, 2, 4), 0.5f, 1},
    {"Linear() further on", AnimationCurve::Linear(0, 0, 2, 4), 1.5f, 3},
    {"linear mode between three keys", WithMode(TangentMode::Linear, {{0, 0}, {1, 2}, {2, 0}}), 1.5f, 1},
    {"auto mode: flat start, slope 2 through the middle key", WithMode(TangentMode::Auto, {{0, 0}, {1, 1}, {2, 4}}), 0.5f, 0.25f},
    {"constant mode holds the earlier key", WithMode(TangentMode::Constant, {{0, 5}, {1, 7}}), 0.99f, 5},
    {"constant mode reaches the next key on it", WithMode(TangentMode::Constant, {{0, 5}, {1, 7}}), 1, 7},
    {"loop after the end", Wrapped(WrapMode::Clamp, WrapMode::Loop), 1.25f, 0.25f},
    {"loop before the start", Wrapped(WrapMode::Loop, WrapMode::Clamp), -0.25f, 0.75f},
    {"ping-pong on the way back", Wrapped(WrapMode::Clamp, WrapMode::PingPong), 1.25f, 0.75f},
    {"ping-pong on the second way out", Wrapped(WrapMode::Clamp, WrapMode::PingPong), 2.25f, 0.25f},
    {"a single key is constant", AnimationCurve({{3, 7}}), -10, 7},
    {"an empty curve is zero", AnimationCurve(), 1, 0},
};

INSTANTIATE_TEST_SUITE_P(Table, CurveValues, ::testing::ValuesIn(kCurveCases));

// AddKey returns the index where the key landed. Time 0 goes in front and takes index 0, which
// moves the key at time 1 to index 1. A key at a time already taken gives -1 and changes nothing,
// so the value there is still 10 and not 99.
TEST(AnimationCurveKeys, StayInTimeOrderAndRefuseDuplicates) {
    AnimationCurve c;
    EXPECT_EQ(c.AddKey(1, 10), 0);
    EXPECT_EQ(c.AddKey(0, 0), 0);
    EXPECT_EQ(c.AddKey(2, 20), 2);
    EXPECT_EQ(c.AddKey(1, 99), -1) << "a second key at the same time";
    ASSERT_EQ(c.length(), 3);
    EXPECT_EQ(c.keys()[1].value, 10);
    c.RemoveKey(0);
    EXPECT_EQ(c.keys().front().time, 1);
    EXPECT_FLOAT_EQ(c.Evaluate(0), 10) << "clamped to the new first key";
}

TEST(AnimationCurveKeys, WriteAndReadBackAsJson) {
    AnimationCurve original({{0, 1, 0, 3}, {0.5f, 2, -1, -1}, {2, 0, 0.5f, 0}});
    original.postWrapMode = WrapMode::PingPong;
    // Writing works on a copy, which keeps the original as an independent reference for the
    // comparison at the end.
    AnimationCurve copy = original;
    Json written = JsonFieldWriter::WriteValue(MakeField(copy), {});
    EXPECT_EQ(written["postWrapMode"], "PingPong");
    AnimationCurve read;
    JsonReadContext ctx;
    ctx.file = "curve.json";
    ReadFields(MakeField(read), written, ctx, "");
    // Nothing else in this test runs the check that follows loading, so it is called by hand once
    // the fields are read.
    EXPECT_EQ(read.CheckAfterLoad(), "");
    ASSERT_EQ(read.length(), 3);
    // The times cover both sides of the curve and a point exactly on a key. The last two lie past
    // the end at 2 and test the restored ping-pong mode: 2.5 folds back to 1.5 and 3.9 to 0.1.
    for (float t : {-1.f, 0.2f, 0.5f, 1.3f, 2.5f, 3.9f}) EXPECT_FLOAT_EQ(read.Evaluate(t), original.Evaluate(t)) << t;
}

// A component holding a curve as a field, as the octopus does.
struct Stroke : Component {
    AnimationCurve blend;
    // The name given here is the field's key in scene files, and it appears in load errors too.
    // The base call keeps the fields that Component itself visits.
    void Visit(FieldVisitor& v) override {
        Component::Visit(v);
        v("blend", blend);
    }
};

struct CurveField : ::testing::Test {
    TempDir content;
    void SetUp() override { RegisterComponent<Stroke>("AnimTestStroke"); }
    // The curve is pasted in as raw JSON, so it must be one complete value; the tail closes the
    // component, the object and the scene around it.
    std::string Scene(const std::string& curve) {
        return R"({"objects": [{"name": "Octopus", "components": [{"type": "AnimTestStroke", "blend": )" + curve + "}]}]}";
    }
};

TEST_F(CurveField, LoadsFromASceneAndTravelsWithCopies) {
    content.Write("scenes/S.json", Scene(R"({"keys": [{"time": 0, "value": 0}, {"time": 5, "value": 1}],
                                           "tangentMode": "Linear", "postWrapMode": "PingPong"})"));
    Harness h(content.str());
    ASSERT_TRUE(h.Load("S")) << h.world().fatalMessage();
    GameObject* octopus = h.world().Find("Octopus");
    auto* stroke = octopus->GetComponent<Stroke>();
    EXPECT_NEAR(stroke->blend.Evaluate(2.5f), 0.5f, 1e-6f);
    // Time 6 is one second past the end, so ping-pong reads the line at 4 and gives 4 / 5 = 0.8.
    // Clamping would give 1, so this also proves that the wrap mode was loaded, and below that the
    // copy took it over.
    EXPECT_NEAR(stroke->blend.Evaluate(6), 0.8f, 1e-6f);
    GameObject* copy = h.world().Instantiate(octopus);
    EXPECT_NEAR(copy->GetComponent<Stroke>()->blend.Evaluate(6), 0.8f, 1e-6f);
}

// The constructor sorts keys given out of order, but a file with such keys is refused. The second
// key, at 0.5 after 1, is the one reported.
TEST_F(CurveField, UnorderedKeysFailWithTheFileObjectAndField) {
    content.Write("scenes/S.json", Scene(R"({"keys": [{"time": 1, "value": 0}, {"time": 0.5, "value": 1}]})"));
    Harness h(content.str());
    EXPECT_FALSE(h.Load("S"));
    EXPECT_TRUE(h.log().Contains("S.json")) << ::testing::PrintToString(h.log().errors());
    EXPECT_TRUE(h.log().Contains("Octopus"));
    EXPECT_TRUE(h.log().Contains("blend"));
    EXPECT_TRUE(h.log().Contains("keys[1].time"));
}

TEST_F(CurveField, AnUnknownWrapModeNamesTheChoices) {
    content.Write("scenes/S.json", Scene(R"({"keys": [{"time": 0, "value": 0}], "postWrapMode": "Bounce"})"));
    Harness h(content.str());
    EXPECT_FALSE(h.Load("S"));
    EXPECT_TRUE(h.log().Contains("blend.postWrapMode")) << ::testing::PrintToString(h.log().errors());
    EXPECT_TRUE(h.log().Contains("PingPong"));
}

}  // namespace
