#include "window/site_menus.h"

#include "frame/errors.h"
#include "frame/text.h"
#include "ghosts/ghost_catalogue.h"
#include "shiori/requests.h"
#include "shiori/shiori.h"

std::vector<SiteEntry> recommendSites;
std::vector<SiteEntry> portalSites;

namespace {

struct SiteMenu {
    std::vector<SiteEntry>& list;
    const char* defaultCaption;
    const char* captionKey3;   // SHIORI/3.0
    const char* captionKey25;  // SHIORI/2.5
    const char* listKey;
    const char* captionError;
    const char* listError;
};

bool StartsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// The translation of a resource value, kept as it was on "204 No Content". False when
// the module did not answer; `value` is then left alone.
bool TranslateValue(std::string& response, std::string& value) {
    std::string translated = RequestShiori3("GET", {"OnTranslate", value});
    if (translated.empty())
        return false;
    if (!StartsWith(translated, "SHIORI/3.0 204 No Content"))
        response = translated;
    value = GetHeader(response, "Value");
    return true;
}

// The value after OnTranslate; false when there is none to use (an empty translation is
// reported with `error`).
bool UsableTranslation(std::string& response, std::string& value, const char* error) {
    if (!TranslateValue(response, value))
        return false;
    if (value.empty()) {
        ReportError(currentGhost.name, error);
        return false;
    }
    return true;
}

std::string LoadSites(const SiteMenu& menu) {
    menu.list.clear();
    const std::string fallback = menu.defaultCaption;

    std::string response = RequestShiori3("GET", {menu.captionKey3});
    if (response.empty())
        return fallback;
    std::string value = GetHeader(response, "Value");
    if (value.empty()) {
        response = RequestString25({menu.captionKey25});
        value = GetHeader(response, "String");
        if (value.empty())
            return fallback;
    }
    if (shioriVersion3 && !UsableTranslation(response, value, menu.captionError))
        return fallback;
    const std::string caption = value;

    if (shioriVersion3) {
        response = RequestShiori3("GET", {menu.listKey});
        value = GetHeader(response, "Value");
    } else {
        response = RequestString25({menu.listKey});
        if (response.empty())
            return caption;
        value = GetHeader(response, "String");
        if (value.empty()) {
            response = RequestShiori3("GET", {menu.listKey});
            value = GetHeader(response, "Value");
        }
    }
    if (value.empty())
        return caption;
    if (shioriVersion3 && !UsableTranslation(response, value, menu.listError))
        return caption;
    menu.list = ParseSiteList(value);
    return caption;
}

}  // namespace

std::vector<SiteEntry> ParseSiteList(const std::string& value) {
    std::vector<SiteEntry> sites;
    for (const std::string& piece : SplitText(value, "\x02")) {
        if (piece.empty())
            continue;
        std::vector<std::string> fields = SplitText(piece, "\x01");
        if (fields.size() < 2)
            fields = SplitText(piece, ",");
        if (fields.size() < 2 || fields[0].empty())
            continue;
        sites.push_back({fields[0], fields[1]});
    }
    return sites;
}

std::string LoadRecommendSites() {
    return LoadSites({recommendSites, "おすすめ", "recommendrootbutton.caption", "sakura.recommendbuttoncaption",
                      "sakura.recommendsites", "E0025:OnTranslateの結果を取得できませんでした。",
                      "E0026:OnTranslateの結果を取得できませんでした。"});
}

std::string LoadPortalSites() {
    return LoadSites({portalSites, "ポータルサイト", "portalrootbutton.caption", "sakura.portalbuttoncaption",
                      "sakura.portalsites", "E0027:OnTranslateの結果を取得できませんでした。",
                      "E0028:OnTranslateの結果を取得できませんでした。"});
}
