#include "shiori.h"

#include <cstdlib>

namespace kotoha {

const char kModuleVersion[] = "kotoha/1.0";

namespace {

// Reference numbers beyond this are ignored: no real host sends that many, and a huge
// number must not make the module allocate a huge list.
constexpr int kMaxReferences = 64;

std::string Response(const char* status, const std::string& value, bool withValue) {
    std::string out = std::string("SHIORI/3.0 ") + status + "\r\nCharset: Shift_JIS\r\nSender: kotoha\r\n";
    if (withValue)
        out += "Value: " + value + "\r\n";
    return out + "\r\n";
}

std::string Ok(const std::string& value) {
    return Response("200 OK", value, true);
}
std::string NoContent() {
    return Response("204 No Content", "", false);
}
std::string BadRequest() {
    return Response("400 Bad Request", "", false);
}

// Values go into a single header line.
bool FitsHeader(const std::string& value) {
    return value.find_first_of("\r\n") == std::string::npos;
}

bool Holds(const Condition& condition, const Request& request) {
    const std::string empty;
    const std::string& value = condition.reference < static_cast<int>(request.references.size())
                                   ? request.references[condition.reference]
                                   : empty;
    switch (condition.op) {
        case '<':
            return std::atol(value.c_str()) < std::atol(condition.value.c_str());
        case '>':
            return std::atol(value.c_str()) > std::atol(condition.value.c_str());
        default:
            return value == condition.value;
    }
}

// Replaces every backslash that stands as a character of its own (not the second byte
// of a double-byte character) with the full-width backslash, so a reference can never
// become a script tag.
std::string Defuse(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (IsLeadByte(c) && i + 1 < text.size()) {
            out += text[i];
            out += text[++i];
        } else if (c == '\\') {
            out += "\x81\x5f";  // full-width backslash in Shift_JIS
        } else if (c == '\r' || c == '\n') {
            out += ' ';
        } else {
            out += text[i];
        }
    }
    return out;
}

// A random index below n that differs from the last one whenever there is a choice.
int PickIndex(std::mt19937& random, int n, int last) {
    if (n <= 1)
        return 0;
    if (last < 0 || last >= n)
        return std::uniform_int_distribution<int>(0, n - 1)(random);
    int pick = std::uniform_int_distribution<int>(0, n - 2)(random);
    return pick >= last ? pick + 1 : pick;
}

}  // namespace

bool ParseRequest(const std::string& text, Request& request) {
    request = Request();
    size_t pos = 0;
    bool first = true;
    bool sawId = false;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        size_t next = end == std::string::npos ? text.size() : end + 1;
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = next;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (first) {
            first = false;
            if (line == "GET SHIORI/3.0")
                request.method = "GET";
            else if (line == "NOTIFY SHIORI/3.0")
                request.method = "NOTIFY";
            else
                return false;
            continue;
        }
        if (line.empty())
            break;
        size_t colon = line.find(": ");
        if (colon == std::string::npos || colon == 0)
            return false;
        std::string name = line.substr(0, colon);
        std::string value = line.substr(colon + 2);
        if (name == "ID") {
            request.id = value;
            sawId = true;
        } else if (name.compare(0, 9, "Reference") == 0 && name.size() > 9 && name.size() <= 11 &&
                   name.find_first_not_of("0123456789", 9) == std::string::npos) {
            int index = std::atoi(name.c_str() + 9);
            if (index < kMaxReferences) {
                if (static_cast<int>(request.references.size()) <= index)
                    request.references.resize(index + 1);
                request.references[index] = value;
            }
        }
    }
    return !first && sawId && !request.id.empty();
}

Entry* FindEntry(Dictionary& dictionary, const Request& request) {
    Entry* best = nullptr;
    for (Entry& entry : dictionary.entries) {
        if (entry.id != request.id)
            continue;
        bool all = true;
        for (const Condition& condition : entry.conditions)
            all = all && Holds(condition, request);
        if (all && (!best || entry.conditions.size() > best->conditions.size()))
            best = &entry;
    }
    return best;
}

std::string FillVariables(const std::string& script, const Request& request, int count, uint32_t uptimeMinutes) {
    std::string out;
    size_t pos = 0;
    for (size_t at = script.find("$("); at != std::string::npos; at = script.find("$(", pos)) {
        size_t close = script.find(')', at + 2);
        if (close == std::string::npos)
            break;
        out.append(script, pos, at - pos);
        std::string name = script.substr(at + 2, close - at - 2);
        if (name == "uptime") {
            out += std::to_string(uptimeMinutes);
        } else if (name == "count") {
            out += std::to_string(count);
        } else if (IsKnownVariable(name)) {
            size_t index = static_cast<size_t>(name[3] - '0');
            if (index < request.references.size())
                out += Defuse(request.references[index]);
        } else {
            out.append(script, at, close + 1 - at);
        }
        pos = close + 1;
    }
    out.append(script, pos, std::string::npos);
    return out;
}

void StartModule(ModuleState& state, const std::string& dictionaryText, uint32_t nowTick, uint32_t seed) {
    state.dictionary = Dictionary();
    std::vector<DictionaryError> errors;
    ParseDictionary(dictionaryText, state.dictionary, errors);
    state.random.seed(seed);
    state.loadTick = nowTick;
}

std::string AnswerRequest(ModuleState& state, const std::string& requestText, uint32_t nowTick) {
    Request request;
    if (!ParseRequest(requestText, request))
        return BadRequest();
    if (request.id == "version")
        return Ok(kModuleVersion);
    // Scripts are shown as they are: nothing to translate.
    if (request.id == "OnTranslate")
        return NoContent();
    // A notification only informs; whatever it says is not shown.
    if (request.method == "NOTIFY")
        return NoContent();
    for (const Resource& resource : state.dictionary.resources)
        if (resource.key == request.id)
            return FitsHeader(resource.value) ? Ok(resource.value) : NoContent();

    Entry* entry = FindEntry(state.dictionary, request);
    if (!entry || entry->scripts.empty())
        return NoContent();
    entry->matches++;
    if (entry->matches % entry->every != 0)
        return NoContent();
    entry->answers++;
    entry->lastPick = PickIndex(state.random, static_cast<int>(entry->scripts.size()), entry->lastPick);
    uint32_t uptime = (nowTick - state.loadTick) / 60000u;
    std::string script = FillVariables(entry->scripts[entry->lastPick], request, entry->answers, uptime);
    return FitsHeader(script) ? Ok(script) : NoContent();
}

}  // namespace kotoha
