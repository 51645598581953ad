/*
 * Prints each command as its type letter followed by its numbers, so that a parsed path can be
 * compared as one string.
 */
#pragma once
// Compact text of a command list for table tests: "M10,20 L30,40 Z".
#include <cctype>
#include <string>

#include "svgUtil/svgParser/command/SVGPathCommand.h"
#include "utils/NumberText.h"

namespace tristate::test {

inline std::string render(const SVGPathCommandList& list) {
    std::string out;
    for (const auto& c : list) {
        if (!out.empty()) out += ' ';
        out += c->type;
        const bool capital = c->type.size() == 1 && std::isupper(static_cast<unsigned char>(c->type[0]));
        // A capital letter should mean absolute and Z should not. A command whose flag disagrees
        // is marked with "!", so the mismatch shows in the text.
        if (c->absolute != (capital && c->type != "Z")) out += '!';
        if (auto* cu = dynamic_cast<const SVGCurveToCubicCommand*>(c.get())) {
            out +=
                numberToText(cu->x1) + "," + numberToText(cu->y1) + "," + numberToText(cu->x2) + "," + numberToText(cu->y2) + ",";
        }
        if (auto* m = dynamic_cast<const SVGMoveToCommand*>(c.get())) out += numberToText(m->x) + "," + numberToText(m->y);
    }
    return out;
}

}  // namespace tristate::test
