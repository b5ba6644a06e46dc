#include "frame/line_reader.h"

#include "frame/text.h"
#include "platform/files.h"

bool LineReader::Next(std::string& line) {
    if (pos_ >= bytes_.size())
        return false;
    size_t end = bytes_.find('\n', pos_);
    size_t next = end == std::string::npos ? bytes_.size() : end + 1;
    size_t length = (end == std::string::npos ? bytes_.size() : end) - pos_;
    if (length > 0 && bytes_[pos_ + length - 1] == '\r')
        --length;
    line.assign(bytes_, pos_, length);
    pos_ = next;
    return true;
}

std::vector<std::string> SplitLineFields(const std::string& line, size_t maxFields) {
    std::vector<std::string> fields;
    if (line.empty() || maxFields == 0)
        return fields;
    size_t fieldStart = 0;
    size_t i = 0;
    while (i < line.size()) {
        unsigned char c = static_cast<unsigned char>(line[i]);
        if (!IsSingleByteChar(c)) {
            i += 2;
            continue;
        }
        if (c == ',') {
            fields.push_back(line.substr(fieldStart, i - fieldStart));
            if (fields.size() == maxFields)
                return fields;
            fieldStart = i + 1;
        }
        ++i;
    }
    fields.push_back(line.substr(fieldStart));
    return fields;
}

bool ReadSmallTextFile(const std::string& path, std::string& bytes) {
    return ReadWholeFile(path, bytes, "r");
}
