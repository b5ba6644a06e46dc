#include "frame/launch.h"

#include <windows.h>

#include <shellapi.h>

#include "platform/wide_win.h"

void LaunchProgram(const std::string& path, const std::string& parameters) {
    ShellExecuteW(nullptr, L"open", ToWide(path).c_str(), parameters.empty() ? nullptr : ToWide(parameters).c_str(),
                  nullptr, SW_SHOW);
}

void OpenWithShell(const std::string& address) {
    ShellExecuteW(nullptr, L"open", ToWide(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}
