#include "frame/trace.h"

#include "platform/files.h"

std::string traceLogPath;

namespace {
void Append(const std::string& bytes) {
    ScopedFile file(OpenFile(traceLogPath, "ab"));
    if (file)
        std::fwrite(bytes.data(), 1, bytes.size(), file.get());
}
}  // namespace

void Trace(const std::string& text) {
    Append("> " + text + "\r\n");
}

void WriteRunSeparator() {
    Append("\r\n----------------------------------------\r\n");
}
