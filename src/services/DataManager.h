#pragma once
// Every value that survives a restart goes through here, into the persistent store, and is
// flushed at once. Change events fire after the key is written and before the flush.
#include "core/Enums.h"
#include "platform/Event.h"

namespace Tovarn {

class DataManager {
public:
    using DataChangeEvent = eng::Event<>;
    static DataChangeEvent JewelChangeEvent;
    static DataChangeEvent CheckpointChangeEvent;
    static DataChangeEvent CharacterUnlockEvent;
    static DataChangeEvent DataReset;

    static int RetrieveJewel();
    static void StoreJewel(int value);
    static int RetriveCheckPointCount();
    static void StoreCheckPointCount(int value);
    static int RetrieveCheckpointLevel();
    static void StoreCheckpointLevel(int levelId);
    static void StoreLevelCompleteFlag(int levelId, int hasCheckpoint);
    static bool RetrieveLevelCompleteFlag(int levelId);
    static bool RetrieveCharacterPurchase(int charId);
    static void StoreCharacterPurchase(int charId);
    static bool RetrieveCheckpointPurchase(int id);
    static void StoreCheckpointPurchase(int id, int status);
    static int GetSFXMode();
    static int SetSFXMode(int value);
    static int GetMusicMode();
    static int SetMusicMode(int value);
    static int GetInstructionFlag(int ins);
    static void SetInstructionFlag(int times, int ins);
    static Language GetLanguage();
    static void SetLanguage(Language lang);
    static void ResetData();

    static constexpr int kCharacterCount = 8;
    static constexpr int kPackCount = 3;
};

}  // namespace Tovarn
