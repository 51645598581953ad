#pragma once
// The level map: a landscape several screens wide, built from the layout
// document "assets/mainMenu/Menu.svg" (layers "Buttons" and "BG"), on which stand
// one button per level and the special items; the player drags it sideways.
// Over it lie the fixed controls: the home button (title screen), the puzzle
// button (gallery) and, on desktop builds, the refresh button of the
// cache-rebuild run.
//
// The map's droplet stands on the stored map position. A tap on an open level
// makes it jump there; on landing the map stores the position and raises
// "clickLevel", on which the root opens that level's start window. While the
// map builds it may jump by itself: to a level another screen asked for
// (openLevelID, opened on landing) or onto a newly reached furthest level.
//
// Layers, bottom to top: _containerContainer (holding the backgrounds and the
// coming-soon panel), the button pictures, the item bodies, the droplet; the
// four upper ones share the scroll x. One map at a time: a second throws.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/Button.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/tween/PropertyTarget.h"
#include "engine/tween/TweenManager.h"
#include "events/EventCallback.h"
#include "UIControls/menu/MenuStatics.h"

namespace engine::audio {
class SoundInstance;
}

namespace tristate {

class HeroInMenu;
class LevelItem;
class LevelBlockerItem;
class PuzzleButton;
class ComingSoon;
class StarsPanel;
class SVGFormat;

// A jump decided while the map builds.
struct HeroMoveParam {
    std::string levelID;
    bool withCurrentLevel = false;
    static HeroMoveParam getNew(std::string levelID, bool withCurrentLevel = false) {
        return {std::move(levelID), withCurrentLevel};
    }
};

class Menu : public engine::display::Sprite, public MenuStatics {
public:
    // The negated x of the scrolling layers; unset before the first map of the run.
    inline static std::optional<double> _nowStartPosX;
    inline static double maxBgWidth = 0;

    Menu();
    ~Menu() override;
    // Second phase: waits on the root's load counter for the map's group, then builds.
    void open();
    bool built() const { return _built; }
    void dispose() override;

    // ---- scrolling ----
    // Clamps a layer x into [Main.width - maxBgWidth, 0].
    static double normalizePosX(double x);
    void updateContainersForValue(double value);
    double scrollX() const;
    // The drag handler (the map's "touch").
    void onTouch(engine::display::Event& event);

    // ---- droplet and navigation ----
    bool isHeroMove() const { return _isHeroMove; }
    void setIsHeroMove(bool v) { _isHeroMove = v; }
    bool canGotToLevel() const { return _canGoToLevel; }
    void setCanGotToLevel(bool v) { _canGoToLevel = v; }
    void updateNowStartPosX();
    void addListenerToLevelItem(LevelItem* levelItem);
    void levelItemUnlock(const std::string& levelID, bool needToGo = false, bool withCurrentLevel = false);
    void updateHeroMoveParam();
    // The level tap (the open level buttons' handler).
    void onLevelButton(LevelItem& item);
    // The jump; false when refused.
    bool goToLevel(const std::string& levelID, double toX, double toY, bool withCurrentLevel);

    // ---- what tests and the trace look at ----
    struct Place {
        double x = 0, y = 0;
        std::shared_ptr<LevelItem> item;
    };
    const std::map<std::string, Place>& levelItemDic() const { return _levelItemDic; }
    const std::vector<std::shared_ptr<LevelItem>>& levelItems() const { return _levelItems; }
    LevelItem* levelItem(const std::string& id) const;
    HeroInMenu* hero() const { return _heroInMenu.get(); }
    const std::string& lastLvlName() const { return lastLvlName_; }
    const std::optional<HeroMoveParam>& heroMoveParam() const { return _heroMoveParam; }
    engine::display::Button* homeButton() const { return _globalMenuButton.get(); }
    engine::display::Button* resetCasheButton() const { return _resetCasheButton.get(); }
    PuzzleButton* puzzleButton() const { return _puzzleButton.get(); }
    ComingSoon* comingSoon() const { return _comingSoon.get(); }
    engine::display::Sprite* bgImageContainer() const { return _bgImageContainer.get(); }
    engine::display::Sprite* buttonBgContainer() const { return _buttonBgContainer.get(); }
    engine::display::Sprite* buttonContainer() const { return _buttonContainer.get(); }
    engine::display::Sprite* heroContainer() const { return _heroContainer.get(); }
    const std::vector<std::shared_ptr<LevelBlockerItem>>& blockerItems() const { return _blockerItems; }

    // The map statics, the scroll position and the parsed layout (which survives every map).
    static void resetStatics();

private:
    enum ItemKind {
        VIDEO_BUTTON = 0,
        NORMAL_BUTTON = 1,
        SCIENCE_BUTTON = 2,
        LOCK_BUTTON = 3,
        SECRET_BUTTON = 4,
        BLOCKER_BUTTON = 5
    };

    void build();
    void readButtons(const SVGFormat& layout);
    void readBackgrounds(const SVGFormat& layout);
    void buildFixedControls();
    void onScienceButton(LevelItem& item);
    void onVideoButton(LevelItem& item);
    void onResetCasheButton();
    void startMemoryHint();
    void endDrag(double globalX);
    // Droplet.
    void initHeroInMenu();
    void setToLevel(const std::string& id);
    void doAnimLevelItem(const std::string& id);
    void removeAnimLastLevelItem();
    void updateHeroPosition();
    void completeHeroMove(const std::string& levelID, bool withCurrentLevel);
    void place(const std::shared_ptr<LevelItem>& item, double x, double y, float scale, float buttonScale);

    std::shared_ptr<engine::display::Sprite> _containerContainer, _bgImageContainer, _buttonBgContainer, _buttonContainer,
        _heroContainer;
    std::map<std::string, Place> _levelItemDic;
    std::vector<std::shared_ptr<LevelItem>> _levelItems, _otherItems;
    struct BgEntry {
        std::string name;
        double x = 0, width = 0;
    };
    std::vector<BgEntry> _bgImageParamArr;
    std::vector<std::shared_ptr<LevelBlockerItem>> _blockerItems;
    double needButtonsScale = 0.5;
    double _startPosX = -1, _deltaPosX = 0;
    std::shared_ptr<engine::audio::SoundInstance> _bgSound;
    std::shared_ptr<engine::display::DisplayObject> _panelBg;
    std::shared_ptr<engine::display::Button> _globalMenuButton, _resetCasheButton;
    std::shared_ptr<PuzzleButton> _puzzleButton;
    std::shared_ptr<StarsPanel> _starsPanel;
    std::shared_ptr<ComingSoon> _comingSoon;

    std::shared_ptr<HeroInMenu> _heroInMenu;
    bool _isHeroMove = false, _canGoToLevel = true;
    std::optional<HeroMoveParam> _heroMoveParam;
    engine::tween::Record _positionObj, _updateDelayObj;
    engine::tween::TweenHandle _positionTween, _jumpTimer;
    std::string lastLvlName_;
    double lastLevelItemScale = 1, lastLevelItemButtonScale = 1;

    EventCallback _onLoaded;
    bool _built = false, _disposed = false;
};

}  // namespace tristate
