#pragma once
// Which level button the map's droplet walks to, and whether the level opens on landing.
#include <string>

namespace tristate {

struct HeroMoveParam {
    std::string levelID;
    bool withCurrentLevel = false;

    HeroMoveParam() = default;
    explicit HeroMoveParam(std::string level, bool withCurrent = false) { parseParam(std::move(level), withCurrent); }

    static HeroMoveParam getNew(std::string level, bool withCurrent = false) {
        return HeroMoveParam(std::move(level), withCurrent);
    }
    void parseParam(std::string level, bool withCurrent) {
        levelID = std::move(level);
        withCurrentLevel = withCurrent;
    }
};

}  // namespace tristate
