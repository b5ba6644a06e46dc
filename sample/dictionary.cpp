#include "dictionary.h"

#include <cstdlib>

namespace kotoha {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string TrimLeft(const std::string& s) {
    size_t i = 0;
    while (i < s.size() && IsBlank(s[i]))
        ++i;
    return s.substr(i);
}

bool IsNumber(const std::string& s) {
    size_t i = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
    if (i == s.size())
        return false;
    for (; i < s.size(); ++i)
        if (s[i] < '0' || s[i] > '9')
            return false;
    return true;
}

std::vector<std::string> SplitBlanks(const std::string& s) {
    std::vector<std::string> tokens;
    std::string token;
    for (char c : s) {
        if (IsBlank(c)) {
            if (!token.empty())
                tokens.push_back(token);
            token.clear();
        } else {
            token += c;
        }
    }
    if (!token.empty())
        tokens.push_back(token);
    return tokens;
}

// "R3=Head", "R2<0", "every=10".
bool ParseCondition(const std::string& token, Entry& entry, std::string& problem) {
    if (token.compare(0, 6, "every=") == 0) {
        std::string n = token.substr(6);
        if (!IsNumber(n) || std::atoi(n.c_str()) < 1) {
            problem = "every needs a number of at least 1: " + token;
            return false;
        }
        entry.every = std::atoi(n.c_str());
        return true;
    }
    if (token.size() < 3 || token[0] != 'R' || token[1] < '0' || token[1] > '9') {
        problem = "not a condition: " + token;
        return false;
    }
    size_t i = 1;
    int reference = 0;
    while (i < token.size() && token[i] >= '0' && token[i] <= '9' && reference < 1000)
        reference = reference * 10 + (token[i++] - '0');
    if (i == token.size() || (token[i] != '=' && token[i] != '<' && token[i] != '>')) {
        problem = "a condition is R<number> followed by =, < or >: " + token;
        return false;
    }
    Condition condition;
    condition.reference = reference;
    condition.op = token[i];
    condition.value = token.substr(i + 1);
    if (condition.op != '=' && !IsNumber(condition.value)) {
        problem = "< and > compare with a number: " + token;
        return false;
    }
    entry.conditions.push_back(condition);
    return true;
}

bool SameHeader(const Entry& a, const Entry& b) {
    if (a.id != b.id || a.every != b.every || a.conditions.size() != b.conditions.size())
        return false;
    for (size_t i = 0; i < a.conditions.size(); ++i) {
        const Condition &x = a.conditions[i], &y = b.conditions[i];
        if (x.reference != y.reference || x.op != y.op || x.value != y.value)
            return false;
    }
    return true;
}

// One line of a site list: "|" (only where it is a character of its own, not the second
// byte of a double-byte one) separates the fields.
std::string ListLine(const std::string& line) {
    std::string out;
    for (size_t i = 0; i < line.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(line[i]);
        if (IsLeadByte(c) && i + 1 < line.size()) {
            out += line[i];
            out += line[++i];
        } else {
            out += c == '|' ? '\x01' : line[i];
        }
    }
    return out;
}

void CheckVariables(const std::string& script, int line, std::vector<DictionaryError>& errors) {
    // "$", "(" and ")" are below 0x40, so they can never be the second byte of a
    // double-byte character and a plain search is safe.
    for (size_t at = script.find("$("); at != std::string::npos; at = script.find("$(", at + 2)) {
        size_t close = script.find(')', at + 2);
        if (close == std::string::npos) {
            errors.push_back({line, "unclosed $("});
            return;
        }
        std::string name = script.substr(at + 2, close - at - 2);
        if (!IsKnownVariable(name))
            errors.push_back({line, "unknown variable $(" + name + ")"});
    }
}

}  // namespace

bool IsKnownVariable(const std::string& name) {
    if (name == "uptime" || name == "count")
        return true;
    return name.size() == 4 && name.compare(0, 3, "ref") == 0 && name[3] >= '0' && name[3] <= '7';
}

bool ParseDictionary(const std::string& text, Dictionary& dictionary, std::vector<DictionaryError>& errors) {
    size_t errorsBefore = errors.size();
    // kSkip: the lines under a header that was malformed; reported once, at the header.
    enum { kNone, kEntry, kResource, kSkip } state = kNone;
    Entry* entry = nullptr;
    Resource* resource = nullptr;
    std::string script;
    int scriptLine = 0;
    int resourceLine = 0;

    auto finishScript = [&]() {
        if (state == kEntry && !script.empty()) {
            CheckVariables(script, scriptLine, errors);
            entry->scripts.push_back(script);
        }
        script.clear();
    };
    auto finishBlock = [&]() {
        finishScript();
        if (state == kEntry && entry->scripts.empty())
            errors.push_back({entry->line, "entry without scripts: " + entry->id});
        if (state == kResource && resource->value.empty())
            errors.push_back({resourceLine, "resource without a value: " + resource->key});
        state = kNone;
    };

    int lineNumber = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();

        std::string body = TrimLeft(line);
        if (body.compare(0, 2, "//") == 0)
            continue;
        if (!line.empty() && line[0] == '*') {
            finishBlock();
            std::vector<std::string> tokens = SplitBlanks(line.substr(1));
            if (tokens.empty()) {
                errors.push_back({lineNumber, "entry without an event name"});
                state = kSkip;
                continue;
            }
            Entry fresh;
            fresh.id = tokens[0];
            fresh.line = lineNumber;
            bool good = true;
            for (size_t i = 1; i < tokens.size(); ++i) {
                std::string problem;
                if (!ParseCondition(tokens[i], fresh, problem)) {
                    errors.push_back({lineNumber, problem});
                    good = false;
                }
            }
            if (!good) {
                state = kSkip;
                continue;
            }
            entry = nullptr;
            for (Entry& known : dictionary.entries)
                if (SameHeader(known, fresh))
                    entry = &known;
            if (!entry) {
                dictionary.entries.push_back(fresh);
                entry = &dictionary.entries.back();
            }
            state = kEntry;
            continue;
        }
        if (!line.empty() && line[0] == '=') {
            finishBlock();
            std::string key = line.substr(1);
            if (key.empty() || key.find_first_of(" \t") != std::string::npos) {
                errors.push_back({lineNumber, "a resource key is one word"});
                state = kSkip;
                continue;
            }
            dictionary.resources.push_back({key, ""});
            resource = &dictionary.resources.back();
            resourceLine = lineNumber;
            state = kResource;
            continue;
        }
        if (state == kSkip)
            continue;
        if (body.empty()) {
            if (state == kResource)
                finishBlock();
            else
                finishScript();
            continue;
        }
        if (state == kNone) {
            errors.push_back({lineNumber, "text outside an entry"});
            continue;
        }
        if (state == kResource) {
            if (!resource->value.empty())
                resource->value += '\x02';
            resource->value += ListLine(body);
            continue;
        }
        if (script.empty())
            scriptLine = lineNumber;
        script += body;
    }
    finishBlock();
    return errors.size() == errorsBefore;
}

}  // namespace kotoha
