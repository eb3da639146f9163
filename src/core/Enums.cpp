/*
 * Holds the tables that pair enum names with their numbers, and the ToString functions that look a
 * value up in them. The macro defines eng::EnumNames<E>::table() for one enum, and NameIn does the
 * lookup by number. The numbers are repeated here by hand, so changing an enumerator's value means
 * changing its table entry too.
 */
#include "core/Enums.h"

// Below this folder these values are used by number: the saved language and the advertising
// controller's first purpose.
static_assert(int(Language::English) == 0 && int(Language::Arabic) == 1);
static_assert(int(RewardType::Life) == 0);

namespace {
// A value with no entry gives "?" instead of null, so callers can print the result without a
// check.
template <typename E>
const char* NameIn(const eng::EnumTable* t, E v) {
    const std::string* n = t->NameOf(int(v));
    return n ? n->c_str() : "?";
}
}  // namespace

// The table is built on the first call, so it is ready even for code that runs before main. Braces
// do not shield commas from the preprocessor, so the entries arrive as several arguments and
// __VA_ARGS__ joins them again.
#define GAME_ENUM_TABLE(E, ...)                                  \
    const eng::EnumTable* eng::EnumNames<E>::table() {           \
        static const eng::EnumTable t{{__VA_ARGS__}};            \
        return &t;                                               \
    }
// Numbers are written out because position does not always give them: MovementType runs from 1 to
// 3.
GAME_ENUM_TABLE(GameState, {"Running", 0}, {"Completed", 1}, {"Over", 2})
GAME_ENUM_TABLE(RewardType, {"Life", 0}, {"Gems", 1})
GAME_ENUM_TABLE(LandType, {"Iceland", 0}, {"RomanianPillar", 1}, {"EnemyShip", 2}, {"Carpet", 3})
GAME_ENUM_TABLE(Language, {"English", 0}, {"Arabic", 1})
GAME_ENUM_TABLE(FlagType, {"Pirate", 0}, {"Dovrel", 1}, {"CheckPoint", 2})
GAME_ENUM_TABLE(SlingshotState, {"Idle", 0}, {"UserPulling", 1}, {"BirdFlying", 2})
GAME_ENUM_TABLE(InputMethod, {"V1", 0}, {"V2", 1})
GAME_ENUM_TABLE(MouseState, {"MouseDown", 0}, {"MouseUp", 1}, {"Mouse", 2})
GAME_ENUM_TABLE(MovementStage, {"One", 0}, {"Two", 1}, {"Three", 2}, {"Four", 3})
GAME_ENUM_TABLE(MovementType, {"InOut", 1}, {"InRoamOut", 2}, {"InRoamRoamOut", 3})
GAME_ENUM_TABLE(SharkType, {"Shark", 0}, {"JumpShark", 1})
GAME_ENUM_TABLE(PotType, {"normal", 0}, {"snake", 1})
GAME_ENUM_TABLE(CameraType, {"Perspective", 0}, {"Orthographic", 1})
#undef GAME_ENUM_TABLE

const char* ToString(GameState v) { return NameIn(eng::EnumNames<GameState>::table(), v); }
const char* ToString(RewardType v) { return NameIn(eng::EnumNames<RewardType>::table(), v); }
const char* ToString(LandType v) { return NameIn(eng::EnumNames<LandType>::table(), v); }
const char* ToString(Language v) { return NameIn(eng::EnumNames<Language>::table(), v); }
const char* ToString(FlagType v) { return NameIn(eng::EnumNames<FlagType>::table(), v); }
const char* ToString(SlingshotState v) { return NameIn(eng::EnumNames<SlingshotState>::table(), v); }
