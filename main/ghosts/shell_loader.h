// Loading the running ghost's current shell into the surface store: every surface*.png
// by its header (the store decodes each when it is first asked for), and the element
// overlays and collision areas of surfaces.txt.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "ghosts/surface_store.h"

// Loads programFolder + "ghost\" + currentGhost.dirName + "\shell\" + currentShellDir.
// False, after E0029 and unloading the ghost, when no surface picture of the shell loads.
bool LoadShell();

// Releases every surface picture and mask and empties the three tables.
void ReleaseSurfaces();

// The pure pieces.
// "surface0010.png" -> "10"; "surface.png" and "surface000.png" -> "0".
std::string SurfaceIdFromFileName(const std::string& fileName);
// Leading "0" characters removed; "0" when nothing remains.
std::string StripLeadingZeros(const std::string& text);
void ParseSurfacesText(const std::string& bytes,
                       std::map<std::string, std::vector<SurfaceElement>>& elements,
                       std::map<std::string, std::vector<CollisionArea>>& collisions);
