#pragma once
// Bakes a TrueType font into an AngelCode BMFont (text form) with one PNG page.
#include <string>
#include <vector>

namespace assetgen {

struct FontSpec {
    std::string face;     // name the game registers the font under
    std::string ttfPath;  // TrueType source
    int size = 32;        // pixel height
    std::string outBase;  // output path without extension: writes .fnt and .png
};

// Code points baked into every font: printable ASCII, Latin-1 letters and Cyrillic.
std::vector<int> defaultCodepoints();

// Writes outBase.fnt and outBase.png; false with a message on failure.
bool bakeFont(const FontSpec& spec, std::string& error);

}  // namespace assetgen
