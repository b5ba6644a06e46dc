// The native stand-in for a SHIORI module (native builds only).
#pragma once

#include <functional>
#include <string>
#include <vector>

struct TestModule {
    bool isLibrary = true;
    bool hasLoad = true;
    bool hasRequest = true;
    bool loaded = false;
    std::function<std::string(const std::string&)> answer;
    std::vector<std::string> calls;  // "open <path>", "load <folder>", each request text, "unload"
};

extern TestModule testModule;
