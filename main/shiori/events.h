// One sender per event the ghost is told about. Each asks the module, lets it rewrite
// its talk once more through OnTranslate (SHIORI/3.0 only) and shows the talk as comic
// pages. Failures are reported with the sender's own error code and show nothing.
#pragma once

#include <cstdint>
#include <string>

// The last script handed to page composition; the retake command shows it again.
extern std::string lastScript;
// Set once the ghost's farewell (its OnClose talk) is on screen: the next close request
// closes the window.
extern bool closePending;
// How many scripts the senders and the script box have shown since start; an SSTP
// client is answered with lastScript when this moved during its request.
extern uint32_t shownScriptCount;

// The next page of the talk under way, or else the ghost's talk: its boot talk right
// after a boot, OnMouseDoubleClick otherwise.
void RequestTalk();
void RaiseOnMouseClickRight();
void RaiseOnSecondChange();
void RaiseOnMinuteChange();
void RaiseOnWindowStateRestore();
// Asks the ghost to say goodbye; with nothing to say the window closes at once.
void RaiseOnClose();
void RaiseOnInstallFailure(const std::string& reason);
void RaiseOnInstallComplete(const std::string& name, const std::string& folder, const std::string& type);
void RaiseOnInstallRefuse(const std::string& accept);
// A click on a link: "0" + rest raises OnMouseClick, "1" + id OnChoiceSelect, "2" + id
// OnAnchorSelect.
void RaiseLinkEvent(const std::string& linkId);
void RaiseOnCommunicate(const std::string& text);
// An id beginning with "On" is raised as an event of that name.
void RaiseOnUserInput(const std::string& boxId, const std::string& text);
void RaiseOnMouseDoubleClick(int32_t character, const std::string& areaName);
void RaiseOnMouseMove(int32_t character, const std::string& areaName);
void RaiseOnMouseWheel(int32_t character, const std::string& areaName, int32_t wheelDelta);
void RaiseOnShellChanged(const std::string& shellName);
void RaiseOnKeyPress(const std::string& keyName, int32_t virtualKey);
// Shows the "Script" header of an SSTP request.
void PlaySstpScript(const std::string& sstpText);
// Raises the "Event" header of an SSTP request with its references; shows the request's
// own script when the ghost has nothing to say.
void RaiseSstpEvent(const std::string& sstpText);

// Shows a script (already final) and remembers it for the retake command.
void ShowScript(const std::string& script);
