#include "shiori/shiori.h"

#include "frame/charset.h"
#include "frame/errors.h"
#include "frame/frame.h"
#include "ghosts/ghost_catalogue.h"
#include "shiori/module_link.h"

bool shioriVersion3 = true;

namespace {

// The two codes of one request form: no module loaded, no request export.
struct FormErrors {
    const char* noModule;
    const char* noRequest;
};

std::string Send(const std::string& request, const FormErrors& errors) {
    std::string response;
    switch (HandOverRequest(request, response)) {
        case HandOver::Answered:
            // A module that answers in UTF-8 is read as Shift_JIS text from here on.
            return ProtocolTextToShiftJis(response);
        case HandOver::NoModule:
            ReportError(currentGhost.name, errors.noModule);
            break;
        case HandOver::NoRequestExport:
            ReportError(currentGhost.name, errors.noRequest);
            break;
    }
    return std::string();
}

bool StartsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

}  // namespace

std::string RequestShiori3(const std::string& method, ShioriItems items) {
    return Send(BuildShiori3Request(method, items), {"E0033:SHIORI DLLへのリクエストに失敗しました(0)。",
                                                     "E0034:SHIORI DLLへのリクエストに失敗しました(1)。"});
}

std::string RequestSentence22(ShioriItems items) {
    return Send(BuildSentence22Request(items), {"E0035:SHIORI DLLへのリクエストに失敗しました(0)。",
                                                "E0036:SHIORI DLLへのリクエストに失敗しました(1)。"});
}

std::string RequestSentence20(ShioriItems items) {
    return Send(BuildSentence20Request(items), {"E0037:SHIORI DLLへのリクエストに失敗しました(0)。",
                                                "E0038:SHIORI DLLへのリクエストに失敗しました(1)。"});
}

std::string RequestString25(ShioriItems items) {
    return Send(BuildString25Request(items), {"E0039:SHIORI DLLへのリクエストに失敗しました(0)。",
                                              "E0040:SHIORI DLLへのリクエストに失敗しました(1)。"});
}

std::string NotifyOwnerGhostName() {
    return Send(BuildOwnerGhostNameRequest(currentGhost.name), {"E0041:SHIORI DLLへのリクエストに失敗しました(0)。",
                                                                "E0042:SHIORI DLLへのリクエストに失敗しました(1)。"});
}

void InitializeShiori() {
    std::string version = RequestShiori3("NOTIFY", {"version"});
    if (!StartsWith(version, "SHIORI/3") && StartsWith(version, "SHIORI/2")) {
        shioriVersion3 = false;
        NotifyOwnerGhostName();
        return;
    }
    // Any other answer, an empty one included, counts as SHIORI/3.0.
    shioriVersion3 = true;
    RequestShiori3("NOTIFY", {"OnInitialize"});
    RequestShiori3("NOTIFY", MakeHwndItems(mainWindowNumber));
}
