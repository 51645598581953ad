/*
 * Draws the elements of one named SVG layer into a shape and, when asked, records the same
 * outlines as grey raster paths. The constructor runs svgParse once and then listens for
 * "context3DCreate", which runs it again for the shape alone. svgParse clears the old drawing and
 * sends each element to drawElement, which walks the commands with a pen kept in layer
 * coordinates. fillOpen_ is shared by drawElement and endFill, so that a fill is ended only when
 * one was begun. dispose takes the listener away and releases the drawing.
 */
#include "svgUtil/svgToPath/SVGGraphicsLayer.h"

#include <cstring>

#include "engine/display/Framework.h"
#include "engine/runtime/Log.h"
#include "svgUtil/svgParser/SVGFormat.h"
#include "svgUtil/svgParser/SVGLayer.h"
#include "svgUtil/svgParser/command/SVGPathCommand.h"
#include "svgUtil/svgParser/graphic/SVGGraphic.h"

namespace tristate {

void RasterSprite::drawInto(engine::display::Bitmap& bitmap, float dx, float dy) const {
    for (const auto& path : fills_) bitmap.fillPath(path, kGrey, dx, dy);
}

namespace {
bool desktopPlatform() {
    const char* p = engine::display::Framework::platform();
    // A null platform name counts as not a desktop.
    return p && (!std::strcmp(p, "WIN") || !std::strcmp(p, "MAC") || !std::strcmp(p, "LNX"));
}
}  // namespace

SVGGraphicsLayer::SVGGraphicsLayer(const SVGFormat* document, TextureSource textures, std::string label, std::string fillTexture,
                                   std::string strokeTexture, double strokeWidth, Raster raster)
    : document_(document),
      textures_(std::move(textures)),
      label_(std::move(label)),
      fillTexture_(std::move(fillTexture)),
      strokeTexture_(std::move(strokeTexture)),
      strokeWidth_(strokeWidth),
      shape_(std::make_shared<engine::display::Shape>()) {
    const bool withSprite = raster == Raster::On || (raster == Raster::Auto && desktopPlatform());
    svgParse(withSprite);
    // Without a current framework no listener is added, and framework_ stays null so that dispose
    // has nothing to remove.
    if (auto* framework = engine::display::Framework::current()) {
        framework_ = framework;
        contextListener_ = framework->addEventListener("context3DCreate", [this](engine::display::Event&) {
            // The redraw passes false, so the outlines recorded by the first drawing stay as they
            // are. The lambda holds a plain this, which is why dispose must remove it before the
            // layer goes away.
            if (!disposed_) svgParse(false);
        });
    }
}

SVGGraphicsLayer::~SVGGraphicsLayer() { dispose(); }

void SVGGraphicsLayer::svgParse(bool withSprite) {
    const SVGLayer* layer = document_ ? document_->getLayerByName(label_) : nullptr;
    // A missing or empty layer returns before anything is cleared, and isFull_ keeps its value.
    if (!layer || layer->paths.empty()) return;
    initStart();
    shape_->clear();
    if (withSprite) sprite_.clear();
    // The materials of the previous drawing are no longer used by the cleared shape.
    materials_.clear();
    polygons_ = 0;
    for (const auto& element : layer->paths) {
        // Only the translation of the full transform is handed on to drawElement.
        const Matrix& m = element->allTransform();
        drawElement(*element, m.tx, m.ty, withSprite);
    }
    // Closes the fill that the last outline left open, since drawElement ends a fill only when
    // another outline follows in the same element.
    endFill(withSprite);
}

void SVGGraphicsLayer::endFill(bool /*withSprite*/) {
    // The raster keeps one path per outline, so it needs no end of its own.
    if (!fillOpen_) return;
    fillOpen_ = false;
    shape_->endFill();
}

void SVGGraphicsLayer::drawElement(const SVGGraphic& element, double tx, double ty, bool withSprite) {
    // One material serves all outlines of the element. If its texture is null, no fill is begun on
    // the shape, but the outlines are still counted and recorded.
    auto material = std::make_shared<FillMaterial>();
    if (!fillTexture_.empty()) {
        material->texture = textures_ ? textures_(fillTexture_) : nullptr;
        if (!material->texture) {
            textureMissing_ = true;
            engine::logLine("SVGGraphicsLayer: no texture " + fillTexture_ + " for " + label_);
        }
    }
    materials_.push_back(material);
    engine::display::TexturePtr strokeTexture;
    if (!strokeTexture_.empty() && textures_) strokeTexture = textures_(strokeTexture_);

    // The pen starts at (0, 0) for each element and afterwards holds positions with the
    // translation already added. firstX and firstY keep the element's opening move, while
    // subStartX and subStartY follow the current outline.
    double penX = 0, penY = 0;
    bool firstShapeCommand = true;
    bool firstIsMove = false;
    double firstX = 0, firstY = 0;
    double subStartX = 0, subStartY = 0;
    bool first = true;
    engine::display::VectorPath* raster = nullptr;
    auto lineTo = [&](double x, double y) {
        shape_->lineTo(float(x), float(y));
        if (raster) raster->lineTo(float(x), float(y));
        penX = x, penY = y;
    };
    for (const auto& command : element.commands) {
        const std::string& type = command->type;
        const bool rel = !command->absolute;
        const char letter = type.size() == 1 ? type[0] : '\0';
        const bool isObject = type == "rect" || type == "circle" || type == "ellipse";
        const auto* move = dynamic_cast<const SVGMoveToCommand*>(command.get());
        // Relative commands add the pen, absolute ones the translation. With tx = 100, "M 10 0"
        // puts the pen at x = 110, and then both "l 5 0" and "L 15 0" reach 115. Adding tx to the
        // relative one as well would count it twice.
        const double ox = rel ? penX : tx, oy = rel ? penY : ty;
        if (letter == 'M' || letter == 'm' || isObject) {
            // Ends the previous outline's fill first, so that each outline of the element is
            // filled as a polygon of its own.
            if (!firstShapeCommand) endFill(withSprite);
            firstShapeCommand = false;
            raster = nullptr;
            // The grey raster outline (the floor's physics source) follows the layer's fill
            // texture name, never whether that texture loaded: the terrain must not depend
            // on the art.
            if (!fillTexture_.empty()) {
                if (material->texture) {
                    shape_->beginTextureFill(material->texture, material->tint);
                    fillOpen_ = true;
                }
                if (!isObject) ++polygons_;
                if (withSprite && !isObject) {
                    sprite_.fills_.emplace_back();
                    // A later emplace_back may move the vector's items and leave this pointer
                    // dangling. It is safe to use because items are added only here, and the
                    // pointer is reset and taken anew at each move.
                    raster = &sprite_.fills_.back();
                }
            }
            if (strokeTexture && strokeWidth_ > 0) shape_->lineTexture(float(strokeWidth_), strokeTexture);
            else shape_->lineStyle(0);
        }
        // The cases below read through move, so a command that is not derived from
        // SVGMoveToCommand must stop here, except the close, which has no coordinates to read.
        // Clearing first makes a later move count as a following one.
        if (!move && letter != 'Z' && letter != 'z') {
            first = false;
            continue;
        }
        switch (letter) {
            case 'M':
            case 'm': {
                double x = move->x + ox, y = move->y + oy;
                // The pen is still at (0, 0) for an opening relative move, so the translation has
                // to be added here. With tx = 100, "m 10 0" starts at 110, the same as "M 10 0".
                if (rel && first) x += tx, y += ty;
                if (first) {
                    firstIsMove = true;
                    firstX = move->x + tx;
                    firstY = move->y + ty;
                }
                shape_->moveTo(float(x), float(y));
                if (raster) raster->moveTo(float(x), float(y));
                penX = x, penY = y;
                subStartX = x, subStartY = y;
                break;
            }
            case 'L':
            case 'l': lineTo(move->x + ox, move->y + oy); break;
            case 'H':
            // The axis the command does not name comes from the pen, which already includes the
            // translation.
            case 'h': lineTo(move->x + ox, penY); break;
            case 'V':
            case 'v': lineTo(penX, move->y + oy); break;
            case 'C':
            case 'c': {
                // The cast relies on the type letter, so a command typed C or c must really be an
                // SVGCurveToCubicCommand.
                const auto* c = static_cast<const SVGCurveToCubicCommand*>(command.get());
                const float c1x = float(c->x1 + ox), c1y = float(c->y1 + oy), c2x = float(c->x2 + ox), c2y = float(c->y2 + oy),
                            ex = float(c->x + ox), ey = float(c->y + oy);
                shape_->cubicCurveTo(c1x, c1y, c2x, c2y, ex, ey);
                if (raster) raster->cubicCurveTo(c1x, c1y, c2x, c2y, ex, ey);
                // The pen takes the end point as rounded to float, so a following relative command
                // starts exactly where the drawn curve ends.
                penX = double(ex), penY = double(ey);
                break;
            }
            case 'Z':
            case 'z':
                // The pen goes back to the element's first point. A line onto the
                // outline's own start adds nothing (every outline is closed), but
                // the pen still moves: a relative move after the close starts there.
                if (!firstIsMove) break;
                // The exact comparison works for the opening outline because both points come from
                // the same sum of coordinate and translation.
                if (firstX != subStartX || firstY != subStartY) lineTo(firstX, firstY);
                else penX = firstX, penY = firstY;
                break;
            default: break;
        }
        first = false;
    }
}

void SVGGraphicsLayer::dispose() {
    if (disposed_) return;
    disposed_ = true;
    // The stored pointer is used only while that framework is still the current one, since
    // otherwise it may no longer be valid.
    if (framework_ && engine::display::Framework::current() == framework_)
        framework_->removeEventListener("context3DCreate", contextListener_);
    framework_ = nullptr;
    materials_.clear();
    shape_->removeFromParent(false);
    // The shape is shared through shape(), so dropping this layer's pointer alone might not
    // release it.
    shape_->dispose();
    sprite_.clear();
}

}  // namespace tristate
