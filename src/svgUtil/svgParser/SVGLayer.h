#pragma once
// One layer of a level document: a group directly under the root, named by
// the editor's layer label, holding its drawable elements in document order.
#include <memory>
#include <string>
#include <vector>

#include "svgUtil/svgParser/SVGBaseClass.h"
#include "svgUtil/svgParser/graphic/SVGGraphic.h"

namespace tristate {

class SVGLayer : public SVGBaseClass {
public:
    SVGLayer() : SVGBaseClass("SVGLayer") {}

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
