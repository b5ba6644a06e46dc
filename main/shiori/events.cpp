#include "shiori/events.h"

std::string lastScript;
