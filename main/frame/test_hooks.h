// What the native stand-ins of the user-facing calls recorded (native builds only).
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "comic/page_plan.h"

struct ReportedError {
    std::string caption;
    std::string message;
};

extern std::vector<ReportedError> reportedErrors;
extern std::vector<std::string> shownNotices;

// Programs started and addresses opened (LaunchProgram, OpenWithShell).
extern std::vector<std::string> launchedPrograms;
extern std::vector<std::string> openedAddresses;

// When set, the system clocks read these instead of the real time.
struct TestClock {
    bool set = false;
    uint32_t tick = 0;
    std::tm local{};
};
extern TestClock testClock;

// Requests to close or minimise the main window, and the window points dragged.
extern int mainWindowCloseRequests;
extern int mainWindowMinimizes;
extern std::vector<Point> windowDrags;
// SSTP replies sent, by the window number they went to.
extern std::vector<int32_t> sstpRepliesSent;

// Pages put on screen by the page composer, with the direction of their turn.
struct ShownPage {
    PagePlan plan;
    uint8_t turnDirection = 0;
};
extern std::vector<ShownPage> shownPages;

// Cover cards drawn and popup menus shown.
extern int coverCardsDrawn;
extern int popupMenusShown;
