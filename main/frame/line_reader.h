// The one way the program reads its small key,value text files (qbstatus.txt,
// qbboottimes.txt, descript.txt, qbprofile.txt, surfaces.txt, install.txt): a line ends
// after a line feed or at the end of the file, one trailing LF and then one trailing CR
// are removed, and nothing else is trimmed.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Walks the lines of a file's bytes without copying the whole text again.
class LineReader {
  public:
    explicit LineReader(const std::string& bytes) : bytes_(bytes) {}
    // The reader keeps a reference: a temporary would be gone before the first line.
    explicit LineReader(const std::string&& bytes) = delete;
    // Next line with its ending removed; false once the bytes are used up. A last line
    // without a line feed still counts; an empty end after the last LF does not.
    bool Next(std::string& line);

  private:
    const std::string& bytes_;
    size_t pos_ = 0;
};

// The first `maxFields` fields of a line split at "," exactly as SplitText gives them
// (empty fields kept, an empty line gives none, a comma inside a two-byte character does
// not split). Readers only ever look at the first few fields, and a megabyte line of
// commas must not turn into a million strings.
std::vector<std::string> SplitLineFields(const std::string& line, size_t maxFields);

// Reads a small text file in text mode (on Windows CR LF arrives as LF). False when it
// cannot be opened.
bool ReadSmallTextFile(const std::string& path, std::string& bytes);

// Calls `handle(key, value)` for every line of at least two fields: the key is field 0
// and the value field 1; later fields are ignored.
template <typename Handler>
void ForEachKeyValue(const std::string& bytes, Handler handle) {
    LineReader reader(bytes);
    std::string line;
    while (reader.Next(line)) {
        std::vector<std::string> fields = SplitLineFields(line, 2);
        if (fields.size() >= 2)
            handle(fields[0], fields[1]);
    }
}
