/*
 * Checks that the game manager keeps its balances within bounds and stored, pays jewels by level,
 * counts plays towards an interstitial and stays the single instance. The manager's changes are
 * read back through DataManager, and a fake ad service counts the requests. The last two tests try
 * the singleton base by itself, with a small component loaded from scene files or made on demand.
 */
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "core/base/Singleton.h"
#include "platform/SceneManager.h"
#include "services/AdvertisingPort.h"
#include "services/DataManager.h"
#include "support/FakeAds.h"
#include "support/Harness.h"

using Tovarn::DataManager;

namespace {

struct GameManagerTest : ::testing::Test {
    testing_support::Harness h;
    testing_support::FakeAds ads;
    GameManager* gm = nullptr;
    void SetUp() override {
        auto* go = h.world().CreateGameObject("GameManager");
        // Kept inactive so that gameSpeed is set before activation, when the manager starts up and
        // applies it.
        go->SetActive(false);
        gm = go->AddComponent<GameManager>();
        gm->gameSpeed = 1;
        go->SetActive(true);
    }
};

TEST_F(GameManagerTest, DeductionsStopAtZeroAndAreStored) {
    gm->jewelCount = 3;
    gm->DeductJewel(5);
    EXPECT_EQ(gm->Jewel(), 0);
    EXPECT_EQ(DataManager::RetrieveJewel(), 0);
    gm->checkpointCount = 0;
    gm->DeductCheckPoint(1);
    EXPECT_EQ(DataManager::RetriveCheckPointCount(), 0);
    // Adding 4 to the emptied balance must give 4: the two jewels that could not be deducted are
    // not carried as a debt.
    gm->AddJewel(4);
    gm->AddCheckPoint(2);
    EXPECT_EQ(DataManager::RetrieveJewel(), 4);
    EXPECT_EQ(DataManager::RetriveCheckPointCount(), 2);
}

TEST_F(GameManagerTest, JewelRewardByLevel) {
    // Both edges of each reward band, with levels outside 1 to 36 earning nothing.
    const std::pair<int, int> table[] = {{0, 0}, {1, 1}, {6, 1}, {7, 2}, {16, 2}, {17, 3}, {26, 3},
                                         {27, 4}, {32, 4}, {33, 5}, {36, 5}, {37, 0}, {-3, 0}};
    for (auto [level, jewels] : table) {
        gm->currentLevel = level;
        EXPECT_EQ(gm->GetJewelForLevel(), jewels) << "level " << level;
    }
    // Level 12 lies in the band from 7 to 16, which pays 2, so 10 becomes 12.
    gm->currentLevel = 12;
    gm->jewelCount = 10;
    gm->AddJewelForCurrentLevel();
    EXPECT_EQ(DataManager::RetrieveJewel(), 12);
}

TEST_F(GameManagerTest, InterstitialEveryMaxGameCountPlays) {
    // The first argument switches AllowOnPlay, the second is the number of plays per interstitial.
    // The third play asks for one and sets the count back to 0.
    gm->SetData(1, 3);
    EXPECT_TRUE(gm->AllowOnPlay);
    gm->ChangeGameCount(1);
    gm->ChangeGameCount(1);
    EXPECT_EQ(ads.interstitials, 0);
    gm->ChangeGameCount(1);
    EXPECT_EQ(ads.interstitials, 1);
    EXPECT_EQ(gm->gameCount, 0);
    gm->SetData(0, 0);  // before the remote settings arrive every play asks for one
    EXPECT_FALSE(gm->AllowOnPlay);
    gm->ChangeGameCount(1);
    gm->ChangeGameCount(1);
    // One from the first round and one for each of the two plays since, even with AllowOnPlay off.
    EXPECT_EQ(ads.interstitials, 3);
}

TEST_F(GameManagerTest, OwnedCharactersFollowPurchasesAndResetRereadsOnlyFlags) {
    EXPECT_EQ(gm->CurrentCharList(), (std::vector<int>{0}));
    // Stored without telling the manager, whose next list must still include it. Character 0 is
    // owned without a purchase.
    DataManager::StoreCharacterPurchase(3);
    EXPECT_EQ(gm->CurrentCharList(), (std::vector<int>{0, 3}));
    gm->jewelCount = 99;
    // The 6 goes past the manager, which must answer 3 after the reset, while the jewels set only
    // on its field stay at 99.
    DataManager::StoreCheckPointCount(6);
    DataManager::ResetData();
    EXPECT_EQ(gm->Checkpoints(), 3);
    EXPECT_EQ(gm->Jewel(), 99);
}

TEST_F(GameManagerTest, CreationAppliesTheGameSpeedAndLoadsBalances) {
    DataManager::StoreJewel(31);
    auto* go = h.world().CreateGameObject("Other");
    go->SetActive(false);
    // A second manager removes itself: the first stays the single instance.
    auto* second = go->AddComponent<GameManager>();
    second->gameSpeed = 0.5f;
    // The second manager is destroyed during activation, so it is watched through a Ref, which
    // turns false, and not through the raw pointer.
    eng::Ref<GameManager> ref = second;
    go->SetActive(true);
    EXPECT_FALSE(ref);
    EXPECT_EQ(GameManager::Instance(), gm);
    EXPECT_EQ(gm->JumperLevel, -1);
    EXPECT_FALSE(gm->isRewardRevive);
    // The removed manager's speed of 0.5 must not have been applied.
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.f);
}

// A kept manager survives a scene switch; the copy the new scene brings removes itself.
struct Kept : Singleton<Kept> {
    // Tells which scene's copy survived.
    std::string label;
    void Visit(eng::FieldVisitor& v) override {
        Singleton::Visit(v);
        v("label", label);
    }
};

TEST(SingletonTest, KeptInstanceSurvivesAndTheNewCopyRemovesItself) {
    // The scene files name the type "Kept", so it must be registered before the first load.
    eng::RegisterComponent<Kept>("Kept");
    testing_support::TempDir content;
    // The first copy sits under a parent, to show that it is detached; the second scene has its
    // copy at the root.
    content.Write("scenes/One.json", R"({"objects": [{"name": "Holder", "children": [
        {"name": "K", "components": [{"type": "Kept", "label": "one", "_dontDestroyOnLoad": true}]}]}]})");
    content.Write("scenes/Two.json", R"({"objects": [{"name": "K", "components": [{"type": "Kept", "label": "two", "_dontDestroyOnLoad": true}]}]})");
    testing_support::Harness h(content.str());
    ASSERT_TRUE(h.Load("One"));
    Kept* first = Kept::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject()->parentObject(), nullptr) << "detached from its parent to survive";
    h.world().scenes().LoadScene("Two");
    h.Step();
    EXPECT_EQ(h.world().FindObjectsOfType<Kept>().size(), 1u);
    EXPECT_EQ(Kept::Instance()->label, "one");
}

TEST(SingletonTest, InstanceMakesOneWhenNoneExistsAndReportsDuplicates) {
    testing_support::Harness h;
    Kept* made = Kept::Instance();
    ASSERT_NE(made, nullptr);
    // The name holds the type's full spelling, so moving Kept to another namespace changes this
    // string.
    EXPECT_EQ(made->gameObject()->name(), "(singleton) (anonymous namespace)::Kept");
    EXPECT_TRUE(made->gameObject()->keptAcrossScenes());
    EXPECT_TRUE(h.log().Contains("[Singleton] An instance of "));
    EXPECT_EQ(Kept::Instance(), made) << "found again, not made twice";
}

}  // namespace
