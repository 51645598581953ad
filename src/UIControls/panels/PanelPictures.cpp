/*
 * Looks up an atlas region and wraps it in an image ready to be placed by its centre.
 */
#include "UIControls/panels/PanelPictures.h"

#include <string>

#include "engine/display/Quad.h"
#include "engine/runtime/Log.h"
#include "storage/AssetsStorage.h"

namespace tristate {

std::shared_ptr<engine::display::Image> PanelPictures::centred(std::string_view region, std::string_view atlas) {
    auto texture = AssetsStorage::getTextureFromAtlasOfManager(region, atlas);
    if (!texture)
        engine::logLine("[TopPanel] no picture \"" + std::string(region) + "\" in the atlas \"" + std::string(atlas) + "\"");
    auto image = std::make_shared<engine::display::Image>(texture);
    // Half of the image's size: 64 by 40 gives the pivot (32, 20), so setting a position places
    // the middle.
    image->setPivot(image->width() / 2, image->height() / 2);
    image->setTouchable(false);
    return image;
}

}  // namespace tristate
