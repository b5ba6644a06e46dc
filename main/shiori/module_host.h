// The running ghost's SHIORI module: loading it, and tearing the whole ghost down.
#pragma once

// Loads currentGhost's module and calls its load export with the module folder.
// False, after reporting E0030, E0031 or E0032, when that fails.
bool LoadShioriModule();

// Saves the ghost's profile, empties the running ghost, its cover and shell, and
// unloads its module. Harmless when nothing is loaded.
void UnloadGhost();
