#pragma once
// One cross-promotion banner: its picture (atlas "CrossPromoMenu"), the frame
// over it and a play button that opens the record's link for the device's
// platform: "ios" on iOS, "android" on Android, each falling back to the other;
// nothing on any other platform or when the record has neither.
#include <string>

#include "engine/display/Button.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/formats/Value.h"

namespace tristate {

class InternalBanner : public engine::display::Sprite {
public:
    static constexpr float WIDTH = 793;

    explicit InternalBanner(engine::formats::Value record);
    // The link the play button opens here ("" for none).
    std::string linkForPlatform() const;
    void onPlay();
    engine::display::Button* playButton() const { return play_.get(); }
    void dispose() override;

private:
    engine::formats::Value record_;
    engine::display::ButtonPtr play_;
};

}  // namespace tristate
