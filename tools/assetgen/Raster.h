#pragma once
// A small RGBA canvas for the generated art: flat shapes, patterns and labels.
#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

// "#rrggbb" or "#rrggbbaa"; false when the text is not a colour.
bool parseColor(const std::string& text, Rgba& out);

class Canvas {
public:
    Canvas(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    Rgba at(int x, int y) const;

    // Blends a colour over a pixel with the given coverage (0..1).
    void blend(int x, int y, Rgba c, float coverage = 1.0f);
    void fillRect(int x, int y, int w, int h, Rgba c);
    void fillRoundRect(int x, int y, int w, int h, float radius, Rgba c);
    void fillEllipse(int x, int y, int w, int h, Rgba c);
    // An elliptical band `thickness` pixels wide along the rectangle's inscribed ellipse.
    void fillRing(int x, int y, int w, int h, float thickness, Rgba c);
    // Darker outline of the given width inside the rectangle of the shape.
    void strokeRect(int x, int y, int w, int h, int lineWidth, Rgba c);
    // Repeating patterns for tile textures: "checker", "stripes", "dots", "noise".
    void fillPattern(int x, int y, int w, int h, const std::string& pattern, Rgba a, Rgba b, int cell, std::uint32_t seed);
    // Draws a line of text centred in the rectangle, scaled down to fit; needs a loaded font.
    void drawLabel(int x, int y, int w, int h, const std::string& text, Rgba c, const std::vector<unsigned char>& ttf);

    bool writePng(const std::string& path) const;

private:
    int width_, height_;
    std::vector<std::uint8_t> pixels_;
};

// Reads a whole file; empty with ok=false when it cannot.
std::vector<unsigned char> readFileBytes(const std::string& path, bool& ok);

// Finds a TrueType file by name in the system font folders.
std::string findFont(const std::string& fileName);

}  // namespace assetgen
