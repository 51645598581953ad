#pragma once
#include <string>

#include "svgUtil/svgParser/graphic/SVGGraphic.h"

namespace tristate {

// A path: its path data; no `d` gives an empty command list.
class SVGPath : public SVGGraphic {
public:
    SVGPath() : SVGGraphic("SVGPath") {}
    std::string d;

protected:
    bool setAttribute(std::string_view name, const char* value) override;
    void parseCommands() override;
};

}  // namespace tristate
