#include "archive/unzip_win.h"

#include <cstring>

#include "archive/archive.h"

int UnZip(HWND, const char* commandLine, char* output, DWORD outputSize) {
    ArchiveError error = commandLine ? RunUnZipCommand(commandLine) : ArchiveError::CommandLine;
    if (output && outputSize > 0) {
        const char* text = DescribeArchiveError(error);
        size_t length = std::strlen(text);
        if (length >= outputSize)
            length = outputSize - 1;
        std::memcpy(output, text, length);
        output[length] = '\0';
    }
    return static_cast<int>(error);
}
