/*
 * Plays clips on a small tree of objects and checks that each keyed value reaches its target and
 * that everything else is left alone. The fixture writes the clips, builds the tree and registers
 * a component whose asset property counts its writes; Start then adds an animator to the root and
 * lets it bind. Binding happens at that moment, so the tree must be complete before Start, and the
 * later tests rename, remove or add children to show what that means. The last test runs the
 * example buoy scene through triggers, bools and copies.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/Resources.h"
#include "platform/World.h"
#include "platform/anim/AnimatedProperties.h"
#include "platform/anim/Animator.h"
#include "platform/anim/Fixtures.h"
#include "support/Harness.h"

using namespace eng;
using anim_fixtures::Picture;
using testing_support::Harness;
using testing_support::TempDir;

namespace {

// A component whose values clips key through the registry, as a renderer's would be.
struct Glow : Component {
    // The channels start with different values, so a write that touched more than the keyed alpha
    // would show.
    Color tint{0.2f, 0.4f, 0.6f, 1};
    float glow = 0;
    bool lit = false;
    Asset<Picture> picture;
    // Counts calls to the registered writer, which the picture alone cannot reveal when the same
    // one is written twice.
    int pictureWrites = 0;
};

// Has no fields of its own; the clip only switches its enabled state.
struct Lamp : Component {};

struct AnimatorPose : ::testing::Test {
    TempDir content;
    std::unique_ptr<Harness> h;
    // These point into the world that h owns, so they are valid only while h lives and while a
    // test has not destroyed the object itself.
    GameObject* root = nullptr;
    Transform* hand = nullptr;
    GameObject* flag = nullptr;
    Glow* glow = nullptr;
    Lamp* lamp = nullptr;
    Animator* animator = nullptr;

    void SetUp() override {
        RegisterComponent<Glow>("AnimTestGlow");
        RegisterComponent<Lamp>("AnimTestLamp");
        anim_fixtures::RegisterPictureLoader();
        AnimatedProperties::Register<Glow>("AnimTestGlow", "tint", &Glow::tint);
        AnimatedProperties::Register<Glow>("AnimTestGlow", "glow", &Glow::glow);
        AnimatedProperties::Register<Glow>("AnimTestGlow", "lit", &Glow::lit);
        // The other properties are registered by field pointer, but this one supplies its own
        // writer and reader so that writes can be counted. The type given here is what makes the
        // cast in the writer valid, and the cast pointer shares ownership with the clip's key.
        AnimatedProperties::RegisterAsset(
            "AnimTestGlow", "picture", typeid(Picture),
            [](Component& c, const AssetBase& key) {
                auto& g = static_cast<Glow&>(c);
                g.picture = Asset<Picture>(key.path(), std::static_pointer_cast<Picture>(key.shared()));
                ++g.pictureWrites;
            },
            [](const Component& c) { return AssetBase(static_cast<const Glow&>(c).picture); });
        content.Write("sprites/A.pic", "first");
        content.Write("sprites/B.pic", "second");
        // Covers each kind of target: position, rotation, scale, active, a colour channel, a
        // number, a bool, enabled and an asset. Paths lead down from the animated object, as in
        // "Arm/Hand". Linear curves give easy fractions, and the stepped ones all change at 0.5,
        // so one sample on each side of it is enough.
        content.Write("anims/P/Pose.clip.json", R"({"length": 1, "curves": [
          {"path": "Arm/Hand", "property": "localPosition.x", "tangentMode": "Linear",
           "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 2}]},
          {"path": "Arm/Hand", "property": "localPosition.y", "keys": [{"time": 0, "value": 7}]},
          {"path": "", "property": "localRotation", "tangentMode": "Linear",
           "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 90}]},
          {"path": "", "property": "localScale.x", "tangentMode": "Linear",
           "keys": [{"time": 0, "value": 1}, {"time": 1, "value": 3}]},
          {"path": "Flag", "property": "active", "keys": [{"time": 0, "value": 0}, {"time": 0.5, "value": 1}]},
          {"path": "Arm", "component": "AnimTestGlow", "property": "tint.a", "tangentMode": "Linear",
           "keys": [{"time": 0, "value": 1}, {"time": 1, "value": 0}]},
          {"path": "Arm", "component": "AnimTestGlow", "property": "glow", "tangentMode": "Linear",
           "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 10}]},
          {"path": "Arm", "component": "AnimTestGlow", "property": "lit",
           "keys": [{"time": 0, "value": 0}, {"time": 0.5, "value": 1}]},
          {"path": "Arm", "component": "AnimTestLamp", "property": "enabled",
           "keys": [{"time": 0, "value": 1}, {"time": 0.5, "value": 0}]},
          {"path": "Arm", "component": "AnimTestGlow", "property": "picture",
           "keys": [{"time": 0, "value": "sprites/A.pic"}, {"time": 0.5, "value": "sprites/B.pic"}]}
        ]})");
        // This clip loads, because its property and component names are known. Only binding it to
        // the tree shows that the first two curves have no target, while the third does.
        content.Write("anims/P/Broken.clip.json", R"({"length": 1, "curves": [
          {"path": "Nope/Child", "property": "localPosition.x", "keys": [{"time": 0, "value": 9}]},
          {"path": "", "component": "AnimTestGlow", "property": "glow", "keys": [{"time": 0, "value": 0}]},
          {"path": "", "property": "localPosition.x", "keys": [{"time": 0, "value": 4}]}]})");
        content.Write("anims/P/Pose.controller.json", R"({"states": [{"name": "Pose", "clip": "anims/P/Pose.clip.json"}]})");
        content.Write("anims/P/Broken.controller.json", R"({"states": [{"name": "Broken", "clip": "anims/P/Broken.clip.json"}]})");
        h = std::make_unique<Harness>(content.str());

        // Builds Octopus with the children Arm and Flag, and Hand below Arm. Glow and Lamp sit on
        // Arm, so the Broken clip finds no Glow on the root.
        root = h->world().CreateGameObject("Octopus");
        GameObject* arm = h->world().CreateGameObject("Arm");
        arm->transform()->SetParent(root->transform(), false);
        glow = arm->AddComponent<Glow>();
        lamp = arm->AddComponent<Lamp>();
        GameObject* handObject = h->world().CreateGameObject("Hand");
        handObject->transform()->SetParent(arm->transform(), false);
        hand = handObject->transform();
        // A depth of 3 here and a vertical scale of 5 on the root are values that no curve keys.
        // They differ from the defaults, so a write of the whole vector would be noticed.
        hand->SetLocalPosition({0, 0, 3});
        flag = h->world().CreateGameObject("Flag");
        flag->transform()->SetParent(root->transform(), false);
        root->transform()->SetLocalScale({1, 5, 1});
    }

    // The root is inactive while the animator gets its controller, so binding waits until
    // SetActive(true) and then sees the finished tree.
    void Start(const char* name) {
        root->SetActive(false);
        animator = root->AddComponent<Animator>();
        const std::string path = std::string("anims/P/") + name + ".controller.json";
        animator->controller = Asset<AnimatorController>(path, Resources::Load<AnimatorController>(path));
        root->SetActive(true);
    }
    std::string PictureText() const { return glow->picture ? glow->picture->text : "(none)"; }
};

TEST_F(AnimatorPose, EveryKindOfValueIsWritten) {
    Start("Pose");
    // At 0.25 s the linear curves are a quarter of the way: the hand is at 2 · 0.25 = 0.5, the
    // rotation at 90 · 0.25 = 22.5, the scale at 1 + 2 · 0.25 = 1.5 and the alpha at 1 - 0.25 =
    // 0.75. The stepped curves still hold their first key.
    h->Step(1, 0.25f);
    EXPECT_NEAR(hand->localPosition().x, 0.5f, 1e-5f);
    EXPECT_EQ(hand->localPosition().y, 7);
    EXPECT_EQ(hand->localPosition().z, 3) << "an axis no curve keys keeps its value";
    EXPECT_NEAR(root->transform()->localRotation(), 22.5f, 1e-4f);
    EXPECT_NEAR(root->transform()->localScale().x, 1.5f, 1e-5f);
    EXPECT_EQ(root->transform()->localScale().y, 5);
    EXPECT_FALSE(flag->activeSelf());
    EXPECT_NEAR(glow->tint.a, 0.75f, 1e-5f);
    EXPECT_EQ(glow->tint.r, 0.2f) << "channels no curve keys keep their value";
    EXPECT_EQ(glow->tint.b, 0.6f);
    EXPECT_NEAR(glow->glow, 2.5f, 1e-5f);
    EXPECT_FALSE(glow->lit);
    EXPECT_TRUE(lamp->enabled());
    EXPECT_EQ(PictureText(), "first");

    // Now at 0.75 s, past the keys at 0.5, so each stepped value has changed over.
    h->Step(1, 0.5f);
    EXPECT_NEAR(hand->localPosition().x, 1.5f, 1e-5f);
    EXPECT_TRUE(flag->activeSelf());
    EXPECT_TRUE(glow->lit);
    EXPECT_FALSE(lamp->enabled());
    EXPECT_EQ(PictureText(), "second");
    EXPECT_TRUE(h->log().errors().empty()) << ::testing::PrintToString(h->log().errors());
}

TEST_F(AnimatorPose, AssetKeysAreWrittenWhenTheKeyInEffectChanges) {
    Start("Pose");
    h->Step(4, 0.1f);
    // Four steps stay inside the first key, which is written on entry and not again each frame.
    EXPECT_EQ(glow->pictureWrites, 1);
    // Emptied from outside so that the picture seen next can only come from a new write.
    glow->picture = {};
    h->Step(2, 0.1f);  // into the second key
    EXPECT_EQ(PictureText(), "second");
    EXPECT_EQ(glow->pictureWrites, 2);
    // Playing the state it is already in starts it over, which takes the time back to the first
    // key.
    animator->Play("Pose");
    h->Step(1, 0.1f);
    EXPECT_EQ(PictureText(), "first") << "entering a state writes its keys afresh";
}

TEST_F(AnimatorPose, TargetsAreFoundOnceWhenTheAnimatorStarts) {
    Start("Pose");
    h->Step(1, 0.25f);
    // The path is followed when the animator starts, not on every frame, so the new name does not
    // break the link.
    hand->gameObject()->SetName("Renamed");
    h->Step(1, 0.25f);
    EXPECT_NEAR(hand->localPosition().x, 1, 1e-5f) << "the bound node keeps moving whatever its name";
    // The binding must cope with a target that has gone: its curves drop out, and the root's
    // rotation still reaches 90 at the end of the clip.
    h->world().DestroyImmediate(hand->gameObject());
    h->Step(2, 0.25f);
    EXPECT_NEAR(root->transform()->localRotation(), 90, 1e-4f) << "the rest of the clip plays on";
}

TEST_F(AnimatorPose, CurvesThatDoNotResolveAreReportedAndLeftOut) {
    Start("Broken");
    h->Step(1, 0.1f);
    EXPECT_EQ(root->transform()->localPosition().x, 4) << "the curve that resolves plays";
    auto errors = h->log().errors();
    // Errors come in the order of the curves, so the first is the missing child and the second the
    // missing component. The messages name the clip, the curve and the object, so they can be
    // traced to the file.
    ASSERT_EQ(errors.size(), 2u) << ::testing::PrintToString(errors);
    for (const char* f : {"anims/P/Broken.clip.json", "curves[0]", "Nope/Child", "Octopus"})
        EXPECT_NE(errors[0].find(f), std::string::npos) << "wants \"" << f << "\" in: " << errors[0];
    for (const char* f : {"curves[1]", "'Octopus' has no AnimTestGlow"})
        EXPECT_NE(errors[1].find(f), std::string::npos) << "wants \"" << f << "\" in: " << errors[1];
    h->Step(5, 0.1f);
    EXPECT_EQ(h->log().errors().size(), 2u) << "reported once, not every frame";
}

TEST_F(AnimatorPose, RebindFindsChildrenAddedAfterTheStart) {
    // The fixture's flag pointer is dead from here on; the test works with its own late object
    // instead.
    h->world().DestroyImmediate(flag);
    Start("Pose");
    h->Step(1, 0.1f);
    ASSERT_EQ(h->log().Count("no child at \"Flag\""), 1) << ::testing::PrintToString(h->log().errors());
    GameObject* late = h->world().CreateGameObject("Flag");
    late->transform()->SetParent(root->transform(), false);
    h->Step(5, 0.1f);
    EXPECT_TRUE(late->activeSelf()) << "not bound yet";
    // Looks the targets up again and starts the state from zero. One step of 0.1 s then puts the
    // clip before the key at 0.5, so the new Flag is switched off.
    animator->Rebind();
    h->Step(1, 0.1f);
    EXPECT_FALSE(late->activeSelf()) << "keyed inactive before 0.5 s";
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.1f) << "Rebind starts over";
}

// ---- the example content, as a scene uses it -------------------------------------------------

int g_dips = 0;
struct BuoyHandler : Component {
    void OnDipped() { ++g_dips; }
};

TEST(AnimatorScene, TheExampleBuoyBobsDipsAndDrifts) {
    RegisterComponent<BuoyHandler>("AnimTestBuoy").Method("OnDipped", &BuoyHandler::OnDipped);
    g_dips = 0;
    Harness h(anim_fixtures::DataFolder());
    ASSERT_TRUE(h.Load("Buoy")) << h.world().fatalMessage();
    GameObject* buoy = h.world().Find("Buoy");
    auto* a = buoy->GetComponent<Animator>();
    ASSERT_NE(a, nullptr);
    h.Step(30, 1.f / 60);  // half a second into the 2 s bob
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo().name, "Bob");
    EXPECT_GT(buoy->transform()->localPosition().y, 0.05f);
    EXPECT_EQ(buoy->transform()->localPosition().x, 4) << "axes the clip does not key stay as the scene set them";

    a->SetTrigger("Hit");
    // One step is enough for the trigger to be seen and the transition out of Bob to be taken.
    h.Step(1, 1.f / 60);
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo().name, "Dip");
    h.Step(60, 1.f / 60);  // Dip lasts 1 s at speed 2
    // At double speed the one-second clip is over after half a second, so by now the controller
    // has gone back by itself, and the event on the way was called exactly once.
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo().name, "Bob");
    EXPECT_EQ(g_dips, 1);
    EXPECT_TRUE(buoy->transform()->Find("Lamp")->gameObject()->activeSelf());

    // The copy is made while Moored is still true. Clearing it afterwards on the original must
    // leave the copy in Bob, which would fail if the two shared their parameters.
    GameObject* copy = h.world().Instantiate(buoy);
    auto* b = copy->GetComponent<Animator>();
    a->SetBool("Moored", false);
    h.Step(1, 1.f / 60);
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo().name, "Adrift");
    EXPECT_EQ(b->GetCurrentAnimatorStateInfo().name, "Bob") << "a copy has its own parameters";
    // Read only after the switch to Adrift, so the comparison covers frames in which no clip
    // plays. Exact equality is right here, as nothing should write the position at all.
    float y = buoy->transform()->localPosition().y;
    h.Step(20, 1.f / 60);
    EXPECT_EQ(buoy->transform()->localPosition().y, y) << "a state without a clip holds the pose";
    EXPECT_TRUE(h.log().errors().empty()) << ::testing::PrintToString(h.log().errors());
}

}  // namespace
