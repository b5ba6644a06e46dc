// The thin layer between the SHIORI host and a module's three exports. On Windows it
// loads the DLL; native builds link a scriptable stand-in for tests.
#pragma once

#include <string>

enum class ModuleOpen { Loaded, NotALibrary, NoLoadExport };

// Loads the library at `path` and calls its load export with the folder's bytes (no
// terminator). On NoLoadExport the library has been released again.
ModuleOpen OpenShioriModule(const std::string& path, const std::string& folder);

enum class HandOver { Answered, NoModule, NoRequestExport };

// Hands the request bytes to the module's request export (looked up afresh every time)
// and copies its answer.
HandOver HandOverRequest(const std::string& request, std::string& response);

// Calls unload when exported and releases the library; nothing when none is loaded.
void CloseShioriModule();
