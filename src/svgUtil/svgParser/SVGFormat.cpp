/*
 * Turns the text of a level document into a tree of layers and settings. fromText checks the size,
 * parses the XML and passes the root to fromRoot, whose parseSVG call comes back here through
 * setAttribute and setParam. The layers all draw on the one budget_; once that is exceeded, the
 * remaining groups are skipped and fromRoot drops the layers already read.
 */
#include "svgUtil/svgParser/SVGFormat.h"

#include "engine/runtime/Log.h"

namespace tristate {

std::unique_ptr<SVGFormat> SVGFormat::fromRoot(const pugi::xml_node& root) {
    auto f = std::make_unique<SVGFormat>();
    f->parseSVG(root, nullptr);
    if (f->budget_.exceeded()) {
        f->refusal = f->budget_.elementsOver ? "more than " + std::to_string(kMaxElements) + " elements"
                                             : "more than " + std::to_string(kMaxPathCommands) + " path commands";
        engine::logLine("[SVGFormat] The level document holds " + f->refusal + "; it is refused");
        for (auto& layer : f->layers) layer->dispose();
        f->layers.clear();
    }
    return f;
}

SVGReadResult SVGFormat::fromText(std::string_view text) {
    SVGReadResult out;
    // Checked before parsing, so an oversized text costs no XML tree.
    if (text.size() > kMaxDocumentBytes) {
        out.error = "larger than " + std::to_string(kMaxDocumentBytes) + " bytes";
        engine::logLine("[SVGFormat] Cannot read the level document: " + out.error);
        return out;
    }
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size(), pugi::parse_default);
    if (!parsed) {
        out.error = std::string("not an XML document: ") + parsed.description() + " at offset " + std::to_string(parsed.offset);
    } else if (localName(doc.document_element().name()) != "svg") {
        out.error = "the document has no root svg element";
    }
    if (!out.error.empty()) {
        engine::logLine("[SVGFormat] Cannot read the level document: " + out.error);
        return out;
    }
    out.format = fromRoot(doc.document_element());
    // fromRoot returns an object even for a refused document; here it becomes a plain failure, so
    // ok() is false.
    if (!out.format->refusal.empty()) {
        out.error = "it holds " + out.format->refusal;
        out.format.reset();
    }
    return out;
}

bool SVGFormat::setAttribute(std::string_view n, const char* value) {
    if (n == "version") {
        if (!version.empty()) return false;
        version = value;
        return true;
    }
    if (n == "width" || n == "height") {
        double& field = n == "width" ? width : height;
        // The first usable value wins: with a width of 0 and then a prefixed width of 50, the
        // field ends as 50.
        if (!unsetNumber(field)) return false;
        field = number(value);
        return true;
    }
    return SVGBaseClass::setAttribute(n, value);
}

bool SVGFormat::setParam(std::string_view n, const pugi::xml_node& child) {
    if (n == "g") {
        if (budget_.exceeded()) return true;  // the document is refused: nothing more is read
        auto layer = std::make_unique<SVGLayer>();
        // The pointer stays valid as long as the layer is owned here, since budget_ is a member of
        // the same format.
        layer->budget = &budget_;
        layer->parseSVG(child, nullptr);
        layers.push_back(std::move(layer));
        return true;
    }
    if (n == "metadata") {
        // The settings sit in a `description` child of the metadata's first
        // child element's first child element.
        auto m = std::make_unique<SVGMetadata>();
        const pugi::xml_node inner = child.find_child([](const pugi::xml_node& c) { return c.type() == pugi::node_element; });
        const pugi::xml_node target =
            inner ? inner.find_child([](const pugi::xml_node& c) { return c.type() == pugi::node_element; }) : pugi::xml_node();
        // Without that inner element the metadata is still created, with no description. A later
        // metadata element replaces an earlier one.
        if (target) m->parseSVG(target, nullptr);
        metadata = std::move(m);
        return true;
    }
    return false;
}

SVGLayer* SVGFormat::getLayerByName(std::string_view label) const {
    for (auto it = layers.rbegin(); it != layers.rend(); ++it)
        if ((*it)->label == label) return it->get();
    return nullptr;
}

// The metadata goes first, then the layers from last to first; version, width and height keep
// their values.
void SVGFormat::dispose() {
    if (metadata) metadata->dispose();
    metadata.reset();
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) (*it)->dispose();
    layers.clear();
    SVGBaseClass::dispose();
}

}  // namespace tristate
