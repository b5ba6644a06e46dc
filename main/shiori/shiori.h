// Talking to the running ghost's module: the five request forms and the protocol choice.
#pragma once

#include <string>

#include "shiori/requests.h"

// True while the module is spoken to in SHIORI/3.0 (chosen at each boot).
extern bool shioriVersion3;

// Each returns the module's answer byte for byte, or empty after reporting its own
// error code when no module or no request export is there.
std::string RequestShiori3(const std::string& method, ShioriItems items);
std::string RequestSentence22(ShioriItems items);
std::string RequestSentence20(ShioriItems items);
std::string RequestString25(ShioriItems items);
std::string NotifyOwnerGhostName();

// Tells a freshly loaded module who is calling and settles the protocol version.
void InitializeShiori();
