// Ignoring a pair of layers works at once, also for colliders already touching, and for
// triggers; the matrix is symmetric over the 32 layers.
#include "platform/ProjectSettings.h"
#include "platform/physics/PhysicsFixture.h"

using namespace eng;
using physics_test::PhysicsTest;

namespace {

constexpr int kBoxLayer = 8, kGroundLayer = 9;

struct IgnoreCase {
    const char* name;
    // Runs while the box rests on the ground, which is already on kGroundLayer; the box is still
    // on its first layer.
    std::function<void(GameObject* box, GameObject* ground)> separate;
};

void PrintTo(const IgnoreCase& c, std::ostream* os) { *os << c.name; }

class LayerIgnore : public PhysicsTest, public ::testing::WithParamInterface<IgnoreCase> {};

// The box starts exactly on the ground's top, so contact begins without a fall. Comparing the
// whole Story before and after the change also catches a second exit or a stay that arrives after
// the exit. Sixty steps of free fall cover about 7 units, well past -3.
TEST_P(LayerIgnore, TouchingBodiesSeparateWithOneExitAndPassThrough) {
    GameObject* ground = Ground();
    ground->SetLayer(kGroundLayer);
    Log(ground);
    GameObject* box = Body("Box", {0, 0.5f});
    Box(box, {1, 1});
    Log(box);
    Steps(30);
    ASSERT_EQ(Story("Box"), (std::vector<std::string>{"Box:CollisionEnter:Ground", "Box:CollisionStay:Ground*"}));
    GetParam().separate(box, ground);
    Steps(60);
    EXPECT_EQ(Story("Box"), (std::vector<std::string>{"Box:CollisionEnter:Ground", "Box:CollisionStay:Ground*",
                                                      "Box:CollisionExit:Ground"}));
    EXPECT_EQ(Count("Ground:CollisionExit:Box"), 1);
    EXPECT_LT(box->transform()->position().y, -3) << "the box must fall through the ground";
}

// The cases reach the same state by different calls, since an existing contact must end both when
// the matrix changes and when a collider changes its layer.
const IgnoreCase kIgnoreCases[] = {
    {"the two layers are set to ignore each other",
     [](GameObject* box, GameObject*) {
         box->SetLayer(kBoxLayer);
         Physics2D::IgnoreLayerCollision(kBoxLayer, kGroundLayer, true);
     }},
    {"the layers are ignored in the other order",
     [](GameObject* box, GameObject*) {
         box->SetLayer(kBoxLayer);
         Physics2D::IgnoreLayerCollision(kGroundLayer, kBoxLayer);
     }},
    {"the box moves to a layer that ignores the ground's",
     [](GameObject* box, GameObject*) {
         // The pair is ignored while the box is still on another layer, so here the layer change
         // alone has to end the contact.
         Physics2D::IgnoreLayerCollision(kBoxLayer, kGroundLayer, true);
         box->SetLayer(kBoxLayer);
     }},
};

INSTANTIATE_TEST_SUITE_P(Cases, LayerIgnore, ::testing::ValuesIn(kIgnoreCases));

TEST_F(PhysicsTest, IgnoredLayersPassThroughTriggersWithoutMessages) {
    GameObject* zone = Object("Zone", {0, 0});
    zone->SetLayer(kGroundLayer);
    Box(zone, {4, 2})->SetIsTrigger(true);
    Log(zone);
    GameObject* ball = Body("Ball", {0, 3});
    ball->SetLayer(kBoxLayer);
    Circle(ball, 0.25f);
    Physics2D::IgnoreLayerCollision(kBoxLayer, kGroundLayer, true);
    Steps(80);
    // The macro evaluates the streamed text only on failure, so front() is not called on an empty
    // journal.
    EXPECT_TRUE(journal.empty()) << journal.front();
    EXPECT_LT(ball->transform()->position().y, -2);
}

TEST_F(PhysicsTest, AllowingLayersAgainLetsThemMeet) {
    // The pair is ignored while both colliders are created and allowed again before the first
    // step, so nothing of the earlier setting may stick to them.
    Physics2D::IgnoreLayerCollision(kBoxLayer, kGroundLayer, true);
    GameObject* ground = Ground();
    ground->SetLayer(kGroundLayer);
    GameObject* box = Body("Box", {0, 3});
    box->SetLayer(kBoxLayer);
    Box(box, {1, 1});
    Log(box);
    Physics2D::IgnoreLayerCollision(kBoxLayer, kGroundLayer, false);
    Steps(60);
    EXPECT_EQ(Count("Box:CollisionEnter:Ground"), 1);
    EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, TheIgnoreMatrixIsSymmetricOverAllLayers) {
    // The pairs cover both ends of the range and a layer paired with itself, where a and b name
    // the same entry.
    const std::pair<int, int> pairs[] = {{0, 31}, {8, 9}, {5, 5}, {31, 31}};
    for (auto [a, b] : pairs) {
        Physics2D::IgnoreLayerCollision(a, b, true);
        EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(a, b)) << a << "," << b;
        EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(b, a)) << b << "," << a;
    }
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(0, 30));
    // Layers 9 and 31 are each in a pair but not together, so this fails if ignoring were kept per
    // layer instead of per pair.
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(9, 31));
    for (auto [a, b] : pairs) {
        Physics2D::IgnoreLayerCollision(b, a, false);
        EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(a, b)) << a << "," << b;
    }
}

TEST_F(PhysicsTest, LayersOutsideTheRangeAreRefusedWithAnError) {
    Physics2D::IgnoreLayerCollision(-1, 3, true);
    Physics2D::IgnoreLayerCollision(4, 32, true);
    EXPECT_EQ(h.log().Count("layer -1 does not exist"), 1);
    EXPECT_EQ(h.log().Count("layer 32 does not exist"), 1);
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(4, 32));
    // Layer 3 was the valid half of the first call; none of its entries may change, not even
    // through a wrapped index.
    for (int layer = 0; layer < 32; ++layer) EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(3, layer));
}

TEST_F(PhysicsTest, GameLayersAreFoundByName) {
    int pirate = LayerMask::NameToLayer("Pirate");
    int pillar = LayerMask::NameToLayer("PillarBase");
    ASSERT_GE(pirate, 0);
    ASSERT_GE(pillar, 0);
    Physics2D::IgnoreLayerCollision(pirate, pillar, true);
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(pillar, pirate));
}

}  // namespace
