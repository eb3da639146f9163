#pragma once
// Reads the advertising settings ("AdSettings") from the realtime database once when it first
// becomes active, and applies them to the game state and the advertising controller, which
// only then starts. A read that fails in any way applies the built-in defaults instead.
#include <functional>
#include <optional>
#include <string>

#include "core/base/Singleton.h"
#include "platform/net/RealtimeDatabase.h"

class DatabaseManager : public Singleton<DatabaseManager> {
public:
    /// The "AdSettings" record; a member missing from the stored object reads as zero or empty.
    struct Data {
        int After_Game_Ad = 0;
        int Allow_Ads = 0;
        int Allow_On_Play = 0;
        std::string Interstitial_Id;
        std::string RewardedAd;
        std::string Interstitial_Id_IOS;
        std::string RewardedAd_IOS;
    };

    /// Deeper JSON than this is refused before it is built, so no answer can exhaust the stack.
    static constexpr int kMaxJsonDepth = 64;

    /// Gives the game state its share of the settings, as GameManager::SetData(play_button,
    /// count). The game state sits above this folder (it reads the saved data), so the program
    /// makes this connection when it registers the game's types.
    static inline std::function<void(int play_button, int count)> applyToGame;

    std::optional<Data> data;
    eng::DependencyStatus dependencyStatus = eng::DependencyStatus::UnavailableOther;

    void Start() override;
    void OnDestroy() override;

    void StartListener();
    /// Applies a read record, or the defaults when `snapshot` is null or cannot be parsed.
    void SetData(const eng::DataSnapshot* snapshot);
    bool GetAllowOnPlay() const;

    /// The record in `rawJson`, or none with `cause` saying which member (or what) is wrong.
    static std::optional<Data> Parse(const std::string& rawJson, std::string& cause);

protected:
    /// Runs once the dependency check found the database available.
    virtual void InitializeDatabase();

private:
    void ApplyDefaults();
    void ApplyToGame(int play_button, int count);

    eng::DatabaseRead read_;
};
