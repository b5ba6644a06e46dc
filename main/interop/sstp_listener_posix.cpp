// Native builds have no window thread to hand requests to: no listener.
#include "interop/sstp_listener.h"

bool StartSstpListener(int32_t) {
    return false;
}

void StopSstpListener() {}
