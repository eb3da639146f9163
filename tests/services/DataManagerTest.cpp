/*
 * Checks static accessors over a persistent key-value store: which value a missing key gives, how
 * a stored integer is interpreted, that writes survive reopening the store, and when the change
 * events fire. Each test gets a fresh harness and so an empty store, and some reach past
 * DataManager to the raw keys to pin down the stored format. Because the events are static, a test
 * that subscribes must unsubscribe before its locals go.
 */
#include <gtest/gtest.h>

#include "core/Enums.h"
#include "platform/KeyValueStore.h"
#include "services/DataManager.h"
#include "support/Harness.h"

using Tovarn::DataManager;

namespace {

struct DataManagerTest : ::testing::Test {
    testing_support::Harness h;
    eng::KeyValueStore& store() { return h.world().store(); }
};

TEST_F(DataManagerTest, AnEmptyStoreGivesTheFirstRunValues) {
    EXPECT_EQ(DataManager::RetrieveJewel(), 10);
    EXPECT_EQ(DataManager::RetriveCheckPointCount(), 3);
    EXPECT_EQ(DataManager::RetrieveCheckpointLevel(), 0);
    EXPECT_TRUE(DataManager::RetrieveCharacterPurchase(0));
    // Character 0 comes owned and the other seven do not, although the store holds no key for any
    // of them.
    for (int id = 1; id < 8; ++id) EXPECT_FALSE(DataManager::RetrieveCharacterPurchase(id));
    for (int id = 0; id < 3; ++id) EXPECT_FALSE(DataManager::RetrieveCheckpointPurchase(id));
    EXPECT_EQ(DataManager::GetSFXMode(), 0);
    EXPECT_EQ(DataManager::GetMusicMode(), 0);
    EXPECT_EQ(DataManager::GetLanguage(), Language::English);
    EXPECT_EQ(DataManager::GetInstructionFlag(0), 0);
    EXPECT_FALSE(DataManager::RetrieveLevelCompleteFlag(36));
}

// Writing integers straight to the store brings in values beyond the usual ones, such as 2 for a
// purchase (not owned) or 5 for the language (Arabic).
TEST_F(DataManagerTest, StoredValuesAreReadByTheirOwnRules) {
    struct Case { const char* key; int stored; std::function<bool()> reads; };
    const Case cases[] = {
        {"CharacterPurchased0", 0, [] { return DataManager::RetrieveCharacterPurchase(0); }},   // always owned
        {"CharacterPurchased5", 2, [] { return !DataManager::RetrieveCharacterPurchase(5); }},  // only 1 counts
        {"CharacterPurchased5", 1, [] { return DataManager::RetrieveCharacterPurchase(5); }},
        {"CheckpointPurchased1", 2, [] { return !DataManager::RetrieveCheckpointPurchase(1); }},
        {"LevelCheckPoint7", 2, [] { return DataManager::RetrieveLevelCompleteFlag(7); }},      // any non-zero
        {"Language", 5, [] { return DataManager::GetLanguage() == Language::Arabic; }},
    };
    for (const Case& c : cases) {
        store().SetInt(c.key, c.stored);
        EXPECT_TRUE(c.reads()) << c.key << " = " << c.stored;
    }
}

TEST_F(DataManagerTest, WritesAreFlushedAtOnceAndSurviveARestart) {
    DataManager::StoreJewel(42);
    DataManager::StoreCheckPointCount(5);
    DataManager::StoreCheckpointLevel(12);
    DataManager::StoreLevelCompleteFlag(12, 1);
    DataManager::StoreCharacterPurchase(3);
    DataManager::StoreCheckpointPurchase(2, 1);
    EXPECT_EQ(DataManager::SetSFXMode(-80), -80);
    DataManager::SetMusicMode(-12);
    DataManager::SetInstructionFlag(2, 1);
    DataManager::SetLanguage(Language::Arabic);
    // Values held only in memory would be lost here, so the reads below prove that the setters
    // wrote through without a separate save.
    h.ReopenStore();
    EXPECT_EQ(DataManager::RetrieveJewel(), 42);
    EXPECT_EQ(DataManager::RetriveCheckPointCount(), 5);
    EXPECT_EQ(DataManager::RetrieveCheckpointLevel(), 12);
    EXPECT_TRUE(DataManager::RetrieveLevelCompleteFlag(12));
    EXPECT_TRUE(DataManager::RetrieveCharacterPurchase(3));
    EXPECT_TRUE(DataManager::RetrieveCheckpointPurchase(2));
    EXPECT_EQ(DataManager::GetSFXMode(), -80);
    EXPECT_EQ(DataManager::GetMusicMode(), -12);
    // SetInstructionFlag(2, 1) takes the value first and the index second, which is why flag 1
    // reads back as 2.
    EXPECT_EQ(DataManager::GetInstructionFlag(1), 2);
    EXPECT_EQ(store().GetInt("Language"), 1);
}

TEST_F(DataManagerTest, EventsFireAfterTheWriteAndOnlyWhereSaid) {
    std::vector<std::string> seen;
    // The callback reads the value back, so "jewel 17" can be recorded only if the write came
    // before the event.
    eng::Delegate<> jewel(&seen, 1, [&] { seen.push_back("jewel " + std::to_string(DataManager::RetrieveJewel())); });
    eng::Delegate<> flags(&seen, 2, [&] { seen.push_back("flags " + std::to_string(DataManager::RetriveCheckPointCount())); });
    eng::Delegate<> unlock(&seen, 3, [&] { seen.push_back("unlock"); });
    DataManager::JewelChangeEvent += jewel;
    DataManager::CheckpointChangeEvent += flags;
    DataManager::CharacterUnlockEvent += unlock;
    DataManager::StoreJewel(17);
    DataManager::StoreCheckpointPurchase(0, 1);  // raises nothing
    DataManager::StoreCharacterPurchase(4);
    DataManager::StoreCheckPointCount(2);
    // The callbacks capture the local vector by reference; left subscribed to static events, they
    // could write to it after the test had ended.
    DataManager::JewelChangeEvent -= jewel;
    DataManager::CheckpointChangeEvent -= flags;
    DataManager::CharacterUnlockEvent -= unlock;
    EXPECT_EQ(seen, (std::vector<std::string>{"jewel 17", "unlock", "flags 2"}));
}

TEST_F(DataManagerTest, ResetDataSendsTheNextGameToLevelOneAndCreditsBoughtPacks) {
    DataManager::StoreJewel(55);
    DataManager::StoreCheckpointLevel(20);
    DataManager::StoreLevelCompleteFlag(20, 1);
    // Starting from 0 shows that the reset builds the count anew from 3: adding the packs to the
    // old count would give 4, not 7.
    DataManager::StoreCheckPointCount(0);
    DataManager::StoreCheckpointPurchase(0, 1);
    DataManager::StoreCheckpointPurchase(2, 1);
    std::vector<std::string> order;
    eng::Delegate<> flags(&order, 1, [&] { order.push_back("CheckpointChangeEvent"); });
    eng::Delegate<> reset(&order, 2, [&] { order.push_back("DataReset"); });
    DataManager::CheckpointChangeEvent += flags;
    DataManager::DataReset += reset;
    DataManager::ResetData();
    DataManager::CheckpointChangeEvent -= flags;
    DataManager::DataReset -= reset;
    EXPECT_EQ(order, (std::vector<std::string>{"CheckpointChangeEvent", "DataReset"}));
    h.ReopenStore();
    EXPECT_EQ(DataManager::RetriveCheckPointCount(), 7);  // 3 + 1 (pack 0) + 3 (pack 2)
    // The key itself is removed, not set to zero. Completion flags sit under longer keys such as
    // LevelCheckPoint20 and are left alone, as are the jewels.
    EXPECT_FALSE(store().HasKey("LevelCheckPoint"));
    EXPECT_EQ(DataManager::RetrieveJewel(), 55);
    EXPECT_TRUE(DataManager::RetrieveLevelCompleteFlag(20));
}

}  // namespace
