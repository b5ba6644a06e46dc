#include "frame/media.h"

// No sound in native builds.
void PlaySoundEffect(int) {}
