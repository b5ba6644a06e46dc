// The pixel art of the main program's resources: the button sheet, the shadow sheet
// (window edges, more-pages arrow, link tint) and the program icon. Drawn from code so
// the committed files can be regenerated and reviewed.
#pragma once

#include "bitmap_files.h"

#include <cstdint>
#include <vector>

// 72 x 72, 16 colours: 3 x 3 cells of 24 x 24. Columns: raised face, sunken face, AND
// mask. Rows: close cross, menu triangle, red close cross.
IndexedImage DrawButtonSheet();

// 64 x 88, 256 colours: left-edge shade (rows 0-23), right edge bar normal and pressed
// (rows 24-47), more-pages arrow and its mask (rows 48-71), link tint (rows 72-83).
IndexedImage DrawShadowSheet();

// The program icon at one size: a comic page with a speech balloon.
RgbaImage DrawProgramIcon(int size);

// The three resource files, byte for byte as they are committed.
std::vector<uint8_t> BuildButtonBmp();
std::vector<uint8_t> BuildShadowBmp();
std::vector<uint8_t> BuildProgramIco();
