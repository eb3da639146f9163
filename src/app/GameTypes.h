#pragma once
/// Gives every game component type its scene name and the operations content may call.
void RegisterGameTypes();
