#include "frame/launch.h"

#include "frame/test_hooks.h"

// Native builds start nothing: the requests are recorded for the tests to read.
std::vector<std::string> launchedPrograms;
std::vector<std::string> openedAddresses;

void LaunchProgram(const std::string& path, const std::string& parameters) {
    launchedPrograms.push_back(parameters.empty() ? path : path + " " + parameters);
}

void OpenWithShell(const std::string& address) {
    openedAddresses.push_back(address);
}
