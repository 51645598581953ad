#pragma once
// One layer of a level document: a group directly under the root, named by
// the editor's layer label, holding its drawable elements in document order.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "svgUtil/svgParser/SVGBaseClass.h"
#include "svgUtil/svgParser/graphic/SVGGraphic.h"

namespace tristate {

// What a document may still hold while it is read (its elements and path commands);
// once either is used up, no further element or layer is read.
struct SVGReadBudget {
    std::size_t elements = 0, commands = 0;
    bool exceeded() const { return elementsOver || commandsOver; }
    bool elementsOver = false, commandsOver = false;
};

class SVGLayer : public SVGBaseClass {
public:
    SVGLayer() : SVGBaseClass("SVGLayer") {}
    // The document's budget (none: no limit); set before parseSVG.
    SVGReadBudget* budget = nullptr;

    std::string label;
    std::vector<std::unique_ptr<SVGGraphic>> paths;
    std::size_t pathsCount() const { return paths.size(); }

    void parseSVG(const pugi::xml_node& node, const Matrix* parentTransform = nullptr) override;
    void dispose() override;

protected:
    bool setAttribute(std::string_view name, const char* value) override;
    bool setParam(std::string_view name, const pugi::xml_node& child) override;

private:
    // The children are read once the layer's own transform is known, since
    // each element refers to it.
    std::vector<pugi::xml_node> pending_;
};

}  // namespace tristate
