/*
 * Plays a level headless with only birds turned on and checks how a bird flies, how it is replaced
 * and what it does to a character it hits. Two tests make their own bird from the controller's
 * prefab and set the spawn time to 1000 s, so the controller's waves stay out of the way; the
 * others let the controller spawn. Time is read from the unscaled clock, at 60 frames to the
 * second, and positions are local, which means relative to the moving view. The completion event
 * outlives a world, so a handler put on it has to be taken off again.
 */
#include <cmath>
#include <vector>

#include "camera/CameraController.h"
#include "core/Util.h"
#include "hazards/BirdController.h"
#include "hazards/HazardFixture.h"
#include "platform/Camera.h"
#include "platform/render/SpriteRenderer.h"

namespace {

using hazard_test::HazardTest;
using hazard_test::IslandLevel;

class BirdTest : public HazardTest {
protected:
    // The time scale and the bird event are shared by the whole process, so both are put back
    // before the base class destroys the world. The number 3 keeps this handler apart from 1 and
    // 2, which the base class uses with the same owner.
    void TearDown() override {
        eng::Time::SetTimeScale(1);
        Bird::OnBirdMovementComplete -= {this, 3, nullptr};
        HazardTest::TearDown();
    }
    BirdController* controller() { return world().FindObjectOfType<BirdController>(); }
    // A bird that has finished and is kept for another flight is not found here, so an empty list
    // means that none is flying, not that none exists.
    std::vector<Bird*> birds() { return world().FindObjectsOfType<Bird>(); }
};

struct Leg {
    float x;          // where the leg ends, local to the view's centre
    double seconds;   // real seconds it took
};

enum Side { R, L, RExit, LExit };  // turning points and the exits four half-widths beyond

// The legs are the targets in flying order, ending with an exit. The start is not among them:
// InRoamOut from the right starts at R and lists L, then RExit.
struct PatternCase {
    const char* name;
    MovementType type;
    bool spawnRight;
    Side start;
    std::vector<Side> legs;
};

TEST_F(BirdTest, EachPatternFliesItsLegsOnRealTimeAndFinishes) {
    const PatternCase cases[] = {
        {"InOut from the right", MovementType::InOut, true, RExit, {LExit}},
        {"InOut from the left", MovementType::InOut, false, LExit, {RExit}},
        {"InRoamOut crosses back and leaves where it came from", MovementType::InRoamOut, true, R, {L, RExit}},
        {"InRoamRoamOut leaves beyond the far side", MovementType::InRoamRoamOut, true, R, {L, R, LExit}},
        {"InRoamRoamOut from the left", MovementType::InRoamRoamOut, false, L, {R, L, RExit}},
    };
    const float flyTime = 1.5f;
    for (const PatternCase& c : cases) {
        SCOPED_TRACE(c.name);
        // No wave of its own: the controller waits far longer than the test runs.
        ASSERT_TRUE(Start(IslandLevel({{"allowBird", true}, {"birdSpawnTime", 1000}, {"birdFlyTime", flyTime}})))
            << world().fatalMessage();
        ASSERT_TRUE(RunUntilReady()) << world().fatalMessage();
        // At half speed a bird on game time would need 3 s for a 1.5 s leg, far outside the
        // tolerance below.
        eng::Time::SetTimeScale(0.5f);  // the birds keep to real time
        int finished = 0;
        // The last case's handler counts into a variable of its own round, so it is removed before
        // this round's is added; otherwise one finish would also reach the old one.
        Bird::OnBirdMovementComplete -= {this, 3, nullptr};
        Bird::OnBirdMovementComplete += {this, 3, [&] { ++finished; }};
        BirdController* bc = controller();
        ASSERT_NE(bc, nullptr);
        Bird* b = world().Instantiate(bc->birdPrefab, bc->transform())->GetComponent<Bird>();
        const float right = b->rightSideXPos, left = b->leftSideXPos, w = b->birdWidth;
        // Copies the three numbers instead of reading the bird, because it is still called after
        // the bird has been destroyed. With right at 8 and a half-width of 0.5, RExit is 10 and
        // LExit is -10.
        auto at = [=](Side s) {
            switch (s) {
                case R: return right;
                case L: return left;
                case RExit: return right + 4 * w;
                case LExit: return left - 4 * w;
            }
            return 0.f;
        };
        EXPECT_GT(b->birdWidth, 0.2f);
        EXPECT_FLOAT_EQ(b->leftSideXPos, -b->rightSideXPos);
        b->StartTurn(c.type, c.spawnRight);
        EXPECT_NEAR(b->transform()->localPosition().x, at(c.start), 1e-4f);
        EXPECT_NEAR(b->transform()->localPosition().y, b->flyHeight, 1e-4f);
        EXPECT_EQ(b->myRenderer->flipX, at(c.start) < 0) << "mirrored exactly on the left";
        // Turns false once the object is destroyed, which makes it the test for whether the plain
        // pointer b may still be read.
        eng::Ref<eng::GameObject> ref(b->gameObject());
        std::vector<Leg> legs;
        double legStart = world().clock().unscaledTime;
        float target = b->legTargetX();
        // The limit of 720 frames is 12 s, well above the longest pattern here, three legs of 1.5
        // s, so a bird that never leaves fails the test instead of hanging it.
        for (int i = 0; i < 60 * 12 && ref; ++i) {
            h->Step(1);
            // A leg ends when the target changes or, for the last one, when the bird is gone. The
            // reference is tested first so that a destroyed bird is not read. What is stored is
            // the old target, the one the finished leg was heading for.
            if (!ref || b->legTargetX() != target) {
                legs.push_back({target, world().clock().unscaledTime - legStart});
                if (ref) target = b->legTargetX();
                legStart = world().clock().unscaledTime;
            }
        }
        EXPECT_FALSE(ref) << "the bird removed itself";
        EXPECT_EQ(finished, 1);
        // Has to stop the test on a mismatch, since the loop below indexes both lists with the
        // same counter.
        ASSERT_EQ(legs.size(), c.legs.size());
        for (size_t i = 0; i < legs.size(); ++i) {
            EXPECT_NEAR(legs[i].x, at(c.legs[i]), 1e-4f) << "leg " << i;
            // Allows one and a half frames, 0.025 s. In InRoamOut the second leg is longer than
            // the first by four half-widths and must still take the same time.
            EXPECT_NEAR(legs[i].seconds, flyTime, 1.5 / 60) << "leg " << i << " lasts the fly time, whatever its length";
        }
        eng::Time::SetTimeScale(1);
    }
}

// The camera follows the play during a leg: the bird keeps to its straight line across the view.
TEST_F(BirdTest, ALegCrossesTheViewWhileTheCameraTravels) {
    const float flyTime = 2;
    ASSERT_TRUE(Start(IslandLevel({{"allowBird", true}, {"birdSpawnTime", 1000}, {"birdFlyTime", flyTime}})))
        << world().fatalMessage();
    ASSERT_TRUE(RunUntilReady()) << world().fatalMessage();
    BirdController* bc = controller();
    ASSERT_NE(bc, nullptr);
    Bird* b = world().Instantiate(bc->birdPrefab, bc->transform())->GetComponent<Bird>();
    b->StartTurn(MovementType::InRoamOut, true);
    const eng::Vec3 from = b->transform()->localPosition();
    const float to = b->legTargetX();
    eng::Transform* cam = eng::Camera::main()->transform();
    const float camStart = cam->position().x;
    // For 2 s this is 119 frames, one short of the whole leg, so the target cannot change inside
    // the loop.
    const int frames = int(flyTime * 60) - 1;
    for (int i = 1; i <= frames; ++i) {
        // Moved before the step, so the bird is updated with the camera already in its new place.
        // A bird that kept to world positions would fall behind by 0.1 a frame.
        cam->SetPosition(cam->position() + eng::Vec3(0.1f, 0.02f, 0));
        h->Step(1);
        // The share of the leg flown: at frame 60 of 120 it is 0.5, so x must be midway between
        // the turning points and y at half its starting height, as the leg ends at height 0.
        const float f = float(i) / (flyTime * 60);
        ASSERT_NEAR(b->transform()->localPosition().x, from.x + (to - from.x) * f, 1e-3f) << "frame " << i;
        ASSERT_NEAR(b->transform()->localPosition().y, from.y * (1 - f), 1e-3f) << "frame " << i;
    }
    // Guards the premise: if something else pulled the camera back, the checks above would prove
    // little. The full way is 11.9 and at least 10.71 is asked for.
    ASSERT_GT(cam->position().x - camStart, 0.1f * frames * 0.9f) << "the camera really travelled";
    ASSERT_TRUE(h->StepUntil([&] { return b->legTargetX() != to; }, 0.05f)) << "the next leg begins on time";
    EXPECT_NEAR(b->transform()->localPosition().x, to, 1e-4f) << "from the turning point of the view";
}

TEST_F(BirdTest, AWaveComesAfterTheSpawnTimeAndEachFinishedBirdIsReplacedFromTheOtherSide) {
    ASSERT_TRUE(Start(IslandLevel({{"allowBird", true}, {"birdCount", 1}, {"birdSpawnTime", 0.5f}, {"birdFlyTime", 0.6f}})))
        << world().fatalMessage();
    // Waits for the level alone and not for a loaded slingshot, because that further wait could
    // use up part of the spawn time measured next.
    ASSERT_TRUE(h->StepUntil([&] { return ready > 0; }, 30));
    BirdController* bc = controller();
    ASSERT_NE(bc, nullptr);
    // 27 frames are 0.45 s, just short of the 0.5 s spawn time; the 0.1 s allowed next takes it
    // past that.
    h->Step(27);
    EXPECT_EQ(bc->birdsSpawned(), 0) << "nothing before the spawn time";
    ASSERT_TRUE(h->StepUntil([&] { return bc->birdsSpawned() == 1; }, 0.1f));
    ASSERT_EQ(birds().size(), 1u);
    EXPECT_GT(birds()[0]->transform()->localPosition().x, 0) << "the first bird comes from the right";
    ASSERT_TRUE(h->StepUntil([&] { return birds().empty(); }, 3));
    double gone = world().clock().unscaledTime;
    ASSERT_TRUE(h->StepUntil([&] { return bc->birdsSpawned() == 2; }, 2));
    EXPECT_NEAR(world().clock().unscaledTime - gone, 0.5, 1.5 / 60) << "a replacement after the spawn time";
    ASSERT_EQ(birds().size(), 1u);
    EXPECT_LT(birds()[0]->transform()->localPosition().x, 0) << "and from the other side";
}

// A wave of two flies the same pattern and finishes together: the two spawn sequences wait side
// by side and end in the same frame, the first drawing the pattern for both.
TEST_F(BirdTest, TwoBirdsFinishingTogetherAreReplacedTogetherFromBothSides) {
    ASSERT_TRUE(Start(IslandLevel({{"allowBird", true}, {"birdCount", 2}, {"birdSpawnTime", 0.5f}, {"birdFlyTime", 0.5f}})))
        << world().fatalMessage();
    ASSERT_TRUE(h->StepUntil([&] { return ready > 0; }, 30));
    BirdController* bc = controller();
    ASSERT_NE(bc, nullptr);
    ASSERT_TRUE(h->StepUntil([&] { return bc->birdsSpawned() == 2; }, 2));
    ASSERT_EQ(birds().size(), 2u);
    // The product of two positions is negative just when one bird is left of the centre and the
    // other right of it.
    EXPECT_LT(birds()[0]->transform()->localPosition().x * birds()[1]->transform()->localPosition().x, 0)
        << "the wave comes from both sides";
    ASSERT_TRUE(h->StepUntil([&] { return birds().empty(); }, 3)) << "both finish";
    double gone = world().clock().unscaledTime;
    // Stops at the first replacement rather than waiting for the fourth bird, so one that came a
    // frame later would show as a count of 3 below.
    ASSERT_TRUE(h->StepUntil([&] { return bc->birdsSpawned() > 2; }, 2));
    EXPECT_NEAR(world().clock().unscaledTime - gone, 0.5, 1.5 / 60);
    EXPECT_EQ(bc->birdsSpawned(), 4) << "both replacements in the same frame";
    std::vector<Bird*> next = birds();
    ASSERT_EQ(next.size(), 2u);
    EXPECT_EQ(next[0]->currentType, next[1]->currentType);
    EXPECT_EQ(next[0]->currentType, bc->currentType);
    EXPECT_LT(next[0]->transform()->localPosition().x * next[1]->transform()->localPosition().x, 0)
        << "from opposite sides";
}

TEST_F(BirdTest, AFinishedBirdFliesTheNextPatternItselfAndOneCarryingACharacterGoes) {
    ASSERT_TRUE(Start(IslandLevel({{"allowBird", true}, {"birdCount", 1}, {"birdSpawnTime", 0.5f}, {"birdFlyTime", 0.5f}})))
        << world().fatalMessage();
    ASSERT_TRUE(h->StepUntil([&] { return ready > 0; }, 30));
    BirdController* bc = controller();
    ASSERT_NE(bc, nullptr);
    ASSERT_TRUE(h->StepUntil([&] { return birds().size() == 1; }, 2));
    eng::GameObject* first = birds()[0]->gameObject();
    // Kept as a number because the same object is moved to its new start before the comparison.
    float firstX = birds()[0]->transform()->localPosition().x;
    ASSERT_TRUE(h->StepUntil([&] { return birds().empty(); }, 3));
    ASSERT_TRUE(h->StepUntil([&] { return bc->birdsSpawned() == 2; }, 2));
    ASSERT_EQ(birds().size(), 1u);
    Bird* again = birds()[0];
    EXPECT_EQ(again->gameObject(), first) << "the bird that finished flies again rather than a new copy";
    EXPECT_LT(again->transform()->localPosition().x * firstX, 0) << "from the other side, as a new one would";
    // One that ends its pattern with a character on it is not kept: the character goes with it.
    eng::Ref<eng::GameObject> ref(again->gameObject());
    // A plain child object is enough to stand for a carried character, since a character that is
    // hit also ends up as a child of the bird's transform.
    eng::GameObject* load = world().CreateGameObject("Load");
    load->transform()->SetParent(again->transform(), false);
    eng::Ref<eng::GameObject> loadRef(load);
    ASSERT_TRUE(h->StepUntil([&] { return !ref; }, 3)) << "destroyed at the end of its pattern";
    EXPECT_FALSE(loadRef);
    ASSERT_TRUE(h->StepUntil([&] { return bc->birdsSpawned() == 3; }, 2));
    EXPECT_EQ(birds().size(), 1u) << "and a new copy replaces it";
}

// Each bird reads the view's size when it comes out; one flying again after the camera zoomed
// turns at the edges of the view as it is then.
TEST_F(BirdTest, ABirdFlyingAgainTurnsAtTheEdgesOfTheViewAsItIsThen) {
    ASSERT_TRUE(Start(IslandLevel({{"allowBird", true}, {"birdCount", 1}, {"birdSpawnTime", 0.5f}, {"birdFlyTime", 0.5f}})))
        << world().fatalMessage();
    ASSERT_TRUE(h->StepUntil([&] { return ready > 0; }, 30));
    BirdController* bc = controller();
    ASSERT_NE(bc, nullptr);
    ASSERT_TRUE(h->StepUntil([&] { return birds().size() == 1; }, 2));
    Bird* first = birds()[0];
    const float before = first->rightSideXPos;
    EXPECT_NEAR(before, Util::CamWidth() - first->birdWidth - first->xOffset, 1e-4f);
    ASSERT_TRUE(h->StepUntil([&] { return birds().empty(); }, 3));
    // The rig would zoom back; hold the camera at a wider view.
    world().FindObjectOfType<CameraController>()->SetEnabled(false);
    // Changed while no bird is flying, so the new edges can only come from the bird measuring the
    // view again as it sets out.
    eng::Camera::main()->orthographicSize *= 1.25f;
    ASSERT_TRUE(h->StepUntil([&] { return bc->birdsSpawned() == 2; }, 2));
    ASSERT_EQ(birds().size(), 1u);
    Bird* again = birds()[0];
    ASSERT_EQ(again, first) << "the same bird flies again";
    EXPECT_NEAR(again->rightSideXPos, Util::CamWidth() - again->birdWidth - again->xOffset, 1e-4f);
    EXPECT_GT(again->rightSideXPos, before + 1);
    EXPECT_NEAR(again->flyHeight, Util::CamHight() / 2.5f, 1e-4f);
    // It starts at its side's turning point, or four half-widths beyond it for InOut.
    const float out = std::fabs(again->startPosX) - again->rightSideXPos;
    // The pattern is drawn by the controller, so both starts are accepted: a distance of 0 for the
    // roaming patterns and four half-widths for InOut.
    EXPECT_TRUE(std::fabs(out) < 1e-3f || std::fabs(out - 4 * again->birdWidth) < 1e-3f) << out;
}

TEST_F(BirdTest, ABirdCarriesOffACharacterItHitsAndTakesItAlongWhenItGoes) {
    ASSERT_TRUE(Start(IslandLevel({{"allowBird", true}, {"birdSpawnTime", 0}, {"birdFlyTime", 4}})))
        << world().fatalMessage();
    ASSERT_TRUE(RunUntilReady()) << world().fatalMessage();
    ASSERT_TRUE(h->StepUntil([&] { return !birds().empty(); }, 1));
    Bird* b = birds()[0];
    // Into the bird's path, a little ahead of it.
    ASSERT_TRUE(h->StepUntil([&] { return std::fabs(b->transform()->localPosition().x) < 4; }, 6));
    eng::Vec3 at = b->transform()->position();
    // The sign follows the direction of flight, so the character is put in front of the bird and
    // not behind it, where it would never be caught.
    float ahead = b->legTargetX() > b->transform()->localPosition().x ? 1.2f : -1.2f;
    Pirate* p = Loose({at.x + ahead, at.y, 0}, {0, 0});
    eng::Ref<eng::GameObject> ref(p->gameObject());
    ASSERT_TRUE(h->StepUntil([&] { return p->isDead; }, 1));
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(p->transform()->parent(), b->transform()) << "carried off";
    EXPECT_TRUE(h->log().Contains("Pirate Dead At Bird."));
    float x0 = p->transform()->position().x;
    h->Step(20);
    EXPECT_GT(std::fabs(p->transform()->position().x - x0), 0.3f) << "moving with the bird";
    // The limit is generous: three legs of 4 s take 12 s.
    ASSERT_TRUE(h->StepUntil([&] { return !ref; }, 30)) << "gone with the bird at the end of its pattern";
}

}  // namespace
