#include "services/DataManager.h"

#include <string>

#include "platform/KeyValueStore.h"

namespace Tovarn {

DataManager::DataChangeEvent DataManager::JewelChangeEvent;
DataManager::DataChangeEvent DataManager::CheckpointChangeEvent;
DataManager::DataChangeEvent DataManager::CharacterUnlockEvent;
DataManager::DataChangeEvent DataManager::DataReset;
DataManager::DataChangeEvent DataManager::SaveStatusEvent;

namespace {
eng::KeyValueStore& Store() { return eng::KeyValueStore::Current(); }
std::string Key(const char* prefix, int n) { return prefix + std::to_string(n); }

// The status last announced through SaveStatusEvent.
eng::SaveState announced = eng::SaveState::Saved;

void AnnounceSaveStatus() {
    eng::SaveState now = Store().state();
    if (now == announced) return;
    announced = now;
    if (DataManager::SaveStatusEvent.HasSubscribers()) DataManager::SaveStatusEvent.Raise();
}

int batchDepth = 0;

// With write-behind the sync finishes later: the store reports the outcome when it arrives,
// and the frame that shows the value waits for it.
void Flush() {
    if (batchDepth > 0) return;
    Store().SetStateListener(&AnnounceSaveStatus);
    Store().Commit();
    AnnounceSaveStatus();
}

// Counts and levels out of the game's range would overflow sums or ask for levels that do
// not exist: they are clamped (or replaced by the default) with one log line naming the key.
int Count(const char* key, int defaultValue) {
    return Store().GetInt(key, defaultValue, 0, DataManager::kMaxCount, eng::OutOfRange::Clamp);
}
int Volume(const char* key) {
    return Store().GetInt(key, 0, DataManager::kMinVolume, DataManager::kMaxVolume, eng::OutOfRange::Clamp);
}
}  // namespace

DataManager::Batch::Batch() { ++batchDepth; }

DataManager::Batch::~Batch() {
    if (--batchDepth == 0) Flush();
}

int DataManager::RetrieveJewel() { return Count("JewelCount", 10); }

void DataManager::StoreJewel(int value) {
    Store().SetInt("JewelCount", value);
    if (JewelChangeEvent.HasSubscribers()) JewelChangeEvent.Raise();
    Flush();
}

int DataManager::RetriveCheckPointCount() { return Count("CheckPointCount", 3); }

void DataManager::StoreCheckPointCount(int value) {
    Store().SetInt("CheckPointCount", value);
    if (CheckpointChangeEvent.HasSubscribers()) CheckpointChangeEvent.Raise();
    Flush();
}

// An impossible level says nothing about how far the player came: start from the beginning.
int DataManager::RetrieveCheckpointLevel() {
    return Store().GetInt("LevelCheckPoint", 0, 0, kLevelCount, eng::OutOfRange::UseDefault);
}

void DataManager::StoreCheckpointLevel(int levelId) {
    Store().SetInt("LevelCheckPoint", levelId);
    Flush();
}

void DataManager::StoreLevelCompleteFlag(int levelId, int hasCheckpoint) {
    Store().SetInt(Key("LevelCheckPoint", levelId), hasCheckpoint);
    Flush();
}

bool DataManager::RetrieveLevelCompleteFlag(int levelId) { return Store().GetInt(Key("LevelCheckPoint", levelId), 0) != 0; }

bool DataManager::RetrieveCharacterPurchase(int charId) {
    if (charId == 0) return true;  // the starting character is free
    return Store().GetInt(Key("CharacterPurchased", charId), 0) == 1;
}

void DataManager::StoreCharacterPurchase(int charId) {
    Store().SetInt(Key("CharacterPurchased", charId), 1);
    if (CharacterUnlockEvent.HasSubscribers()) CharacterUnlockEvent.Raise();
    Flush();
}

bool DataManager::RetrieveCheckpointPurchase(int id) { return Store().GetInt(Key("CheckpointPurchased", id), 0) == 1; }

void DataManager::StoreCheckpointPurchase(int id, int status) {
    Store().SetInt(Key("CheckpointPurchased", id), status);
    Flush();
}

int DataManager::GetSFXMode() { return Volume("SFX"); }

int DataManager::SetSFXMode(int value) {
    Store().SetInt("SFX", value);
    Flush();
    return value;
}

int DataManager::GetMusicMode() { return Volume("Music"); }

int DataManager::SetMusicMode(int value) {
    Store().SetInt("Music", value);
    Flush();
    return value;
}

int DataManager::GetInstructionFlag(int ins) {
    return Store().GetInt(Key("Instruction", ins), 0, 0, kMaxCount, eng::OutOfRange::Clamp);
}

void DataManager::SetInstructionFlag(int times, int ins) {
    Store().SetInt(Key("Instruction", ins), times);
    Flush();
}

// The enumeration's own values (core/Enums.h checks them), named here without including it.
constexpr Language kEnglish{0}, kArabic{1};

Language DataManager::GetLanguage() { return Store().GetInt("Language", 0) != 0 ? kArabic : kEnglish; }

void DataManager::SetLanguage(Language lang) {
    Store().SetInt("Language", lang != kEnglish ? 1 : 0);
    Flush();
}

void DataManager::ResetData() {
    Store().DeleteKey("LevelCheckPoint");
    int count = 3;
    for (int id = 0; id < kPackCount; ++id)
        if (RetrieveCheckpointPurchase(id)) count += id + 1;
    StoreCheckPointCount(count);  // its flush also makes the deletion permanent
    if (DataReset.HasSubscribers()) DataReset.Raise();
}

eng::SaveState DataManager::SaveStatus() { return Store().state(); }

bool DataManager::HasUnsavedChanges() { return Store().HasUnsavedChanges(); }

bool DataManager::RetrySave() {
    bool saved = Store().Flush();
    AnnounceSaveStatus();
    return saved;
}

}  // namespace Tovarn
