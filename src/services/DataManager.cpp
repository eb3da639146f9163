#include "services/DataManager.h"

#include <string>

#include "platform/KeyValueStore.h"

namespace Tovarn {

DataManager::DataChangeEvent DataManager::JewelChangeEvent;
DataManager::DataChangeEvent DataManager::CheckpointChangeEvent;
DataManager::DataChangeEvent DataManager::CharacterUnlockEvent;
DataManager::DataChangeEvent DataManager::DataReset;

namespace {
eng::KeyValueStore& Store() { return eng::KeyValueStore::Current(); }
std::string Key(const char* prefix, int n) { return prefix + std::to_string(n); }
void Flush() { Store().Flush(); }
}  // namespace

int DataManager::RetrieveJewel() { return Store().GetInt("JewelCount", 10); }

void DataManager::StoreJewel(int value) {
    Store().SetInt("JewelCount", value);
    if (JewelChangeEvent.HasSubscribers()) JewelChangeEvent.Raise();
    Flush();
}

int DataManager::RetriveCheckPointCount() { return Store().GetInt("CheckPointCount", 3); }

void DataManager::StoreCheckPointCount(int value) {
    Store().SetInt("CheckPointCount", value);
    if (CheckpointChangeEvent.HasSubscribers()) CheckpointChangeEvent.Raise();
    Flush();
}

int DataManager::RetrieveCheckpointLevel() { return Store().GetInt("LevelCheckPoint", 0); }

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

int DataManager::GetSFXMode() { return Store().GetInt("SFX", 0); }

int DataManager::SetSFXMode(int value) {
    Store().SetInt("SFX", value);
    Flush();
    return value;
}

int DataManager::GetMusicMode() { return Store().GetInt("Music", 0); }

int DataManager::SetMusicMode(int value) {
    Store().SetInt("Music", value);
    Flush();
    return value;
}

int DataManager::GetInstructionFlag(int ins) { return Store().GetInt(Key("Instruction", ins), 0); }

void DataManager::SetInstructionFlag(int times, int ins) {
    Store().SetInt(Key("Instruction", ins), times);
    Flush();
}

Language DataManager::GetLanguage() { return Store().GetInt("Language", 0) != 0 ? Language::Arabic : Language::English; }

void DataManager::SetLanguage(Language lang) {
    Store().SetInt("Language", lang != Language::English ? 1 : 0);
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

}  // namespace Tovarn
