#include "shiori/module_link.h"

#include "shiori/test_module.h"

// Native builds talk to an in-process stand-in that tests script.
TestModule testModule;

ModuleOpen OpenShioriModule(const std::string& path, const std::string& folder) {
    testModule.calls.push_back("open " + path);
    if (!testModule.isLibrary)
        return ModuleOpen::NotALibrary;
    if (!testModule.hasLoad)
        return ModuleOpen::NoLoadExport;
    testModule.loaded = true;
    testModule.calls.push_back("load " + folder);
    return ModuleOpen::Loaded;
}

HandOver HandOverRequest(const std::string& request, std::string& response) {
    response.clear();
    if (!testModule.loaded)
        return HandOver::NoModule;
    if (!testModule.hasRequest)
        return HandOver::NoRequestExport;
    testModule.calls.push_back(request);
    if (testModule.answer)
        response = testModule.answer(request);
    return HandOver::Answered;
}

void CloseShioriModule() {
    if (!testModule.loaded)
        return;
    testModule.calls.push_back("unload");
    testModule.loaded = false;
}
