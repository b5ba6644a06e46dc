#include "platform/files.h"

// Native builds (tests, tools) treat the bytes of the path as the file name. The program
// builds Windows paths ("ghost\" + folder + "\descript.txt"), so a backslash is taken as
// a separator here, which lets the tests run those paths natively.
FILE* OpenFile(const std::string& path, const char* mode) {
    std::string native = path;
    for (char& c : native)
        if (c == '\\')
            c = '/';
    return std::fopen(native.c_str(), mode);
}
