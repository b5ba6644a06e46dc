#include "window/pointer_state.h"

std::string pressedLinkId;
