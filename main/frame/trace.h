// The trace log: one "> text" CR LF line per call, appended to T_Log.txt in the program
// folder. The file is opened for every line, so it is complete even if the program dies.
#pragma once

#include <string>

extern std::string traceLogPath;

void Trace(const std::string& text);
// The line that starts every run's part of the shared log.
void WriteRunSeparator();
