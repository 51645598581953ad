#pragma once
// Base of everything read from a level document. Reading is a second phase
// after construction (parseSVG), so every subclass's hooks take part in it.
#include <optional>
#include <string>
#include <string_view>

#include "engine/formats/Value.h"
#include <pugixml.hpp>

#include "svgUtil/svgParser/Matrix.h"

namespace tristate {

class SVGBaseClass {
public:
    explicit SVGBaseClass(std::string shortClassName);
    virtual ~SVGBaseClass() = default;
    SVGBaseClass(const SVGBaseClass&) = delete;
    SVGBaseClass& operator=(const SVGBaseClass&) = delete;

    std::string id;
    // The element's own transform; the identity once read without a transform attribute.
    std::optional<Matrix> transform;
    // The transform of the layer that holds the element (not owned), or none.
    const Matrix* parentTransform = nullptr;
    std::string shortClassName;

    // The element's own transform followed by its layer's.
    const Matrix& allTransform() const { return allTransform_; }

    // Reads one element: attributes, then children, then the transforms.
    virtual void parseSVG(const pugi::xml_node& node, const Matrix* parentTransform = nullptr);
    virtual void updateAllTransform();
    virtual void dispose();

    // The local name of an element or attribute: its name without a namespace prefix.
    static std::string_view localName(const char* qualifiedName);
    // The concatenated text and CDATA content of an element.
    static std::string textOf(const pugi::xml_node& node);
    // Parses a JSON text read from the document. Invalid JSON (or JSON nested
    // deeper than the documents ever need) gives none and the reason in error.
    static std::optional<engine::formats::Value> parseJsonText(const std::string& text, std::string& error);
    // A name for log lines: the class and the id when there is one.
    std::string describe() const;

protected:
    virtual void parseAttributes(const pugi::xml_node& node);
    // Offers one attribute by its local name; returns whether it was taken.
    virtual bool setAttribute(std::string_view name, const char* value);
    virtual void parseParam(const pugi::xml_node& node);
    // Offers one child element by its local name; returns whether it was taken.
    virtual bool setParam(std::string_view name, const pugi::xml_node& child);

    // Unset or empty numeric fields accept an attribute.
    static bool unsetNumber(double v);
    static double number(const char* value);

private:
    Matrix allTransform_;
};

}  // namespace tristate
