#include "frame/main_window.h"

#include "frame/test_hooks.h"

int mainWindowCloseRequests = 0;

void CloseMainWindow() {
    ++mainWindowCloseRequests;
}

void InvalidateMainWindow() {}
