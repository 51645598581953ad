#pragma once
#include <string>

#include "UIControls/window/result/GameModeTabView.h"
#include "engine/display/Quad.h"

namespace tristate {

// "SmallLightGameMode": the firefly, "Rescue {0} fireflies" with the level's count.
class SmallLightGameModeTabView : public GameModeTabView {
public:
    explicit SmallLightGameModeTabView(bool needShowStarSmallLight = false, const LevelRef& levelID = {}, int prevCupType = 0);
    // The count the title names: the configured one; for a firefly level configured
    // without a usable one (negative), the fireflies the level places, which is what the
    // level itself then plays to. A level without a firefly section keeps -1 (its tab hides).
    static int titleCount(const LevelRef& levelID);
    void dispose() override;
    engine::display::Image* image() const { return image_.get(); }
    engine::display::DisplayObject* goalPicture() const override { return image_.get(); }

private:
    engine::display::ImagePtr image_;
};

}  // namespace tristate
