#pragma once
// Enumerations shared across the game. Scene and record files name their values. The saved
// data and the advertising controller sit below this folder and declare RewardType and
// Language opaquely, hence their fixed underlying type.
#include "platform/FieldVisitor.h"

enum class GameState { Running = 0, Completed = 1, Over = 2 };
enum class RewardType : int { Life = 0, Gems = 1 };
enum class LandType { Iceland = 0, RomanianPillar = 1, EnemyShip = 2, Carpet = 3 };
enum class Language : int { English = 0, Arabic = 1 };
enum class FlagType { Pirate = 0, Dovrel = 1, CheckPoint = 2 };
enum class SlingshotState { Idle = 0, UserPulling = 1, BirdFlying = 2 };
enum class InputMethod { V1 = 0, V2 = 1 };
enum class MouseState { MouseDown = 0, MouseUp = 1, Mouse = 2 };
enum class MovementStage { One = 0, Two = 1, Three = 2, Four = 3 };
enum class MovementType { InOut = 1, InRoamOut = 2, InRoamRoamOut = 3 };
enum class SharkType { Shark = 0, JumpShark = 1 };
enum class PotType { normal = 0, snake = 1 };
enum class CameraType { Perspective = 0, Orthographic = 1 };

/// The value's name as the log prints it ("Gems", "Arabic").
const char* ToString(GameState v);
const char* ToString(RewardType v);
const char* ToString(LandType v);
const char* ToString(Language v);
const char* ToString(FlagType v);
const char* ToString(SlingshotState v);

#define GAME_ENUM_NAMES(E) \
    template <>            \
    struct eng::EnumNames<E> { static const eng::EnumTable* table(); };
GAME_ENUM_NAMES(GameState)
GAME_ENUM_NAMES(RewardType)
GAME_ENUM_NAMES(LandType)
GAME_ENUM_NAMES(Language)
GAME_ENUM_NAMES(FlagType)
GAME_ENUM_NAMES(SlingshotState)
GAME_ENUM_NAMES(InputMethod)
GAME_ENUM_NAMES(MouseState)
GAME_ENUM_NAMES(MovementStage)
GAME_ENUM_NAMES(MovementType)
GAME_ENUM_NAMES(SharkType)
GAME_ENUM_NAMES(PotType)
GAME_ENUM_NAMES(CameraType)
#undef GAME_ENUM_NAMES
