#include "core/GameTypes.h"

void RegisterGameTypes() {}
