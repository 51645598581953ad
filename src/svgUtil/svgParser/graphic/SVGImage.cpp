/*
 * Adds the picture reference to a rect; position, size and the rect command come from SVGRect.
 */
#include "svgUtil/svgParser/graphic/SVGImage.h"

namespace tristate {

// "a\b.c\tree.01.png" gives "tree.01". A forward slash does not split, and a file without a dot
// gives an empty name.
std::string SVGImage::pictureName(std::string_view ref) {
    const auto slash = ref.rfind('\\');
    std::string_view file = slash == std::string_view::npos ? ref : ref.substr(slash + 1);
    const auto dot = file.rfind('.');
    return dot == std::string_view::npos ? std::string() : std::string(file.substr(0, dot));
}

bool SVGImage::setAttribute(std::string_view n, const char* value) {
    if (n == "absref") {
        if (!absref.empty()) return false;
        absref = value;
        imgName = pictureName(absref);
        return true;
    }
    if (n == "href") {
        if (!href.empty()) return false;
        href = value;
        return true;
    }
    return SVGRect::setAttribute(n, value);
}

}  // namespace tristate
