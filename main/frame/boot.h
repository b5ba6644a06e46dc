// The first ghost's boot, run once when the window is first painted.
#pragma once

#include <string>

// Boots the ghost the settings name. False after one error box (E0000-E0003); the
// caller then closes the program.
bool BootFirstGhost();

// The ghost the settings named when its boot failed: written back at exit so a ghost
// that failed once (a module locked for a moment, a shell still being copied) is tried
// again next time instead of being forgotten.
extern std::string failedBootGhostName;
