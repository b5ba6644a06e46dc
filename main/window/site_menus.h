// The ghost's recommended and portal sites, asked of its module each time the menu opens.
#pragma once

#include <string>
#include <vector>

struct SiteEntry {
    std::string title;  // exactly "-" makes a separator
    std::string url;
};

extern std::vector<SiteEntry> recommendSites;
extern std::vector<SiteEntry> portalSites;

// Each refills its list from the module and returns the caption of its submenu.
std::string LoadRecommendSites();
std::string LoadPortalSites();

// Entries split at 0x02; title and address split at 0x01, or at "," when that gives
// fewer than two fields. Entries with one field or an empty title are dropped.
std::vector<SiteEntry> ParseSiteList(const std::string& value);
