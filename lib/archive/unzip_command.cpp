#include "archive/archive.h"

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Words separated by blanks; a word opened by a double quote runs to the next double
// quote. There are no escapes: the folder's last backslash stands right before its
// closing quote. No quote or blank can be the second byte of a Shift_JIS character.
bool SplitWords(const std::string& text, std::vector<std::string>* words) {
    size_t pos = 0;
    for (;;) {
        while (pos < text.size() && IsBlank(text[pos]))
            ++pos;
        if (pos == text.size())
            return true;
        if (text[pos] == '"') {
            size_t close = text.find('"', pos + 1);
            if (close == std::string::npos)
                return false;
            words->push_back(text.substr(pos + 1, close - pos - 1));
            pos = close + 1;
            if (pos < text.size() && !IsBlank(text[pos]))
                return false;
        } else {
            size_t end = pos;
            while (end < text.size() && !IsBlank(text[end]) && text[end] != '"')
                ++end;
            if (end < text.size() && text[end] == '"')
                return false;
            words->push_back(text.substr(pos, end - pos));
            pos = end;
        }
    }
}

}  // namespace

const char* DescribeArchiveError(ArchiveError error) {
    switch (error) {
        case ArchiveError::None:
            return "";
        case ArchiveError::CommandLine:
            return "usage: --i \"archive\" \"folder\\\"";
        case ArchiveError::Open:
            return "cannot open the archive";
        case ArchiveError::NotZip:
            return "not a ZIP archive";
        case ArchiveError::Corrupt:
            return "the archive is corrupt or truncated";
        case ArchiveError::Unsupported:
            return "archives split over several disks are not supported";
        case ArchiveError::TooManyEntries:
            return "too many entries";
        case ArchiveError::TooLarge:
            return "the entries would expand past the size cap";
        case ArchiveError::RatioTooHigh:
            return "the entries would expand past the ratio cap";
        case ArchiveError::Encrypted:
            return "an entry is encrypted";
        case ArchiveError::Method:
            return "an entry uses an unsupported compression method";
        case ArchiveError::BadName:
            return "an entry name is not allowed";
        case ArchiveError::Collision:
            return "two entries have the same name";
        case ArchiveError::BadData:
            return "an entry's data is broken";
        case ArchiveError::Crc:
            return "an entry fails its CRC check";
        case ArchiveError::Write:
            return "cannot write into the output folder";
        case ArchiveError::Exists:
            return "a file or folder of the archive exists in the output folder";
    }
    return "unknown error";
}

bool ParseUnZipCommand(const std::string& commandLine, UnZipCommand* command) {
    std::vector<std::string> words;
    if (!SplitWords(commandLine, &words) || words.size() != 3 || words[0] != "--i" || words[1].empty() ||
        words[2].empty())
        return false;
    command->archive = words[1];
    command->outFolder = words[2];
    return true;
}

ArchiveError RunUnZipCommand(const std::string& commandLine) {
    UnZipCommand command;
    if (!ParseUnZipCommand(commandLine, &command))
        return ArchiveError::CommandLine;
    return ExtractArchiveFile(command.archive, command.outFolder);
}
