// The talk last shown, kept so the user can ask for it again.
#pragma once

#include <string>

extern std::string lastScript;
