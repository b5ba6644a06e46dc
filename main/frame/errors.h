// Telling the user: a modal error box, and notices in the separate message window.
#pragma once

#include <string>

// Shows a warning box captioned "エラー - " + where; returns when it is dismissed.
void ReportError(const std::string& where, const std::string& message);

// A program without a window (the command-line renderer) takes the reports itself: when
// set, ReportError hands the caption and the message here instead of showing a box.
using ErrorReporter = void (*)(const std::string& caption, const std::string& message);
extern ErrorReporter errorReporter;

// Starts the message window program with the text as its whole command line and
// returns at once; nothing is reported when it cannot start.
void ShowMessageWindow(const std::string& text);
