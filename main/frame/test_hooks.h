// What the native stand-ins of the user-facing calls recorded (native builds only).
#pragma once

#include <string>
#include <vector>

struct ReportedError {
    std::string caption;
    std::string message;
};

extern std::vector<ReportedError> reportedErrors;
extern std::vector<std::string> shownNotices;
