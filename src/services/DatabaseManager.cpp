/*
 * Fetches the advertising settings with a single read, checks them strictly and hands them to the
 * game state and the advertising controller. Start asks for the database's dependency check, whose
 * success leads through InitializeDatabase to StartListener, and the read's answer ends in
 * SetData. There Parse yields either a whole record, which is kept in data and applied, or a
 * cause, which is logged before the built-in defaults are applied. Both callbacks arrive later, so
 * they hold a Ref and do nothing once the manager is gone.
 */
#include "services/DatabaseManager.h"

#include <climits>

#include <nlohmann/json.hpp>

#include "platform/Debug.h"
#include "services/AdvertisingPort.h"

namespace {

// The record read when the database cannot be reached or answers nonsense.
constexpr int kDefaultAfterGameAd = 3;

constexpr const char* kSettingsKey = "AdSettings";

// type_name() answers "number" for integers and floats alike, so a float is worded apart;
// otherwise 2.5 would be reported as "must be an integer, found number".
std::string Found(const nlohmann::json& v) {
    if (v.is_number_float()) return "a number with a fraction";
    return v.type_name();
}

}  // namespace

void DatabaseManager::Start() {
    // The address is the platform database's setting; the default application is the
    // current world's database, which already holds it.
    eng::RealtimeDatabase& database = eng::RealtimeDatabase::DefaultInstance();
    database.CheckDependencies([self = eng::Ref<DatabaseManager>(this)](eng::DependencyStatus status) {
        if (!self) return;  // gone with its scene before the check completed
        self->dependencyStatus = status;
        if (status == eng::DependencyStatus::Available) {
            self->InitializeDatabase();
        } else {
            eng::Debug::LogError(std::string("Could not resolve all database dependencies: ") + eng::ToString(status));
        }
    });
}

// read_ is a member so that a read still under way can be cancelled from here.
void DatabaseManager::OnDestroy() { read_.Cancel(); }

void DatabaseManager::InitializeDatabase() { StartListener(); }

void DatabaseManager::StartListener() {
    read_ = eng::RealtimeDatabase::DefaultInstance().GetValueAsync(
        kSettingsKey, [self = eng::Ref<DatabaseManager>(this)](const eng::DatabaseReadResult& result) {
            if (!self) return;
            if (result.faulted) {
                eng::Debug::Log("Database Error: " + result.cause);
                self->SetData(nullptr);
            } else {
                self->SetData(&result.snapshot);
            }
        });
}

// Parse is all or nothing, so one bad member sends the whole record to the defaults. An empty
// object is still a valid record: {} gives a count of 0 and ads switched off, whereas a failed
// read gives a count of 3 and ads allowed.
void DatabaseManager::SetData(const eng::DataSnapshot* snapshot) {
    if (!snapshot) return ApplyDefaults();
    std::string cause;
    std::optional<Data> parsed = Parse(snapshot->GetRawJsonValue(), cause);
    if (!parsed) {
        eng::Debug::Log("Database Error: " + snapshot->source() + ": " + cause);
        return ApplyDefaults();
    }
    data = std::move(parsed);
    ApplyToGame(data->Allow_On_Play, data->After_Game_Ad);
    if (AdvertisingPort* ads = AdvertisingPort::current())
        ads->SetData(data->Allow_Ads == 1, data->Interstitial_Id, data->RewardedAd);
}

void DatabaseManager::ApplyDefaults() {
    ApplyToGame(1, kDefaultAfterGameAd);
    // Empty identifiers: the controller falls back to its built-in ones.
    if (AdvertisingPort* ads = AdvertisingPort::current()) ads->SetData(true, "", "");
}

void DatabaseManager::ApplyToGame(int play_button, int count) {
    // Calling an empty std::function throws, so a connection that was not made is logged instead.
    if (applyToGame) applyToGame(play_button, count);
    else
        eng::Debug::Log("DatabaseManager: nothing takes the settings for the game state; register the game's types first");
}

// Until a record is kept the answer is true, which agrees with the 1 that ApplyDefaults passes as
// play_button.
bool DatabaseManager::GetAllowOnPlay() const { return !data || data->Allow_On_Play == 1; }

std::optional<DatabaseManager::Data> DatabaseManager::Parse(const std::string& rawJson, std::string& cause) {
    using nlohmann::json;
    if (rawJson.find_first_not_of(" \t\r\n") == std::string::npos) {
        cause = "holds no value";
        return std::nullopt;
    }
    // The parser itself keeps its nesting on the heap; refusing deep containers here keeps
    // the built value (and its destruction) shallow.
    bool tooDeep = false;
    // The outermost container opens at depth 0, so 64 nested levels pass and the 65th is refused.
    // Returning false only drops that container and lets parsing go on, so tooDeep has to remember
    // it; the result alone could look like a valid, smaller value.
    json::parser_callback_t limit = [&tooDeep](int depth, json::parse_event_t event, json&) {
        bool opens = event == json::parse_event_t::object_start || event == json::parse_event_t::array_start;
        if (opens && depth >= kMaxJsonDepth) {
            tooDeep = true;
            return false;
        }
        return true;
    };
    json j = json::parse(rawJson, limit, /*allow_exceptions=*/false);
    if (tooDeep) {
        cause = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        return std::nullopt;
    }
    // With exceptions off, a syntax error comes back as a discarded value instead of being thrown.
    if (j.is_discarded()) {
        cause = "is not JSON";
        return std::nullopt;
    }
    if (j.is_null()) {
        cause = "holds no value";
        return std::nullopt;
    }
    if (!j.is_object()) {
        cause = std::string("must be a JSON object, found ") + j.type_name();
        return std::nullopt;
    }

    static const std::pair<const char*, int Data::*> kIntegers[] = {
        {"After_Game_Ad", &Data::After_Game_Ad}, {"Allow_Ads", &Data::Allow_Ads}, {"Allow_On_Play", &Data::Allow_On_Play}};
    static const std::pair<const char*, std::string Data::*> kTexts[] = {{"Interstitial_Id", &Data::Interstitial_Id},
                                                                        {"RewardedAd", &Data::RewardedAd},
                                                                        {"Interstitial_Id_IOS", &Data::Interstitial_Id_IOS},
                                                                        {"RewardedAd_IOS", &Data::RewardedAd_IOS}};
    Data d;
    // An absent member keeps its zero, but one present as null fails the type test and rejects the
    // record.
    for (const auto& [name, field] : kIntegers) {
        auto it = j.find(name);
        if (it == j.end()) continue;
        if (!it->is_number_integer()) {
            cause = std::string("member \"") + name + "\" must be an integer, found " + Found(*it);
            return std::nullopt;
        }
        // The parser stores non-negative integers as unsigned, so each kind is compared in its own
        // type. 3000000000 exceeds INT_MAX and is refused; read as signed, 18446744073709551615
        // would turn into -1 and pass.
        bool fits = it->is_number_unsigned() ? it->get<std::uint64_t>() <= std::uint64_t(INT_MAX)
                                             : it->get<std::int64_t>() >= INT_MIN && it->get<std::int64_t>() <= INT_MAX;
        if (!fits) {
            cause = std::string("member \"") + name + "\" is out of range: " + it->dump();
            return std::nullopt;
        }
        d.*field = it->get<int>();
    }
    for (const auto& [name, field] : kTexts) {
        auto it = j.find(name);
        if (it == j.end()) continue;
        if (!it->is_string()) {
            cause = std::string("member \"") + name + "\" must be a string, found " + Found(*it);
            return std::nullopt;
        }
        d.*field = it->get<std::string>();
    }
    return d;
}
