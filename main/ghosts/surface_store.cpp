#include "ghosts/surface_store.h"

std::string currentShellDir;
std::map<std::string, SurfaceImage> surfaceImages;
std::map<std::string, std::vector<SurfaceElement>> surfaceElements;
std::map<std::string, std::vector<CollisionArea>> surfaceCollisions;
