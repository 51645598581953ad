/*
 * Maps a picture number to its atlas's name.
 */
#include "constants/BgMenuType.h"

#include <cmath>

namespace tristate {

std::string BgMenuType::getTextureAtlasName(int picture) {
    // Picture 6: ceil(1.5) is 2, so first is 5.
    const int first = (static_cast<int>(std::ceil(picture / 4.0)) - 1) * 4 + 1;
    return "BgMenu" + std::to_string(first) + "_" + std::to_string(first + 3);
}

}  // namespace tristate
