#pragma once
// Every value that survives a restart goes through here, into the persistent store, and is
// flushed at once. Change events fire after the key is written and before the flush.
#include <algorithm>

#include "platform/Event.h"
#include "platform/KeyValueStore.h"

// Defined in core/Enums.h, above this folder.
enum class Language : int;

namespace Tovarn {

class DataManager {
public:
    using DataChangeEvent = eng::Event<>;
    static DataChangeEvent JewelChangeEvent;
    static DataChangeEvent CheckpointChangeEvent;
    static DataChangeEvent CharacterUnlockEvent;
    static DataChangeEvent DataReset;
    /// Raised when SaveStatus() changes: a save starts failing, or works again.
    static DataChangeEvent SaveStatusEvent;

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

    /// While one lives, the writes above are kept and committed together when the last one
    /// ends, so a purchase (price and goods) reaches the disk whole or not at all.
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };

    /// Whether the player's progress reaches the disk.
    static eng::SaveState SaveStatus();
    static bool HasUnsavedChanges();
    /// Tries again to write what a failed save left in memory; true when nothing is left.
    static bool RetrySave();

    static constexpr int kCharacterCount = 8;
    static constexpr int kPackCount = 3;
    static constexpr int kLevelCount = 36;
    /// The largest jewel or flag count (what the HUD can show); sums stop here.
    static constexpr int kMaxCount = 99999;
    static constexpr int kMinVolume = -80;
    static constexpr int kMaxVolume = 0;
    /// A count after adding or deducting, kept within 0 to kMaxCount instead of overflowing.
    static constexpr int ClampCount(long long count) { return int(std::clamp<long long>(count, 0, kMaxCount)); }
};

}  // namespace Tovarn
