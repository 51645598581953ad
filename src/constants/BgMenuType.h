#pragma once
// The level map's background pictures "BgMenu1" ... lie four to an atlas.
#include <string>

namespace tristate {

struct BgMenuType {
    // "BgMenu1_4" for pictures 1 to 4, "BgMenu5_8" for 5 to 8, and so on.
    static std::string getTextureAtlasName(int picture);
};

}  // namespace tristate
