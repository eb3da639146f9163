// A scene change lets go of the pictures only the old scene showed (their textures, and on a
// software GL their memory), and keeps the ones the new scene shows too.
#include <gtest/gtest.h>

#include <memory>

#include "platform/SceneManager.h"
#include "platform/World.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "support/DrawHarness.h"
#include "support/Harness.h"

using namespace eng;
using testing_support::Harness;
using testing_support::SquareSvg;
using testing_support::TempDir;

namespace {

// Loads scene A, keeps weak pointers to its two sprites and to one texture, switches to scene B
// and checks which of them have expired. The lookup below returns a strong pointer by value, or
// null when the object or its renderer is missing. Callers turn the result into a weak_ptr at
// once, because a stored strong one would keep the sprite alive by itself and make the expiry
// checks fail.
std::shared_ptr<Sprite> SpriteOf(World& world, const char* object) {
    GameObject* go = world.Find(object);
    if (!go) return nullptr;
    auto* sr = go->GetComponent<SpriteRenderer>();
    return sr ? sr->sprite.shared() : nullptr;
}

TEST(SceneTextures, ASceneChangeLetsGoOfWhatOnlyTheOldSceneShowed) {
    TempDir content;
    content.Write("sprites/only_a.svg", SquareSvg(10, "#ff0000"));
    content.Write("sprites/shared.svg", SquareSvg(10, "#00ff00"));
    content.Write("scenes/A.json", R"({"objects": [
      {"name": "OnlyA", "components": [{"type": "SpriteRenderer", "sprite": "sprites/only_a.svg"}]},
      {"name": "SharedA", "components": [{"type": "SpriteRenderer", "sprite": "sprites/shared.svg"}]}
    ]})");
    content.Write("scenes/B.json", R"({"objects": [
      {"name": "SharedB", "components": [{"type": "SpriteRenderer", "sprite": "sprites/shared.svg"}]}
    ]})");
    Harness h(content.str());
    ASSERT_TRUE(h.Load("A")) << h.world().fatalMessage();
    std::weak_ptr<Sprite> onlyA = SpriteOf(h.world(), "OnlyA");
    std::weak_ptr<Sprite> shared = SpriteOf(h.world(), "SharedA");
    // The strong pointer from lock() lives only to the end of this statement, so the test holds
    // nothing alive across the scene change.
    std::weak_ptr<Texture> onlyATexture = onlyA.lock()->texture();
    ASSERT_FALSE(onlyA.expired());
    ASSERT_FALSE(shared.expired());
    h.world().scenes().LoadScene("B");
    // One step runs between the request and the checks, which expect B to be active and A's own
    // sprite gone by then.
    h.Step();
    ASSERT_EQ(h.world().scenes().activeSceneName(), "B");
    EXPECT_TRUE(onlyA.expired()) << "the old scene's own sprite is let go";
    EXPECT_TRUE(onlyATexture.expired()) << "and its texture";
    EXPECT_FALSE(shared.expired());
    EXPECT_EQ(SpriteOf(h.world(), "SharedB"), shared.lock()) << "the shared sprite is the same, not read again";
}

}  // namespace
