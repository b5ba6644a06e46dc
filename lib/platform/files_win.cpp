#include "platform/files.h"

#include "platform/wide_win.h"

FILE* OpenFile(const std::string& path, const char* mode) {
    return _wfopen(ToWide(path).c_str(), ToWide(mode).c_str());
}
