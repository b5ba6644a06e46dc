// What a dropped archive becomes: installed, or refused, and the ghost told either way.
#pragma once

#include <string>

// Installs the archive at `droppedPath` (Shift_JIS) and raises OnInstallComplete,
// OnInstallFailure or OnInstallRefuse. A drop arriving while an installation waits in one
// of its boxes is ignored.
void InstallArchive(const std::string& droppedPath);
