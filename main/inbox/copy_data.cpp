#include "inbox/copy_data.h"

#include <vector>

#include "frame/text.h"
#include "shiori/events.h"
#include "shiori/requests.h"

namespace {

bool StartsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

}  // namespace

void HandleCopyDataText(const std::string& text) {
    if (StartsWith(text, "SEND SSTP/")) {
        PlaySstpScript(text);
        SendSstpReply(text);
        return;
    }
    if (StartsWith(text, "NOTIFY SSTP/")) {
        RaiseSstpEvent(text);
        SendSstpReply(text);
        return;
    }
    // A box message: marker or box id, 0x01, the text. A further 0x01 cuts the text.
    std::vector<std::string> fields = SplitText(text, "\x01");
    if (fields.size() < 2 || fields[0].empty() || fields[1].empty())
        return;
    if (fields[0] == "__CoMmUnIcAtE__bOx__")
        RaiseOnCommunicate(fields[1]);
    else if (fields[0] == "__ScRiPt__BoX__")
        ShowScript(fields[1]);  // straight to the page, without asking the ghost
    else
        RaiseOnUserInput(fields[0], fields[1]);
}

void SendSstpReply(const std::string& request) {
    int32_t window = TextToInt(GetHeader(request, "HWnd"));
    if (window != 0)
        SendSstpReplyTo(window);
}
