// Booting a ghost of the catalogue, and replacing the running ghost by another.
#pragma once

#include "ghosts/ghost_catalogue.h"
#include "images/images.h"

// Set by every boot; the first talk request then asks for the boot talk.
extern bool justBooted;
// The running ghost's cover picture (0 when none), and whether it came from a
// colour-keyed .pnr file.
extern ImageHandle coverImage;
extern bool coverColourKeyed;

// Boots the ghost in twelve traced stages. False when its shell or module fails (the
// failure has been reported and the ghost unloaded). The caller has unloaded any
// previous ghost.
bool LoadGhost(GhostInfo ghost);

// The ghost menu's switch: notice, unload, boot, and E0043 when the boot fails.
void ChangeGhost(GhostInfo ghost);
