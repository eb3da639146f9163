#pragma once
/// Gives every game component type its scene name and the operations content may call, and
/// connects the remote settings to the game state (a folder below cannot name the one above).
void RegisterGameTypes();
