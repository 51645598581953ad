#pragma once
// Pictures of the "Panels" atlas for the top panel and its counters. A region
// missing from the pack gives an empty picture (with a log line), so the
// layout and its rules still run.
#include <memory>
#include <string_view>

namespace engine::display {
class Image;
}

namespace tristate {

struct PanelPictures {
    static constexpr std::string_view ATLAS = "Panels";
    // The region as an untouchable image with its pivot at its centre.
    static std::shared_ptr<engine::display::Image> centred(std::string_view region, std::string_view atlas = ATLAS);
};

}  // namespace tristate
