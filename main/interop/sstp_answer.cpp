#include "interop/sstp_answer.h"

#include "ghosts/ghost_catalogue.h"
#include "interop/sstp.h"
#include "shiori/events.h"

const char kProgramVersion[] = "Quibbet 0.1.0";

namespace {

// EXECUTE asks the program itself; the ghost's module is never involved.
std::string AnswerExecute(const SstpRequest& request) {
    std::string command = FindSstpHeader(request, "Command");
    if (command.empty())
        return BuildSstpResponse(400, request.utf8);
    if (command == "GetName") {
        if (currentGhost.name.empty())
            return BuildSstpResponse(204, request.utf8);
        return BuildSstpResponse(200, request.utf8, {currentGhost.name});
    }
    if (command == "GetVersion")
        return BuildSstpResponse(200, request.utf8, {kProgramVersion});
    return BuildSstpResponse(501, request.utf8);
}

// SEND shows its script and NOTIFY raises its event, as a copy-data request does; the
// whole request (request.text, already Shift_JIS) is what the event senders take. The
// client hears the script that was shown, or 204 when nothing was. No copy-data reply is
// due to its HWnd: the answer goes back over the connection.
std::string AnswerTalk(const SstpRequest& request) {
    const uint32_t shownBefore = shownScriptCount;
    if (request.method == SstpMethod::Send)
        PlaySstpScript(request.text);
    else
        RaiseSstpEvent(request.text);
    if (shownScriptCount == shownBefore)
        return BuildSstpResponse(204, request.utf8);
    return BuildSstpResponse(200, request.utf8, {lastScript});
}

}  // namespace

std::string AnswerSstpRequest(const std::string& bytes) {
    SstpRequest request;
    if (!ParseSstpRequest(bytes, request))
        return BuildSstpResponse(400, request.utf8);
    switch (request.method) {
        case SstpMethod::Execute:
            return AnswerExecute(request);
        case SstpMethod::Send:
        case SstpMethod::Notify:
            return AnswerTalk(request);
        case SstpMethod::Other:
            break;
    }
    return BuildSstpResponse(501, request.utf8);
}
