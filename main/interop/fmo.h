// The "Sakura" shared memory block (file mapping object) through which SSTP clients find
// the hosts that run ghosts: its first 4 bytes hold the block's size (little-endian),
// then lines "<id>.<key>" 0x01 "<value>" CR LF for every host, ended by a zero byte.
// Pure layout work; the mapping and its "SakuraFMO" mutex are fmo_win.cpp's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ghosts/ghost_catalogue.h"

// The block's fixed size, which clients take from its first 4 bytes.
constexpr size_t kFmoSize = 64 * 1024;

using FmoValues = std::vector<std::pair<std::string, std::string>>;
// id -> key -> value
using FmoEntries = std::map<std::string, std::map<std::string, std::string>>;

// This run's entry id: 32 bytes made of the process id and the window handle in hex.
std::string MakeFmoId(uint32_t processId, uint32_t window);

// The values clients read for the running ghost, in Shift_JIS: the window in decimal as
// both characters' window, the two characters' names, their default surfaces, the
// program's folder and the ghost's folder (both ending with a backslash).
FmoValues GhostFmoValues(uint32_t window, const GhostInfo& ghost, const std::string& programFolder);

// The entry's lines. A CR, LF, 0x01 or zero byte inside a value would break the layout
// for every reader, so each becomes a blank.
std::string FormatFmoEntry(const std::string& id, const FmoValues& values);

// The data after the size field, up to the first zero byte or the block's end.
std::string ReadFmoData(const char* block, size_t size);
// Writes the size field, the data and its zero byte; false (block untouched) when the
// data does not fit.
bool WriteFmoData(char* block, size_t size, const std::string& data);

// The data without the lines of entry `id`, then with `entry` appended when the whole
// still fits the block; other hosts' lines are kept as they are.
std::string ReplaceFmoEntry(const std::string& data, const std::string& id, const std::string& entry);

// Every well-formed line of the data, by entry id and key.
FmoEntries ParseFmoData(const std::string& data);

// Publishes the running ghost's entry (replacing this run's previous one), and removes
// it again; the thin layer over the mapping.
void PublishGhostEntry();
void RemoveGhostEntry();
