/*
 * Gives map tests a level map they can open, replace and step by hand. Setup parses the layout and
 * publishes it through Options before a test stores progress and opens a map. Progress has to be
 * stored first, since a test reads the result off the map it opens next. Opening again replaces
 * the previous map, while level clicks keep collecting in one list for the whole test. Teardown
 * closes the map before the static state and the stores it works with are reset.
 */
#pragma once
// A level map built from a small layout document over a fresh store folder:
// a 1024 x 640 view port (scale 640 / 720), no asset pack (pictures are empty
// placeholders), the tweening library stepped by hand.
#include <memory>
#include <string>

#include "../../models/ModelsFixture.h"
#include "Main.h"
#include "UIControls/menu/LevelItem.h"
#include "UIControls/menu/Menu.h"
#include "engine/tween/TweenManager.h"
#include "models/ConfigModel.h"
#include "models/ProgressModel.h"
#include "svgUtil/svgParser/SVGFormat.h"

namespace tristate::testing {

// Two backgrounds 1280 wide (the map is 2560 design units wide), the professor,
// levels 1 to 6 along a line 200 apart, a secret flower, two science pictures and
// three locks (no atom count, -1, 7).
inline const char* kMapLayout = R"(<svg xmlns:inkscape="i" xmlns:sodipodi="s" width="2560" height="720">
  <g inkscape:label="BG">
    <image sodipodi:absref="C:\m\BgMenu1.png" x="0" y="0" width="1280" height="720"/>
    <image sodipodi:absref="C:\m\BgMenu2.png" x="1280" y="0" width="1280" height="720"/>
  </g>
  <g inkscape:label="Buttons">
    <image sodipodi:absref="C:\m\screen_professor.png" x="40" y="300" width="100" height="100"/>
    <image sodipodi:absref="C:\m\scroller_handle2_on.png" x="136" y="336" width="128" height="128"><desc>{"lvl": "1"}</desc></image>
    <image sodipodi:absref="C:\m\scroller_handle2_on.png" x="336" y="236" width="128" height="128"><desc>{"lvl": "2"}</desc></image>
    <image sodipodi:absref="C:\m\scroller_handle2_on.png" x="536" y="336" width="128" height="128"><desc>{"lvl": "3"}</desc></image>
    <image sodipodi:absref="C:\m\scroller_handle2_on.png" x="736" y="436" width="128" height="128"><desc>{"lvl": "4"}</desc></image>
    <image sodipodi:absref="C:\m\scroller_handle2_on.png" x="1936" y="336" width="128" height="128"><desc>{"lvl": "5"}</desc></image>
    <image sodipodi:absref="C:\m\scroller_handle2_on.png" x="2136" y="336" width="128" height="128"><desc>{"lvl": 6}</desc></image>
    <image sodipodi:absref="C:\m\button_flower_1_on.png" x="900" y="100" width="128" height="128"><desc>{"lvl": "101"}</desc></image>
    <image sodipodi:absref="C:\m\button_sience.png" x="1000" y="500" width="128" height="128"/>
    <image sodipodi:absref="C:\m\button_sience2.png" x="1200" y="500" width="128" height="128"/>
    <image sodipodi:absref="C:\m\button_lock.png" x="1400" y="100" width="128" height="128"/>
    <image sodipodi:absref="C:\m\button_lock.png" x="1600" y="100" width="128" height="128"><desc>{"atoms": -1}</desc></image>
    <image sodipodi:absref="C:\m\button_lock.png" x="1800" y="100" width="128" height="128"><desc>{"atoms": "7"}</desc></image>
    <rect x="0" y="0" width="10" height="10"/>
  </g>
</svg>)";

class MapFixture : public ModelsFixture {
protected:
    void SetUp() override {
        ModelsFixture::SetUp();
        Main::setDeviceViewPort(1024, 640);
        // Height decides the scale: a level centred at y 300 in the layout lands at 300 * 640 /
        // 720, about 266.7. The 2560 wide map becomes about 2276, wider than the view.
        Main::setViewPort(Main::SMART_HEIGHT, 1024, 640);
        Menu::MAX_LVL_COUNT = 80;
        layout_ = SVGFormat::fromText(kMapLayout).format;
        // A failure here returns from this function only, so a derived SetUp still runs on after
        // calling it.
        ASSERT_TRUE(layout_);
        // A raw pointer: layout_ keeps ownership and must outlive each map.
        Options::svgMenu = layout_.get();
    }
    void TearDown() override {
        closeMap();
        Menu::resetStatics();
        Main::resetStatics();
        engine::tween::TweenManager::resetStatics();
        ModelsFixture::TearDown();
    }
    void setProgress(const std::string& furthest, const std::string& position = "") {
        Options::progressModel->saveCurrentLevel(furthest);
        // An empty position skips this save, so a test can move the frontier alone.
        if (!position.empty()) Options::progressModel->saveCurrentPosition(position);
    }
    Menu& openMap() {
        closeMap();
        map_ = std::make_shared<Menu>();
        // Registered before open() so that a click raised while opening is recorded too. A payload
        // other than a string is ignored.
        map_->addEventListener(Menu::CLICK_LEVEL, [this](engine::display::Event& e) {
            if (const auto* id = std::any_cast<std::string>(&e.data())) clicked_.push_back(*id);
        });
        map_->open();
        return *map_;
    }
    void closeMap() {
        // A map may already have been disposed during the test, or never opened.
        if (map_ && !map_->isDisposed()) map_->dispose();
        map_.reset();
    }
    // Steps the tweening library by whole frames of 1/30 s.
    void advance(double seconds) {
        // The small tolerance absorbs rounding in the summed t, so 1.2 s gives 36 frames, not 37.
        // A part frame rounds up: 0.05 s runs two.
        for (double t = 0; t < seconds - 1e-9; t += 1.0 / 30) engine::tween::TweenManager::shared().advance(1.0 / 30);
    }
    // Needs an open map that has this id; the reference is stale after the next openMap().
    LevelItem& item(const std::string& id) { return *map_->levelItem(id); }

    std::unique_ptr<SVGFormat> layout_;
    std::shared_ptr<Menu> map_;
    std::vector<std::string> clicked_;
};

}  // namespace tristate::testing
