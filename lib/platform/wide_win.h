// The one place where Shift_JIS texts meet the wide Windows API. Code page 932 is named
// explicitly, so the program behaves the same on any display language.
#pragma once

#include <string>

std::wstring ToWide(const std::string& sjis);
std::string FromWide(const std::wstring& wide);
