#include "frame/errors.h"

#include <windows.h>

#include <shellapi.h>

#include "frame/frame.h"
#include "platform/wide_win.h"

ErrorReporter errorReporter = nullptr;

void ReportError(const std::string& where, const std::string& message) {
    std::string caption = "エラー - " + where;
    if (errorReporter) {
        errorReporter(caption, message);
        return;
    }
    MessageBoxW(nullptr, ToWide(message).c_str(), ToWide(caption).c_str(), MB_OK | MB_ICONWARNING);
}

void ShowMessageWindow(const std::string& text) {
    std::string path = programFolder + "qbsys\\quibbetmsg.exe";
    ShellExecuteW(nullptr, L"open", ToWide(path).c_str(), ToWide(text).c_str(), nullptr, SW_SHOWNORMAL);
}
