#include "comic/preprocess.h"

#include <cstdint>
#include <cstring>

#include "comic/url_check.h"
#include "frame/text.h"

// Every step keeps the result that rewriting the text in place, rescanning from its start
// after each change, would give; but each one walks the text once, so a long or hostile
// script (a hundred thousand waits, a megabyte of talk) costs linear time.

namespace {

// Internal markers for the commands, a backslash and a grave accent ahead of a word, so
// no script text can be mistaken for them by accident.
const char kInputBoxMarker[] = "\\`openinputbox[";
const char kCommunicateBoxMarker[] = "\\`opencommunicatebox";
const char kBrowserMarker[] = "\\`openbrowser[";
const char kShellChangeTag[] = "\\![change,shell,";

// A plain byte search, comparing the bytes behind a first-byte hit inline.
size_t FindTag(const std::string& text, const std::string& tag, size_t from = 0) {
    const char* data = text.data();
    const size_t n = text.size();
    const size_t m = tag.size();
    while (m != 0 && from + m <= n) {
        const void* found = std::memchr(data + from, tag[0], n - m + 1 - from);
        if (!found)
            break;
        size_t p = static_cast<size_t>(static_cast<const char*>(found) - data);
        size_t k = 1;
        while (k < m && data[p + k] == tag[k])
            ++k;
        if (k == m)
            return p;
        from = p + 1;
    }
    return std::string::npos;
}

// Whether `out` ends with `tag`; the last byte is looked at first, as it rarely matches.
bool EndsWith(const std::string& out, const std::string& tag) {
    const size_t n = tag.size();
    if (out.size() < n || out.back() != tag.back())
        return false;
    for (size_t k = 0; k + 1 < n; ++k) {
        if (out[out.size() - n + k] != tag[k])
            return false;
    }
    return true;
}

// Search from the start, replace each hit, resume right after the inserted text.
std::string ReplaceAll(const std::string& text, const std::string& from, const std::string& to) {
    size_t hit = FindTag(text, from);
    if (hit == std::string::npos)
        return text;
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    for (; hit != std::string::npos; hit = FindTag(text, from, pos)) {
        out.append(text, pos, hit - pos);
        out += to;
        pos = hit + from.size();
    }
    out.append(text, pos, std::string::npos);
    return out;
}

// The part of a tag argument before its first one-byte comma. The argument always
// starts on a character boundary, since it follows a one-byte "[" or ",".
std::string FirstField(const std::string& argument) {
    std::vector<std::string> fields = SplitText(argument, ",");
    return fields.empty() ? std::string() : fields[0];
}

// Finds the first `tag`, the next one-byte "]" behind it, gives back the first field of
// what lies between and removes the tag through the "]". False, and the text untouched,
// when there is no tag or no "]".
bool TakeFirstCommand(std::string& text, const std::string& tag, std::string* argument, bool firstFieldOnly) {
    size_t start = FindTag(text, tag);
    if (start == std::string::npos)
        return false;
    size_t argStart = start + tag.size();
    size_t close = FindSingleByte(text, "]", argStart);
    if (close == std::string::npos)
        return false;
    std::string inside = text.substr(argStart, close - argStart);
    *argument = firstFieldOnly ? FirstField(inside) : inside;
    text.erase(start, close - start + 1);
    return true;
}

// \q[label,id] -> \q[id]label\q, scanning once. A rewrite keeps every character whole,
// so one-byte positions behind it are the same as in the original text.
std::string RewriteChoices(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    size_t pos = 0;
    size_t boundary = 0;  // a character boundary at or before every later search start
    for (;;) {
        size_t hit = FindTag(text, "\\q[", pos);
        if (hit == std::string::npos)
            break;
        size_t contentStart = hit + 3;
        size_t close = FindSingleByteFrom(text, "]", contentStart, boundary);
        if (close == std::string::npos)
            break;             // no later choice can close either
        size_t comma = close;  // first one-byte comma of the content, looked for only up to the "]"
        for (size_t i = contentStart; i < close;) {
            unsigned char c = static_cast<unsigned char>(text[i]);
            if (c == ',') {
                comma = i;
                break;
            }
            i += IsSingleByteChar(c) ? 1 : 2;
        }
        std::string label, id;
        if (comma < close) {
            label = text.substr(contentStart, comma - contentStart);
            id = text.substr(comma + 1, close - comma - 1);
        } else {
            label = text.substr(contentStart, close - contentStart);
        }
        out.append(text, pos, hit - pos);
        out += "\\q[";
        out += id;
        out += "]";
        out += label;
        out += "\\q";
        pos = close + 1;
        boundary = pos;
    }
    out.append(text, pos, std::string::npos);
    return out;
}

// Removes `tag` until none is left, as a loop that always takes the first occurrence
// from the start would. The output never holds a removable occurrence, and a tag starts
// with its only backslash, so an occurrence can only end at the byte just appended.
// With keepBeforeBracket, a tag followed by "[" stays for the removal with argument.
std::string RemoveTagText(const std::string& text, const std::string& tag, bool keepBeforeBracket) {
    if (FindTag(text, tag) == std::string::npos)
        return text;
    std::string out;
    out.reserve(text.size());
    const size_t n = tag.size();
    for (size_t i = 0; i < text.size(); ++i) {
        out.push_back(text[i]);
        if (EndsWith(out, tag)) {
            if (keepBeforeBracket && i + 1 < text.size() && text[i + 1] == '[')
                continue;
            out.resize(out.size() - n);
        }
    }
    return out;
}

// Removes every "\w" with the byte behind it, as repeated searches from the start would.
std::string RemoveWaits(const std::string& text) {
    if (FindTag(text, "\\w") == std::string::npos)
        return text;
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        out.push_back(text[i]);
        size_t n = out.size();
        if (n >= 2 && out[n - 2] == '\\' && out[n - 1] == 'w') {
            out.resize(n - 2);
            ++i;  // the waited-for digit goes too
        }
    }
    return out;
}

// Removes `tag` through the next one-byte "]", first occurrence first, until none with
// a "]" is left. A removal may start on the second byte of a double-byte character and so
// shift the character boundaries behind it; the boundaries are therefore tracked on the
// output as it grows, never taken from the input.
std::string RemoveTagWithArgument(const std::string& text, const std::string& tag) {
    if (FindTag(text, tag) == std::string::npos)
        return text;
    std::string out;
    out.reserve(text.size());
    std::vector<uint8_t> starts;  // whether out[k] begins a character
    starts.reserve(text.size());
    auto nextStarts = [&]() {
        return out.empty() || !starts.back() || IsSingleByteChar(static_cast<unsigned char>(out.back()));
    };
    const size_t n = tag.size();
    size_t i = 0;
    while (i < text.size()) {
        bool start = nextStarts();
        out.push_back(text[i]);
        starts.push_back(start);
        ++i;
        if (!EndsWith(out, tag))
            continue;
        bool atStart = nextStarts();
        size_t j = i;
        for (; j < text.size(); ++j) {
            unsigned char c = static_cast<unsigned char>(text[j]);
            if (atStart && c == ']')
                break;
            atStart = !atStart || IsSingleByteChar(c);
        }
        if (j == text.size()) {
            // No "]" closes this one, nor any later one: the rest stays as text.
            out.append(text, i, std::string::npos);
            return out;
        }
        out.resize(out.size() - n);
        starts.resize(out.size());
        i = j + 1;
    }
    return out;
}

std::string ClockDigits(const std::string& clock, size_t pos) {
    return pos + 2 <= clock.size() ? clock.substr(pos, 2) : std::string();
}

}  // namespace

std::string FormatScriptClock(const std::tm& time) {
    char buffer[64];
    size_t n = std::strftime(buffer, sizeof buffer, "%Y%m%d%w%H%M%S", &time);
    return std::string(buffer, n);
}

std::string PreprocessScript(const std::string& input, const PreprocessContext& context, ScriptCommands* commands) {
    ScriptCommands found;
    std::string text = input;

    // Speaker synonyms and the short surface form.
    text = ReplaceAll(text, "\\h", "\\p[0]");
    text = ReplaceAll(text, "\\0", "\\p[0]");
    text = ReplaceAll(text, "\\u", "\\p[1]");
    text = ReplaceAll(text, "\\1", "\\p[1]");
    for (char digit = '0'; digit <= '9'; ++digit)
        text = ReplaceAll(text, std::string("\\s") + digit, std::string("\\s[") + digit + "]");

    // Other synonyms: a balloon clear becomes a page break.
    text = ReplaceAll(text, "\\c", "\\x");
    text = ReplaceAll(text, "\\![*]", "*");
    text = ReplaceAll(text, "\\n[half]", "\\n");

    // Command markers.
    text = ReplaceAll(text, "\\![open,inputbox,", kInputBoxMarker);
    text = ReplaceAll(text, "\\![open,communicatebox]", kCommunicateBoxMarker);
    text = ReplaceAll(text, "\\![open,browser,", kBrowserMarker);
    text = ReplaceAll(text, "\\__c", kCommunicateBoxMarker);
    text = ReplaceAll(text, "\\![open,teachbox]", "");
    text = ReplaceAll(text, "\\__t", "");

    // Only the first input box and browser markers are acted on; later ones stay as text.
    found.openInputBox = TakeFirstCommand(text, kInputBoxMarker, &found.inputBoxParameter, true);

    std::string withoutCommunicate = ReplaceAll(text, kCommunicateBoxMarker, "");
    found.openCommunicateBox = withoutCommunicate.size() != text.size();
    text.swap(withoutCommunicate);

    std::string address;
    if (TakeFirstCommand(text, kBrowserMarker, &address, true) && IsSafeBrowserAddress(address)) {
        found.openBrowser = true;
        found.browserAddress = address;
    }

    // The shell is named by its name and loaded from its folder, so a shell whose folder
    // differs from its name still switches. An unknown name does nothing.
    std::string shellName;
    if (TakeFirstCommand(text, kShellChangeTag, &shellName, false)) {
        for (const ShellName& shell : context.shells) {
            if (shell.name == shellName) {
                found.changeShell = true;
                found.shellDir = shell.dirName;
                break;
            }
        }
    }

    text = RewriteChoices(text);

    static const char* const kRemovalListA[] = {"\\c", "\\-", "\\_n", "\\*", "\\z",  "\\t",  "\\_q", "\\_?",
                                                "\\+", "\\4", "\\5",  "\\6", "\\_s", "\\_+", "\\_-"};
    for (const char* tag : kRemovalListA)
        text = RemoveTagText(text, tag, std::string(tag) == "\\_s");

    size_t end = FindTag(text, "\\e");
    if (end != std::string::npos)
        text.resize(end);

    text = RemoveWaits(text);

    static const char* const kRemovalListB[] = {"\\f[", "\\![",  "\\i",    "\\j[",  "\\8[", "\\_s[",
                                                "\\&[", "\\_w[", "\\__w[", "\\_m[", "\\b["};
    for (const char* tag : kRemovalListB)
        text = RemoveTagWithArgument(text, tag);

    text = ReplaceAll(text, "%selfname", context.sakuraName);
    text = ReplaceAll(text, "%keroname", context.keroName);
    text = ReplaceAll(text, "%username", "ユーザーさん");
    text = ReplaceAll(text, "%month", ClockDigits(context.clock, 4));
    text = ReplaceAll(text, "%day", ClockDigits(context.clock, 6));
    text = ReplaceAll(text, "%hour", ClockDigits(context.clock, 9));
    text = ReplaceAll(text, "%minute", ClockDigits(context.clock, 11));
    text = ReplaceAll(text, "%second", ClockDigits(context.clock, 13));

    if (commands)
        *commands = found;
    return text;
}
