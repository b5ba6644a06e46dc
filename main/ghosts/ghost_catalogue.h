// The installed ghosts: one record per folder under ghost\ whose descript.txt names the
// ghost and its SHIORI module.
#pragma once

#include <string>
#include <vector>

struct GhostInfo {
    std::string name;
    std::string sakuraName;
    std::string keroName;
    std::string craftman = "-";
    std::string shioriFile = "shiori.dll";  // relative to the ghost's ghost\master\ folder
    std::string dirName;                    // the ghost's folder name in the ghost folder
};

// In the order the file system listed the folders; menus address entries by index.
extern std::vector<GhostInfo> ghostList;
// Copy of the running ghost's record (empty name when none runs).
extern GhostInfo currentGhost;

// Rebuilds ghostList from programFolder + "ghost\".
void ListInstalledGhosts();
// Reads one ghost folder's ghost\master\descript.txt and appends its record when usable.
void ReadGhostDescript(std::string folderName);

// The pure half: the record a descript.txt's bytes give for that folder, with the trace
// lines of every accepted key. Usable when name, shioriFile and dirName are all set.
GhostInfo ParseGhostDescript(const std::string& folderName, const std::string& bytes);
bool IsUsableGhost(const GhostInfo& ghost);
