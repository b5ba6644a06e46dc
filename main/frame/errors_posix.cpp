#include "frame/errors.h"

#include "frame/test_hooks.h"

// Native builds have no screen: reports and notices are recorded for the tests to read.
std::vector<ReportedError> reportedErrors;
std::vector<std::string> shownNotices;

ErrorReporter errorReporter = nullptr;

void ReportError(const std::string& where, const std::string& message) {
    if (errorReporter) {
        errorReporter("エラー - " + where, message);
        return;
    }
    reportedErrors.push_back({"エラー - " + where, message});
}

void ShowMessageWindow(const std::string& text) {
    shownNotices.push_back(text);
}
