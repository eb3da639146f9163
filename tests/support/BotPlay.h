#pragma once

#include "support/Harness.h"

class PlayerBot;

namespace testing_support {

/// The play scene opened right at `level` (the save's checkpoint before it), with every
/// character owned as a player who bought them all, on a 1280x720 screen and with `seed`; the
/// bot plays it through the real input path and quits once the level is completed. Null, with
/// a test failure, when the scene does not load.
PlayerBot* StartBotAtLevel(Harness& h, int level, unsigned seed);

/// A fresh game from the menu on a 1280x720 screen with `seed`; the bot presses play and quits
/// once `untilLevel` is completed.
PlayerBot* StartBotFromMenu(Harness& h, int untilLevel, unsigned seed);

}  // namespace testing_support
