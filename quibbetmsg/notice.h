// The notice text of the message window, prepared from the command line. Pure, so it is
// tested natively.
#pragma once

#include <string>

// Size of the notice buffer: at most this many bytes of text minus one are shown.
constexpr size_t kNoticeBufferSize = 1024;

// Byte count of the Shift_JIS character that starts at `pos`.
inline size_t NoticeCharLength(const std::string& text, size_t pos) {
    const unsigned char byte = static_cast<unsigned char>(text[pos]);
    const bool single = byte < 0x80 || (byte >= 0xA1 && byte <= 0xDF);
    return single || pos + 1 >= text.size() ? 1 : 2;
}

// Keeps at most 1023 bytes of the command line, never splitting a two-byte character,
// then turns every backslash-n into CR LF. Only a backslash that is a character of its
// own counts: the second byte of a two-byte character (0x5C in "表" or "ソ") followed by
// an "n" is text, not a line break.
inline std::string PrepareNotice(const std::string& commandLine) {
    std::string text;
    for (size_t pos = 0; pos < commandLine.size();) {
        const size_t length = NoticeCharLength(commandLine, pos);
        if (text.size() + length > kNoticeBufferSize - 1)
            break;
        text.append(commandLine, pos, length);
        pos += length;
    }
    for (size_t pos = 0; pos < text.size();) {
        const size_t length = NoticeCharLength(text, pos);
        if (length == 1 && text[pos] == '\\' && pos + 1 < text.size() && text[pos + 1] == 'n') {
            text[pos] = '\r';
            text[pos + 1] = '\n';
            pos += 2;
        } else {
            pos += length;
        }
    }
    return text;
}
