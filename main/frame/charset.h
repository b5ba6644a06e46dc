// Text in UTF-8 becomes the program's Shift_JIS (code page 932) text once, where it is
// read: ghost key files that declare UTF-8, SHIORI answers and SSTP requests that say
// "Charset: UTF-8". Everything after that point sees Shift_JIS only.
#pragma once

#include <string>

// What stands for a character that has no Shift_JIS form: the geta mark "〓", the usual
// sign in Japanese text for a character that cannot be shown. Two whole bytes, neither of
// them a backslash.
extern const char kMissingCharacter[];

// A key file declares UTF-8 with a UTF-8 byte order mark or with a line "charset,UTF-8"
// (the value in any case) anywhere in it; every other file is Shift_JIS.
bool DeclaresUtf8(const std::string& bytes);

// Well-formed UTF-8: no stray continuation bytes, cut sequences, overlong forms,
// surrogates or code points above U+10FFFF.
bool IsValidUtf8(const std::string& bytes);

// UTF-8 to Shift_JIS; false, leaving `sjis` empty, when the bytes are not well-formed.
// A leading byte order mark and variation selectors are dropped; every other character
// without a Shift_JIS form becomes kMissingCharacter. The result is whole characters only:
// no lone lead byte, and a 0x5C byte only where the text had a backslash or a character
// whose own second byte it is.
bool Utf8ToShiftJis(const std::string& utf8, std::string& sjis);

// Shift_JIS to UTF-8, for answers to peers that asked for UTF-8. A byte pair with no
// character, or a lead byte without its second byte, becomes U+FFFD.
std::string ShiftJisToUtf8(const std::string& sjis);

enum class KeyFileCharset { ShiftJis, Utf8, BrokenUtf8 };
// Turns a key file's bytes into program text in place. A file that declares UTF-8 is
// converted; one that declares it but is not UTF-8 stays as it is (BrokenUtf8) and is
// read as Shift_JIS.
KeyFileCharset ConvertKeyFileText(std::string& bytes);

// Reads a ghost's key file (descript.txt, surfaces.txt, qbprofile.txt, install.txt) as
// program text, tracing a file that declares UTF-8 but is not. False when it cannot be
// opened.
bool ReadKeyFile(const std::string& path, std::string& text);
// The same, also handing back how the file was written and its bytes as read, for a
// writer that must give back exactly what it read.
bool ReadKeyFile(const std::string& path, std::string& text, KeyFileCharset& charset, std::string& original);

// True when a header line "Charset: UTF-8" (the value in any case) stands among the
// header lines of a protocol text (after its first line, before the first empty line).
bool HeadersDeclareUtf8(const std::string& text);

// A SHIORI answer or SSTP request as program text: converted when its headers say UTF-8
// and it is well-formed UTF-8, otherwise unchanged.
std::string ProtocolTextToShiftJis(const std::string& text);
