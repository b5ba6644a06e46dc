#include "frame/main_window.h"

#include "frame/test_hooks.h"

int mainWindowCloseRequests = 0;
int mainWindowMinimizes = 0;
std::vector<Point> windowDrags;

void CloseMainWindow() {
    ++mainWindowCloseRequests;
}

void InvalidateMainWindow() {}

void CaptureMouse() {}

void ReleaseMouse() {}

void DragMainWindow(int32_t x, int32_t y) {
    windowDrags.push_back({x, y});
}

void MinimizeMainWindow() {
    ++mainWindowMinimizes;
}
