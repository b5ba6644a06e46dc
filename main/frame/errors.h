// Telling the user: a modal error box, and notices in the separate message window.
#pragma once

#include <string>

// Shows a warning box captioned "エラー - " + where; returns when it is dismissed.
void ReportError(const std::string& where, const std::string& message);

// Starts the message window program with the text as its whole command line and
// returns at once; nothing is reported when it cannot start.
void ShowMessageWindow(const std::string& text);
