#pragma once
// The level map (stand-in): shows its name; raises "clickLevel" (level id),
// "clickScience" (science item name) and "clickVideo". One map at a time: a
// second one throws, and the navigation refuses it. A level asked for through
// openLevelID raises "clickLevel" 1.1 s after the build.
#include <memory>
#include <stdexcept>
#include <string>

#include "Options.h"
#include "UIControls/menu/MenuStatics.h"
#include "engine/display/Framework.h"
#include "page/StandInScreen.h"
#include "storage/AssetsStorage.h"

namespace tristate {

class Menu : public StandInScreen, public MenuStatics {
public:
    Menu() : StandInScreen("Menu") {
        if (live_) throw std::logic_error("Menu уже есть!");
        live_ = true;
        inst = this;
        Options::isResetLevels = false;  // the map ends a cache-rebuild run
    }
    ~Menu() override {
        live_ = false;
        if (inst == this) inst = nullptr;
    }
    void open() { StandInScreen::open(&AssetsStorage::initMenuAsset, &AssetsStorage::disposeMenuAsset); }

    bool isHeroMove = true;
    bool canGotToLevel = false;

    // The windows opened over the map go with it.
    void dispose() override {
        if (levelCall_) {
            if (auto* framework = engine::display::Framework::current()) framework->juggler().remove(levelCall_.get());
            levelCall_.reset();
        }
        removeStartWindow();
        removeNoLevelWindow();
        StandInScreen::dispose();
    }

protected:
    // A level another screen asked for opens as a tap on it would: "clickLevel" once
    // the (absent) droplet would have landed there, 1.1 s after the build.
    void onBuilt() override {
        if (!openLevelID) return;
        const std::string level = *openLevelID;
        openLevelID.reset();
        auto* framework = engine::display::Framework::current();
        if (!framework) return;
        std::weak_ptr<engine::display::DisplayObject> weak = weak_from_this();
        levelCall_ = framework->juggler().delayCall(
            [weak, level] {
                if (auto self = weak.lock(); self && !self->isDisposed()) self->dispatchEventWith(CLICK_LEVEL, false, level);
            },
            1.1);
    }

private:
    inline static bool live_ = false;
    std::shared_ptr<engine::display::DelayedCall> levelCall_;
};

}  // namespace tristate
