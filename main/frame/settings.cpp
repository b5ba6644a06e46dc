#include "frame/settings.h"

Settings settings;
