// Reduces any Sakura Script to the subset a comic shows: speaker and surface switches,
// line and page breaks, choices and anchors. The few commands with an effect outside the
// page are returned for the caller to carry out, so the rewrite itself stays pure.
#pragma once

#include <ctime>
#include <string>
#include <vector>

struct ShellName {
    std::string dirName;  // folder under the ghost's shell folder
    std::string name;     // the shell's own name from its descript.txt
};

// What the rewrite needs to know about the running program.
struct PreprocessContext {
    std::string sakuraName;         // the running ghost's sakura.name
    std::string keroName;           // the running ghost's kero.name
    std::vector<ShellName> shells;  // the running ghost's shells, in list order
    std::string clock;              // local time as "%Y%m%d%w%H%M%S" (FormatScriptClock)
};

// Commands found in the script. Each is acted on at most once per script.
struct ScriptCommands {
    bool openInputBox = false;
    std::string inputBoxParameter;  // first field of the input box tag, the event to raise
    bool openCommunicateBox = false;
    bool openBrowser = false;  // set only for an address IsSafeBrowserAddress accepts
    std::string browserAddress;
    bool changeShell = false;
    std::string shellDir;  // folder of the shell to load: the dirName of the shell named
};

// The local time in the form the %-variables read their digits from.
std::string FormatScriptClock(const std::tm& time);

// Rewrites a script for segmentation. `commands` receives what the caller must carry
// out: start the input box or the communicate box, open a web address, change the shell
// (before the page is composed, so the new surfaces serve this very script).
// Runs in time linear in the script's length, whatever the script holds.
std::string PreprocessScript(const std::string& text, const PreprocessContext& context, ScriptCommands* commands);
