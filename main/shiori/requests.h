// SHIORI request texts and reading headers from answers. Pure text work: the hand-over
// to the module is in module_link.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Item 0 is the event name or resource key, the others are the references in order.
using ShioriItems = std::vector<std::string>;

std::string BuildShiori3Request(const std::string& method, const ShioriItems& items);
std::string BuildSentence22Request(const ShioriItems& items);
std::string BuildSentence20Request(const ShioriItems& items);
std::string BuildString25Request(const ShioriItems& items);
std::string BuildOwnerGhostNameRequest(const std::string& ghostName);

// Value of the first "name: " found anywhere in the text, up to the next CR LF (or the
// end of the text when none follows); empty when the name does not occur.
std::string GetHeader(const std::string& text, const std::string& name);

// The hwnd notification's two references: the window number twice, each followed by
// 0x01; then "0", a backspace and 0x01.
ShioriItems MakeHwndItems(int32_t windowNumber);
