#include "shiori/events.h"

#include "comic/comic_model.h"
#include "comic/compose.h"
#include "frame/errors.h"
#include "frame/frame.h"
#include "frame/main_window.h"
#include "frame/settings.h"
#include "frame/system_clock.h"
#include "frame/text.h"
#include "frame/timers.h"
#include "ghosts/ghost_boot.h"
#include "ghosts/ghost_catalogue.h"
#include "shiori/shiori.h"

std::string lastScript;
bool closePending = false;
uint32_t shownScriptCount = 0;

namespace {

// How far a talk got: the module gave no answer, an answer without a script, no
// translation, a translation that left nothing; or it is ready to be shown.
enum class TalkState { NoAnswer, NoScript, NoTranslation, NothingLeft, Ready };

struct Talk {
    TalkState state = TalkState::NoAnswer;
    std::string script;
};

enum class Form { Sentence, Communicate };

bool StartsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

std::string Ask(const ShioriItems& items, Form form = Form::Sentence) {
    if (shioriVersion3)
        return RequestShiori3("GET", items);
    return form == Form::Communicate ? RequestSentence20(items) : RequestSentence22(items);
}

// The module may rewrite every script once more before it is shown.
Talk Translate(std::string script) {
    if (!shioriVersion3)
        return {TalkState::Ready, script};
    std::string response = RequestShiori3("GET", {"OnTranslate", script});
    if (response.empty())
        return {TalkState::NoTranslation, std::string()};
    // "No Content" keeps the script as it was.
    if (!StartsWith(response, "SHIORI/3.0 204 No Content"))
        script = GetHeader(response, "Value");
    if (script.empty())
        return {TalkState::NothingLeft, std::string()};
    return {TalkState::Ready, script};
}

Talk TalkFromAnswer(const std::string& response) {
    if (response.empty())
        return {TalkState::NoAnswer, std::string()};
    std::string script = GetHeader(response, shioriVersion3 ? "Value" : "Sentence");
    if (script.empty())
        return {TalkState::NoScript, std::string()};
    return Translate(script);
}

void ReportNoTranslation(const char* code) {
    ReportError(currentGhost.name, std::string(code) + ":OnTranslateの結果を取得できませんでした。");
}

// Shows a ready talk; a translation that left nothing is reported with `code`.
void Finish(const Talk& talk, const char* code) {
    if (talk.state == TalkState::NothingLeft)
        ReportNoTranslation(code);
    else if (talk.state == TalkState::Ready)
        ShowScript(talk.script);
}

// The usual sender: a new talk replaces what was left of the old one, and the clock runs.
void RaiseWithClock(const ShioriItems& items, const char* code, Form form = Form::Sentence) {
    scriptLines.clear();
    StartClockTimer();
    Finish(TalkFromAnswer(Ask(items, form)), code);
}

std::string HoursSinceStart() {
    uint32_t elapsed = TickCountNow() - startTick;
    return IntToText(static_cast<int32_t>(elapsed / 3600000u));
}

// The clock events wait while pages of a talk are still to be read.
void RaiseClockEvent(const char* event, const char* code) {
    if (!scriptLines.empty())
        return;
    Finish(TalkFromAnswer(Ask({event, HoursSinceStart(), "0", "0", "1"})), code);
}

ShioriItems AreaItems(const char* event, int32_t character, const std::string& areaName) {
    return {event, "0", "0", "0", IntToText(character), areaName};
}

}  // namespace

void ShowScript(const std::string& script) {
    ComposePage(script, 0);
    lastScript = script;
    ++shownScriptCount;
}

void RequestTalk() {
    if (!scriptLines.empty()) {
        ComposePage(std::string(), 0);  // the next page of the talk under way
        return;
    }
    ShioriItems items;
    const bool boot = justBooted;
    if (boot) {
        justBooted = false;
        auto count = ghostBootCounts.find(currentGhost.name);
        if (count != ghostBootCounts.end() && count->second == 1)
            items = {"OnFirstBoot", "0"};
        else
            items = {"OnBoot"};
    } else {
        items = {"OnMouseDoubleClick", "0", "0", "0", "0", ""};
    }
    std::string response = Ask(items);
    if (!response.empty()) {
        if (boot)
            RestartClockTimer();
        else
            StartClockTimer();
    }
    Finish(TalkFromAnswer(response), "E0006");
}

void RaiseOnMouseClickRight() {
    RaiseWithClock({"OnMouseClick", "0", "0", "0", "0", "", "1"}, "E0007");
}

void RaiseOnSecondChange() {
    RaiseClockEvent("OnSecondChange", "E0008");
}

void RaiseOnMinuteChange() {
    RaiseClockEvent("OnMinuteChange", "E0009");
}

void RaiseOnWindowStateRestore() {
    scriptLines.clear();
    Finish(TalkFromAnswer(Ask({"OnWindowStateRestore"})), "E0010");
}

void RaiseOnClose() {
    scriptLines.clear();
    StopClockTimer();
    Talk talk = TalkFromAnswer(Ask({"OnClose"}));
    switch (talk.state) {
        case TalkState::NoAnswer:
        case TalkState::NoTranslation:
            return;  // the window stays open
        case TalkState::NoScript:
        case TalkState::NothingLeft:
            CloseMainWindow();  // nothing to say goodbye with
            return;
        case TalkState::Ready:
            ShowScript(talk.script);
            closePending = true;
            return;
    }
}

void RaiseOnInstallFailure(const std::string& reason) {
    RaiseWithClock({"OnInstallFailure", reason}, "E0011");
}

void RaiseOnInstallComplete(const std::string& name, const std::string& folder, const std::string& type) {
    RaiseWithClock({"OnInstallComplete", type, name, folder}, "E0012");
}

void RaiseOnInstallRefuse(const std::string& accept) {
    RaiseWithClock({"OnInstallRefuse", accept}, "E0013");
}

void RaiseLinkEvent(const std::string& linkId) {
    scriptLines.clear();
    StartClockTimer();
    const char kind = linkId.empty() ? '\0' : linkId[0];
    const std::string rest = linkId.empty() ? std::string() : linkId.substr(1);
    ShioriItems items;
    if (kind == '0')
        items = {"OnMouseClick", "0", "0", "0", "0", rest, "0"};
    else if (kind == '1')
        items = {"OnChoiceSelect", rest};
    else if (kind == '2')
        items = {"OnAnchorSelect", rest};
    if (items.empty()) {
        ReportError(currentGhost.name, "E0014:システムエラー(0)");
        return;
    }
    Finish(TalkFromAnswer(Ask(items)), "E0015");
}

void RaiseOnCommunicate(const std::string& text) {
    RaiseWithClock({"OnCommunicate", "user", text}, "E0016", Form::Communicate);
}

void RaiseOnUserInput(const std::string& boxId, const std::string& text) {
    if (StartsWith(boxId, "On"))
        RaiseWithClock({boxId, text}, "E0017");
    else
        RaiseWithClock({"OnUserInput", boxId, text}, "E0017");
}

void RaiseOnMouseDoubleClick(int32_t character, const std::string& areaName) {
    RaiseWithClock(AreaItems("OnMouseDoubleClick", character, areaName), "E0018");
}

void RaiseOnMouseMove(int32_t character, const std::string& areaName) {
    RaiseWithClock(AreaItems("OnMouseMove", character, areaName), "E0019");
}

void RaiseOnMouseWheel(int32_t character, const std::string& areaName, int32_t wheelDelta) {
    RaiseWithClock({"OnMouseWheel", "0", "0", IntToText(wheelDelta), IntToText(character), areaName}, "E0020");
}

void RaiseOnShellChanged(const std::string& shellName) {
    RaiseWithClock({"OnShellChanged", shellName, shellName}, "E0021");
}

void RaiseOnKeyPress(const std::string& keyName, int32_t virtualKey) {
    RaiseWithClock({"OnKeyPress", keyName, IntToText(virtualKey)}, "E0022");
}

void PlaySstpScript(const std::string& sstpText) {
    scriptLines.clear();
    StartClockTimer();
    std::string script = GetHeader(sstpText, "Script");
    if (script.empty())
        return;
    Finish(Translate(script), "E0023");
}

void RaiseSstpEvent(const std::string& sstpText) {
    scriptLines.clear();
    StartClockTimer();
    ShioriItems items;
    std::string event = GetHeader(sstpText, "Event");
    if (!event.empty()) {
        items.push_back(event);
        for (int n = 0; n <= 7; ++n) {
            std::string reference = GetHeader(sstpText, "Reference" + IntToText(n));
            if (reference.empty())
                break;
            items.push_back(reference);
        }
    }
    Talk talk;
    if (!items.empty())
        talk = TalkFromAnswer(Ask(items));
    // Without an event, or when the ghost has nothing to say, the request's own script.
    if (talk.state == TalkState::NoAnswer || talk.state == TalkState::NoScript) {
        PlaySstpScript(sstpText);
        return;
    }
    Finish(talk, "E0024");
}
