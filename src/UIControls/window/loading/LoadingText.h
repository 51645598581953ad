#pragma once
// The loading overlay's caption plate: the picture "description_holder" of the
// atlas "LoadingScreen" at scale 1. The text given to the constructor is kept
// but never shown; the plate has no text field.
#include <functional>
#include <memory>
#include <string>

#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Quad.h"
#include "engine/display/Texture.h"

namespace tristate {

// Finds a texture by its name and its atlas's name (the asset store's lookup);
// null when it is not loaded.
using TextureLookup = std::function<engine::display::TexturePtr(const std::string& texture, const std::string& atlas)>;

// The atlas of every loading-overlay picture.
inline constexpr const char* kLoadingScreenAtlas = "LoadingScreen";

// An image of a loading-overlay picture. A missing texture is logged and
// replaced by a transparent square, so the overlay still blocks and counts.
engine::display::ImagePtr makeLoadingPicture(const TextureLookup& textures, const std::string& name);

class LoadingText : public engine::display::Sprite {
public:
    static constexpr const char* HOLDER = "description_holder";

    LoadingText(std::string text, const TextureLookup& textures);

    const std::string& text() const { return text_; }
    const engine::display::ImagePtr& holder() const { return holder_; }

private:
    std::string text_;
    engine::display::ImagePtr holder_;
};

}  // namespace tristate
