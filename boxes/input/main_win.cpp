// The input box: answers the ghost's question whose box id is the whole command line;
// the box closes once the answer is sent.
#include "box_common.h"

#include <cwctype>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int) {
    std::wstring id = commandLine ? commandLine : L"";
    // Blanks the system leaves round the parameter are not part of the id.
    while (!id.empty() && std::iswspace(id.back()))
        id.pop_back();
    size_t first = 0;
    while (first < id.size() && std::iswspace(id[first]))
        ++first;
    return RunBox(instance, FromWide(id.substr(first)), true);
}
