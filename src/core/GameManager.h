#pragma once
// The global game state that outlives scene changes: the level in play, the balances, the
// owned characters, the interstitial counter, the game speed and the revive toggle. It is the
// in-memory copy of the saved values and writes every change back at once.
#include <vector>

#include "core/Enums.h"
#include "core/base/Singleton.h"

class GameManager : public Singleton<GameManager> {
public:
    bool showLine = true;
    float gameSpeed = 1;
    GameState gameState = GameState::Running;
    int currentLevel = 0;
    bool isGameRunning = false;
    int jewelCount = 0;
    int checkpointCount = 0;
    int gameCount = 0;
    std::vector<int> currentCharacters;
    int JumperLevel = -1;
    bool AllowOnPlay = true;
    int maxGameCount = 0;
    bool isRewardRevive = false;

    void Visit(eng::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    ::GameState GetGameState() const { return gameState; }
    void SetGameState(::GameState s) { gameState = s; }
    bool IsGameRunning() const { return isGameRunning; }
    void SetIsGameRunning(bool v) { isGameRunning = v; }
    int CurrentLevel() const { return currentLevel; }
    void SetCurrentLevel(int v) { currentLevel = v; }
    int Jewel() const { return jewelCount; }
    int Checkpoints() const { return checkpointCount; }
    std::vector<int>& CurrentCharList() { return currentCharacters; }

    void LoadData();
    void LoadCharacters();
    void OnDataReset();
    void AddJewel(int amount);
    void DeductJewel(int amount);
    void AddCheckPoint(int amount);
    void DeductCheckPoint(int amount);
    void StoreJewel();
    void StoreCheckPoints();
    int GetJewelForLevel() const;
    static int JewelForLevel(int level);
    void AddJewelForCurrentLevel();
    void ChangeGameCount(int incr);
    void SetJumperLevel();
    void SetData(int play_button, int count);
};
