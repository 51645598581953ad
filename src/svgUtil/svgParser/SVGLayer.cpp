/*
 * Reads a layer in two passes. The base parseSVG takes the attributes and lets setParam queue the
 * drawable children, and the loop after it builds one graphic per queued child, in document order.
 * Each graphic is charged to the shared budget, which stops the loop once it is exceeded.
 */
#include "svgUtil/svgParser/SVGLayer.h"

#include "engine/runtime/Log.h"
#include "svgUtil/svgParser/graphic/SVGCircle.h"
#include "svgUtil/svgParser/graphic/SVGEllipse.h"
#include "svgUtil/svgParser/graphic/SVGImage.h"
#include "svgUtil/svgParser/graphic/SVGPath.h"
#include "svgUtil/svgParser/graphic/SVGRect.h"

namespace tristate {

void SVGLayer::parseSVG(const pugi::xml_node& node, const Matrix* parent) {
    SVGBaseClass::parseSVG(node, parent);
    // Attributes are all read before any child, so the layer's transform is
    // final here; its elements keep a pointer to it.
    for (const pugi::xml_node& child : pending_) {
        // This child is one too many: with a budget of 50000 elements, the 50001st sets the flag
        // and is not built.
        if (budget && budget->elements == 0) budget->elementsOver = true;
        if (budget && budget->exceeded()) break;
        const std::string_view n = localName(child.name());
        std::unique_ptr<SVGGraphic> g;
        if (n == "path") g = std::make_unique<SVGPath>();
        else if (n == "image") g = std::make_unique<SVGImage>();
        else if (n == "rect") g = std::make_unique<SVGRect>();
        else if (n == "circle") g = std::make_unique<SVGCircle>();
        else g = std::make_unique<SVGEllipse>();
        if (budget) g->commandLimit = budget->commands;
        g->parseSVG(child, &*transform);
        if (budget) {
            --budget->elements;
            // Comparing first keeps the unsigned subtraction from wrapping: with 10 left, a path
            // of 11 commands sets the flag and the 10 stays.
            if (g->commands.size() > budget->commands) budget->commandsOver = true;
            else budget->commands -= g->commands.size();
        }
        paths.push_back(std::move(g));
    }
    pending_.clear();
    // Every layer read writes its label as a line of its own, an empty one too.
    engine::logLine(label);
}

bool SVGLayer::setAttribute(std::string_view n, const char* value) {
    if (n == "label") {
        if (!label.empty()) return false;
        label = value;
        return true;
    }
    return SVGBaseClass::setAttribute(n, value);
}

bool SVGLayer::setParam(std::string_view n, const pugi::xml_node& child) {
    if (n == "path" || n == "image" || n == "rect" || n == "circle" || n == "ellipse") {
        pending_.push_back(child);
        return true;
    }
    return false;
}

void SVGLayer::dispose() {
    // Elements go before the base clears the transform they point to.
    for (auto it = paths.rbegin(); it != paths.rend(); ++it) (*it)->dispose();
    paths.clear();
    SVGBaseClass::dispose();
}

}  // namespace tristate
