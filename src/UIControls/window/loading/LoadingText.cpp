/*
 * Makes the caption plate of the loading overlay, with a picture helper that gives an image even
 * when the lookup fails.
 */
#include "UIControls/window/loading/LoadingText.h"

#include "engine/runtime/Log.h"

namespace tristate {

engine::display::ImagePtr makeLoadingPicture(const TextureLookup& textures, const std::string& name) {
    // An empty lookup function would throw when called, so it is treated like a texture that was
    // not found. Unlike WindowArt::texture, this logs on every miss.
    engine::display::TexturePtr texture = textures ? textures(name, kLoadingScreenAtlas) : nullptr;
    if (!texture) {
        engine::logLine("[LoadingScreen] texture '" + name + "' of the atlas '" + kLoadingScreenAtlas +
                        "' is missing; a transparent placeholder is used");
        texture = engine::display::Texture::fromColor(64, 64, 0x00000000);
    }
    auto image = std::make_shared<engine::display::Image>(std::move(texture));
    image->setAlpha(1);
    return image;
}

LoadingText::LoadingText(std::string text, const TextureLookup& textures)
    : text_(std::move(text)), holder_(makeLoadingPicture(textures, HOLDER)) {
    holder_->setScale(1);
    addChild(holder_);
}

}  // namespace tristate
