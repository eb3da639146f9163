/*
 * Holds the saved balances in memory and writes them through DataManager whenever the add and
 * deduct methods change them. Awake applies the speed and screen settings and loads the saved
 * values; CharacterUnlockEvent and DataReset later trigger partial reloads. currentLevel and
 * JumperLevel carry the level choice from one play scene to the next, and ChangeGameCount decides
 * when an interstitial is due.
 */
#include "core/GameManager.h"

#include <algorithm>

#include "platform/Screen.h"
#include "platform/Time.h"
#include "services/AdvertisingPort.h"
#include "services/DataManager.h"

using Tovarn::DataManager;

void GameManager::Visit(eng::FieldVisitor& v) {
    Singleton::Visit(v);
    v("showLine", showLine);
    v("gameSpeed", gameSpeed);
}

void GameManager::Awake() {
    // Leaving here keeps a rejected duplicate from resetting the time scale, the counters and the
    // loaded values.
    if (!SingletonAwake()) return;
    JumperLevel = -1;
    gameCount = 0;
    eng::Time::SetTimeScale(gameSpeed);
    eng::Screen::SetNeverSleep(true);
    isRewardRevive = false;
    LoadData();
}

void GameManager::OnEnable() {
    DataManager::CharacterUnlockEvent += {this, &GameManager::LoadCharacters};
    DataManager::DataReset += {this, &GameManager::OnDataReset};
}

void GameManager::OnDisable() {
    DataManager::CharacterUnlockEvent -= {this, &GameManager::LoadCharacters};
    DataManager::DataReset -= {this, &GameManager::OnDataReset};
}

void GameManager::LoadData() {
    jewelCount = DataManager::RetrieveJewel();
    checkpointCount = DataManager::RetriveCheckPointCount();
    currentCharacters.clear();
    LoadCharacters();
}

void GameManager::LoadCharacters() {
    // Cleared first so that a repeated unlock event rebuilds the list instead of adding ids twice;
    // the ids end up in ascending order.
    currentCharacters.clear();
    for (int id = 0; id < DataManager::kCharacterCount; ++id)
        if (DataManager::RetrieveCharacterPurchase(id)) currentCharacters.push_back(id);
}

void GameManager::OnDataReset() { checkpointCount = DataManager::RetriveCheckPointCount(); }

void GameManager::AddJewel(int amount) {
    // The sum is widened before clamping so that it cannot overflow: 2147483647 + 10 is held as
    // 2147483657 until ClampCount brings it back to an int.
    jewelCount = DataManager::ClampCount(static_cast<long long>(jewelCount) + amount);
    DataManager::StoreJewel(jewelCount);
}

void GameManager::DeductJewel(int amount) {
    jewelCount = DataManager::ClampCount(static_cast<long long>(jewelCount) - amount);
    DataManager::StoreJewel(jewelCount);
}

void GameManager::AddCheckPoint(int amount) {
    checkpointCount = DataManager::ClampCount(static_cast<long long>(checkpointCount) + amount);
    DataManager::StoreCheckPointCount(checkpointCount);
}

void GameManager::DeductCheckPoint(int amount) {
    checkpointCount = DataManager::ClampCount(static_cast<long long>(checkpointCount) - amount);
    DataManager::StoreCheckPointCount(checkpointCount);
}

void GameManager::StoreJewel() { DataManager::StoreJewel(jewelCount); }
void GameManager::StoreCheckPoints() { DataManager::StoreCheckPointCount(checkpointCount); }

// Rewards rise in bands, so level 16 gives 2 and level 17 gives 3; numbers outside 1 to 36 give 0.
int GameManager::JewelForLevel(int level) {
    if (level >= 1 && level <= 6) return 1;
    if (level >= 7 && level <= 16) return 2;
    if (level >= 17 && level <= 26) return 3;
    if (level >= 27 && level <= 32) return 4;
    if (level >= 33 && level <= 36) return 5;
    return 0;
}

int GameManager::GetJewelForLevel() const { return JewelForLevel(currentLevel); }

void GameManager::AddJewelForCurrentLevel() {
    jewelCount = DataManager::ClampCount(static_cast<long long>(jewelCount) + GetJewelForLevel());
    DataManager::StoreJewel(jewelCount);
}

void GameManager::ChangeGameCount(int incr) {
    gameCount += incr;
    // With a maximum of 3, the third game resets the count and asks for an ad. The maximum is 0
    // until SetData supplies one, so a step of 1 already reaches it.
    if (gameCount >= maxGameCount) {
        gameCount = 0;
        if (AdvertisingPort* ads = AdvertisingPort::current()) ads->ShowAdMobInterstitials();
    }
}

void GameManager::SetJumperLevel() { JumperLevel = currentLevel - 1; }

void GameManager::SetData(int play_button, int count) {
    maxGameCount = count;
    AllowOnPlay = play_button == 1;
}
