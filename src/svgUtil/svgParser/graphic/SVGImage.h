#pragma once
#include <optional>
#include <string>

#include "svgUtil/svgParser/graphic/SVGRect.h"

namespace tristate {

// A placed picture: a rect that names its picture through `absref`.
class SVGImage : public SVGRect {
public:
    SVGImage() : SVGRect("SVGImage") {}
    std::string absref;  // the picture file's path as the editor stored it
    std::string href;    // kept, not used
    // The file name of absref after its last backslash, without its last dot
    // and extension; none when the image has no absref.
    std::optional<std::string> imgName;

    static std::string pictureName(std::string_view absref);

protected:
    bool setAttribute(std::string_view name, const char* value) override;
};

}  // namespace tristate
