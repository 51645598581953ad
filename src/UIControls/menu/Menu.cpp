/*
 * Shows the level map: a strip of backgrounds and items read from a layout document, scrolled by
 * dragging, with a droplet that jumps to a tapped level. open() loads the assets and leads to
 * build(), which fills the layers and picks a starting jump. A jump runs from goToLevel() over two
 * tweens to completeHeroMove(), which saves the position and may announce the level. _canGoToLevel
 * shuts the taps, and _isHeroMove bars a second jump. The scroll offset _nowStartPosX outlives a
 * single map and is kept positive, while the layers stand at its negative.
 */
#include "UIControls/menu/Menu.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "Options.h"
#include "UIControls/menu/LevelItem.h"
#include "UIControls/menu/MapItems.h"
#include "UIControls/menu/MapPanels.h"
#include "UIControls/window/LoadingScreen.h"
#include "UIControls/window/StartWindow.h"
#include "com/utility/LevelRef.h"
#include "engine/audio/SoundGroup.h"
#include "engine/audio/SoundInstance.h"
#include "engine/display/TouchEvent.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Trace.h"
#include "game/hero/HeroInMenu.h"
#include "managers/BlockerManager.h"
#include "managers/LoadManager.h"
#include "managers/ScreenNavigation.h"
#include "managers/VolumeManager.h"
#include "models/BlockerModel.h"
#include "models/ConfigModel.h"
#include "models/LevelsModel.h"
#include "models/ProgressModel.h"
#include "storage/AssetsStorage.h"
#include "svgUtil/svgParser/SVGFormat.h"
#include "svgUtil/svgParser/graphic/SVGImage.h"
#include "svgUtil/svgToPath/RectModelNew.h"
#include "utils/ScreenMetrics.h"

namespace tristate {

namespace display = engine::display;
using engine::tween::TweenManager;

// The gate manager unlocks the open map's level and drops its pending level through its hooks.
[[maybe_unused]] const bool g_gateMapHooked = [] {
    // The map is looked up when the hook runs, so without an open map nothing happens. The two
    // flags make the droplet jump to the level without announcing it for opening.
    BlockerManager::screens.unlockMapLevel = [](int level) {
        if (Menu::inst) Menu::inst->levelItemUnlock(std::to_string(level), true, false);
    };
    BlockerManager::screens.dropPendingMapLevel = [](int level) {
        // Dropped only if it is the same level; a pending jump to another one stays.
        if (Menu::openLevelID && Menu::openLevelID->number == level) Menu::openLevelID.reset();
    };
    return true;
}();

namespace {

// The parsed layout document, kept for the whole run (Options::svgMenu points at it).
std::unique_ptr<SVGFormat> layout_;

double volumeOf(const char* name) {
    // A failed lookup is logged and answered with 1, so a sound without a setting still plays.
    try {
        return VolumeManager::getVolume(name);
    } catch (const std::exception& e) {
        engine::logLine(std::string("[Menu] ") + e.what());
        return 1;
    }
}

void playClick() {
    if (AssetsStorage::soundsManager)
        AssetsStorage::soundsManager->playFx("Click 1.1", static_cast<float>(volumeOf("Click 1.1")));
}

// The number of a level of the map (1..MAX_LVL_COUNT), or 0.
int levelNumber(const std::string& id) {
    // 0 stands for "no level of the map": the professor's record "0" falls outside the range, and
    // so does a number above the limit.
    const int n = LevelRef::numberOr0(id);
    return n >= 1 && n <= Menu::MAX_LVL_COUNT ? n : 0;
}

int numberOf(const std::string& id) {
    const double n = Options::parseInt(id);
    // n == n is false for NaN alone, so a text that parses to NaN becomes 0 and is not cast to
    // int, which would be undefined.
    return n == n ? static_cast<int>(n) : 0;
}

display::TexturePtr textureOr(const std::string& name, const char* atlas, float w, float h) {
    auto t = AssetsStorage::getTextureFromAtlasOfManager(name, atlas);
    if (!t) engine::logLine("[Menu] no picture \"" + name + "\" in atlas \"" + atlas + "\"");
    return t ? t : display::Texture::fromColor(w, h, 0x00000000);
}

std::string textParam(const engine::formats::Value& params, const char* key) {
    if (!params.is_object() || !params.contains(key)) return {};
    const auto& v = params[key];
    if (v.is_string()) return v.get<std::string>();
    // Numbers are taken as well as text, so 12 and "12" both give "12"; a fraction is cut off,
    // 12.7 to "12".
    if (v.is_number_integer() || v.is_number_unsigned()) return std::to_string(v.get<long long>());
    if (v.is_number_float()) return std::to_string(static_cast<long long>(v.get<double>()));
    return {};
}

// "BgMenu1_4" for 1 to 4, "BgMenu5_8" for 5 to 8.
std::string bgAtlasName(int i) {
    // For 4, ceil(1.0) = 1 gives the first number 1; for 5, ceil(1.25) = 2 gives (2 - 1) * 4 + 1 =
    // 5. The divisor must be 4.0, since an integer division would cut 5 / 4 to 1 before the
    // rounding.
    const int a = (static_cast<int>(std::ceil(i / 4.0)) - 1) * 4 + 1;
    return "BgMenu" + std::to_string(a) + "_" + std::to_string(a + 3);
}

}  // namespace

// ---- statics -----------------------------------------------------------------------

void Menu::resetStatics() {
    // The open map goes first, then the state that maps share, so the next map starts at the left
    // end and parses its layout anew.
    if (inst && !inst->isDisposed()) inst->dispose();
    MenuStatics::resetStatics();
    _nowStartPosX.reset();
    maxBgWidth = 0;
    if (layout_) layout_->dispose();
    layout_.reset();
    // A raw pointer into the document freed above; build() tests it to decide whether to parse.
    Options::svgMenu = nullptr;
}

// ---- life ----------------------------------------------------------------------------

Menu::Menu() {
    // One map at a time: dispose() or the destructor of the old map must have cleared inst before
    // a new one is made.
    if (inst) throw std::logic_error("Menu уже есть!");
    inst = this;
    setName("Menu");
    engine::logLine("[Menu] Init");
    Options::isResetLevels = false;  // the map ends a cache-rebuild run
    const int gates = Options::blockerManager ? Options::blockerManager->count() : 0;
    // One empty slot per gate, filled by gate id in readButtons(); a count below zero is taken as
    // none.
    _blockerItems.assign(static_cast<std::size_t>(std::max(0, gates)), nullptr);
}

Menu::~Menu() {
    // After dispose() a newer map may already have taken inst, and its pointer must stay.
    if (inst == this) inst = nullptr;
}

void Menu::open() {
    engine::trace("screenOpen", {{"screen", "Menu"}});
    // With no load counter to wait for, loading and building run straight through; otherwise
    // build() waits for the counter's completion event.
    auto* counter = ScreenNavigation::startLoadManager.get();
    if (!counter || !counter->dispatcher()) {
        AssetsStorage::initMenuAsset();
        build();
        return;
    }
    // The map may be destroyed while the assets load; the handler then finds nothing to build.
    std::weak_ptr<display::DisplayObject> weak = weak_from_this();
    _onLoaded = EventCallback([weak, counter] {
        if (counter->dispatcher()) counter->dispatcher()->removeEventListeners();
        if (auto self = weak.lock()) static_cast<Menu*>(self.get())->build();
    });
    // Attached before the counter and the loading start, so a completion that comes at once is not
    // missed. The callback is kept in _onLoaded for dispose() to detach.
    counter->dispatcher()->addEventListener(LoadManager::COMPLETE, _onLoaded);
    counter->start(1);
    AssetsStorage::initMenuAsset();
}

void Menu::build() {
    // A second call, or a completion that arrives after dispose(), builds nothing.
    if (_built || _disposed) return;
    _built = true;
    auto layer = [](const char* name, display::DisplayObjectContainer& into) {
        auto s = display::makeSprite();
        s->setName(name);
        into.addChild(s);
        return s;
    };
    // The order of creation is the drawing order: backgrounds, button pictures, item bodies,
    // droplet. The backgrounds sit in a wrapper that itself does not scroll.
    _containerContainer = layer("containerContainer", *this);
    _bgImageContainer = layer("bgImageContainer", *_containerContainer);
    _buttonBgContainer = layer("buttonBgContainer", *this);
    _buttonContainer = layer("buttonContainer", *this);
    _heroContainer = layer("heroContainer", *this);

    if (Options::blockerManager) Options::blockerManager->updateCurrentBlocker();

    if (!Options::svgMenu) {
        // Parsed when no document is at hand; later maps reuse it through Options::svgMenu.
        auto xml = AssetsStorage::manager ? AssetsStorage::manager->getXml("SVGMenu") : nullptr;
        if (xml) layout_ = SVGFormat::fromRoot(xml->document_element());
        if (layout_) Options::svgMenu = layout_.get();
        else engine::logLine("[Menu] no layout document \"SVGMenu\"; the map shows no items");
    }
    if (Options::svgMenu) {
        readButtons(*Options::svgMenu);
        readBackgrounds(*Options::svgMenu);
    }
    if (!_nowStartPosX) _nowStartPosX = 0;

    // The coming-soon panel closes the background strip on the right, overlapping it by 35.
    const float s = static_cast<float>(ScreenMetrics::scale());
    _comingSoon = ComingSoon::create();
    _comingSoon->setScale(s);
    // height() includes the scale, so dividing by s gives own units; the pivot ends up at the left
    // edge, half way down.
    _comingSoon->setPivot(0, _comingSoon->height() / s / 2);
    // The width is read before the panel joins the layer, so it covers the background pictures
    // alone.
    _comingSoon->setPosition(_bgImageContainer->numChildren() ? _bgImageContainer->width() - 35 : 0,
                             static_cast<float>(ScreenMetrics::halfH()));
    _bgImageContainer->addChild(_comingSoon);
    // Measured in the layer's own space, so the current scroll does not enter the width. The panel
    // is in the layer by now and counts too; otherwise the map could not be scrolled far enough to
    // show it.
    const auto bounds = _bgImageContainer->bounds(_bgImageContainer.get());
    maxBgWidth = static_cast<double>(bounds.x + bounds.width);
    updateContainersForValue(-*_nowStartPosX);

    buildFixedControls();

    // -1 means that no drag is running.
    _startPosX = -1;
    _deltaPosX = 0;
    addEventListener(display::events::kTouch, [this](display::Event& e) { onTouch(e); });

    if (AssetsStorage::musicManager) {
        _bgSound = AssetsStorage::musicManager->playLoop("InMenu", 0);
        if (_bgSound) _bgSound->fadeFrom(0, static_cast<float>(volumeOf("InMenu")), 1500);
    }

    initHeroInMenu();
    // Must follow initHeroInMenu(), which may have stored a jump. The gate manager is asked first,
    // and the stored jump starts here only when it returns false.
    if (!Options::blockerManager || !Options::blockerManager->applyCurrentBlocker()) updateHeroMoveParam();
    startMemoryHint();
    LoadingScreen::hide();
    engine::logLine("[Menu] shown");
    engine::trace("screenShown", {{"screen", "Menu"}});
    engine::trace("mapBuilt", {{"levels", static_cast<int>(_levelItems.size())},
                               {"width", maxBgWidth},
                               {"x", scrollX()},
                               {"hero", Options::progressModel ? Options::progressModel->currentPosition() : std::string("1")}});
}

// A picture in the separate layer is not a child of its item and follows neither its place nor its
// scale, so it gets both here. For a picture inside the item, buttonScale has no effect.
void Menu::place(const std::shared_ptr<LevelItem>& item, double x, double y, float scale, float buttonScale) {
    item->setScale(scale);
    item->setPosition(static_cast<float>(x), static_cast<float>(y));
    _buttonContainer->addChild(item);
    if (item->haveParentBg() && item->button) {
        item->button->setScale(buttonScale);
        item->button->setPosition(static_cast<float>(x), static_cast<float>(y));
    }
}

void Menu::readButtons(const SVGFormat& layout) {
    const SVGLayer* buttons = layout.getLayerByName("Buttons");
    if (!buttons) {
        engine::logLine("[Menu] the layout has no layer \"Buttons\"");
        return;
    }
    const double s = ScreenMetrics::scale();
    const float fs = static_cast<float>(s);
    std::weak_ptr<display::DisplayObject> weak = weak_from_this();
    // The picture's name in the layout decides the kind of item; a name not listed below makes
    // none.
    for (const auto& path : buttons->paths) {
        const auto* image = dynamic_cast<const SVGImage*>(path.get());
        if (!image || !image->imgName) continue;
        const std::string& name = *image->imgName;
        auto rect = RectModelNew::getRectModelNew(name);
        rect->parseRect(*image);
        // Scaled to the units of the layers. The same x and y go into _levelItemDic as the
        // droplet's landing place.
        const double x = rect->x * s, y = rect->y * s;
        rect->dispose();
        const auto& params = image->params;
        if (name == "scroller_handle2_on") {
            const std::string id = textParam(params, "lvl");
            const auto level = LevelRef::parse(id);
            const bool firefly = level && Options::configModel && Options::configModel->hasLevelSmallLight(*level);
            auto item = LevelItem::create<LevelItem>("", id, id, _buttonBgContainer, firefly);
            place(item, x, y, static_cast<float>(0.75 * s), static_cast<float>(0.5 * s));
            // Without a levels model a level counts as locked. A gate can also lock a level that
            // the model holds open, so the gate manager is asked about those.
            bool locked = Options::levelsModel ? level && Options::levelsModel->isLock(*level) : true;
            if (!locked && Options::blockerManager) locked = Options::blockerManager->levelIsLock(id);
            item->setIsLock(locked);
            item->setIsActive(Options::progressModel && Options::progressModel->isCurrentLevel(id));
            // Comes after setIsLock(), since a locked item gets no handler here; levelItemUnlock()
            // attaches it later.
            addListenerToLevelItem(item.get());
            _levelItems.push_back(item);
            // Two items with the same id would both be shown, but the later one takes the entry
            // used for jumps.
            _levelItemDic[id] = {x, y, item};
        } else if (name == "button_sience" || name == "button_sience2") {
            // No picture layer is passed, so the picture lies inside the item and takes its scale.
            auto item = LevelItem::create<LevelScienceItem>(name, "science_123");
            place(item, x, y, static_cast<float>(0.5 * s), 1);
            item->setEventListener([weak](LevelItem& it) {
                if (auto self = weak.lock()) static_cast<Menu*>(self.get())->onScienceButton(it);
            });
            _otherItems.push_back(item);
        } else if (name == "screen_professor") {
            auto item = LevelItem::create<LevelScienceItem>(name, "intro");
            place(item, x, y, fs, 1);
            item->setEventListener([weak](LevelItem& it) {
                if (auto self = weak.lock()) static_cast<Menu*>(self.get())->onVideoButton(it);
            });
            _otherItems.push_back(item);
            // Filed under "0", so that a stored position of "0" can put the droplet here.
            _levelItemDic["0"] = {x, y, item};
        } else if (name == "button_lock") {
            const std::string atoms = textParam(params, "atoms");
            // A lock without the parameter, or with one that is no number, gets 0. With -1 the
            // item has no button, which place() allows for.
            const double n = atoms.empty() ? 0 : Options::parseInt(atoms);
            auto item = LevelItem::create<LevelLockItem>(n == n ? static_cast<int>(n) : 0, _buttonBgContainer);
            place(item, x, y, static_cast<float>(0.5 * s), fs);
            _otherItems.push_back(item);
        } else if (name == "blockers_1") {
            if (!Options::needShowBlocker || !Options::configModel) continue;
            const std::string id = textParam(params, "blockerID");
            const auto* gate = Options::configModel->blocker.getBlockerByID(id);
            if (!gate) continue;
            const std::string state =
                Options::blockerModel ? Options::blockerModel->getStateBlocker(id) : std::string(BlockerModel::LOCKED);
            auto item = LevelItem::create<LevelBlockerItem>(0, state, _buttonBgContainer);
            // The gate keeps this name when it is rebuilt as open.
            if (item->button) item->button->setName(id);
            place(item, x, y, fs, fs);
            item->setEventListener([id](LevelItem&) {
                if (Options::blockerManager) Options::blockerManager->showBlockerWindowByID(id);
            });
            // Gate ids count from 1 and slots from 0, so id "2" goes to slot 1. A gate whose id is
            // outside the range is shown but gets no slot.
            const double slot = Options::parseInt(id);
            if (slot == slot && slot >= 1 && slot <= static_cast<double>(_blockerItems.size()))
                _blockerItems[static_cast<std::size_t>(slot) - 1] = item;
            _otherItems.push_back(item);
        } else if (name == "button_flower_1_on" || name == "button_flower_2_on") {
            const std::string id = textParam(params, "lvl");
            auto item = LevelItem::create<LevelSecretItem>(name, id, _buttonBgContainer);
            place(item, x, y, static_cast<float>(0.5 * s), static_cast<float>(0.5 * s));
            item->setIsLock(!Options::levelsModel || Options::levelsModel->isSecretLevel(id));
            // Attached directly, since addListenerToLevelItem() would pass over a locked item.
            item->setEventListener([weak](LevelItem& it) {
                if (auto self = weak.lock()) static_cast<Menu*>(self.get())->onLevelButton(it);
            });
            _otherItems.push_back(item);
            _levelItemDic[id] = {x, y, item};
        }
    }
}

void Menu::readBackgrounds(const SVGFormat& layout) {
    const SVGLayer* bg = layout.getLayerByName("BG");
    if (!bg) {
        engine::logLine("[Menu] the layout has no layer \"BG\"");
        return;
    }
    const double s = ScreenMetrics::scale();
    // Walked backwards, so the last picture of the layer is added first and lies lowest.
    for (auto it = bg->paths.rbegin(); it != bg->paths.rend(); ++it) {
        const auto* image = dynamic_cast<const SVGImage*>(it->get());
        if (!image || !image->imgName) continue;
        auto rect = RectModelNew::getRectModelNew(*image->imgName);
        rect->parseRect(*image);
        // Turns the centre into the left edge, then scales it: centre 960 and width 1280 give 320
        // at scale 1. The width is stored unscaled.
        _bgImageParamArr.push_back({*image->imgName, (rect->x - rect->width / 2) * s, rect->width});
        rect->dispose();
    }
    std::shared_ptr<display::DisplayObject> topmost;
    for (const auto& entry : _bgImageParamArr) {
        // The number follows the six letters of "BgMenu". The test below checks that prefix with
        // rfind at 0, and the range 1 to 8 keeps bgAtlasName() to its two atlases.
        const int n = entry.name.size() > 6 ? numberOf(entry.name.substr(6)) : 0;
        if (entry.name.rfind("BgMenu", 0) != 0 || n < 1 || n > 8) {
            engine::logLine("[Menu] background \"" + entry.name + "\" is not BgMenu1 to BgMenu8; skipped");
            continue;
        }
        auto picture = std::make_shared<display::Image>(textureOr(entry.name, bgAtlasName(n).c_str(), 1280, 720));
        picture->setName(entry.name);
        // The pivot is at the left edge, half way down, so x is the picture's left edge and the
        // strip is centred on the screen's height.
        picture->setPivot(0, picture->height() / 2);
        picture->setScale(static_cast<float>(s));
        picture->setPosition(static_cast<float>(entry.x), static_cast<float>(ScreenMetrics::halfH()));
        _bgImageContainer->addChild(picture);
        if (entry.name == "BgMenu5") topmost = picture;
    }
    if (topmost) _bgImageContainer->addChild(topmost);  // drawn above its neighbours wherever it stands
}

void Menu::buildFixedControls() {
    // These controls are children of the map itself and not of the scrolled layers, so they stay
    // in place; added after the layers, they are drawn over them.
    const float s = static_cast<float>(ScreenMetrics::scale());
    if (auto panel = AssetsStorage::getTextureFromAtlasOfManager("panel", "Panels")) {
        auto picture = std::make_shared<display::Image>(panel);
        picture->setName("panel");
        // A pivot at the right end keeps the panel against the right edge of the screen.
        picture->setPivot(panel->width(), 0);
        picture->setPosition(static_cast<float>(ScreenMetrics::width()), 0);
        _panelBg = picture;
        addChild(picture);
    }
    _globalMenuButton = std::make_shared<display::Button>(textureOr("buttons/home", "Panels", 96, 96));
    _globalMenuButton->setName("home");
    _globalMenuButton->setScale(s);
    _globalMenuButton->setPivot(0, _globalMenuButton->upState()->height() / 2);
    _globalMenuButton->setPosition(0, _globalMenuButton->height() / 2);
    _globalMenuButton->addEventListener(display::events::kTriggered, [](display::Event&) {
        engine::trace("mapButton", {{"button", "home"}});
        ScreenNavigation::openGlobalMenu();
    });
    addChild(_globalMenuButton);

    _starsPanel = StarsPanel::create();  // made and disposed with the map, never shown
    _starsPanel->setPivot(0, _starsPanel->height() / 2);
    _starsPanel->setPosition(200, _globalMenuButton->height() / 2 + 5);

    _puzzleButton = PuzzleButton::create();
    _puzzleButton->setPivot(0, _puzzleButton->height() / 2);
    _puzzleButton->setPosition(20, static_cast<float>(ScreenMetrics::height()) - _puzzleButton->height());
    _puzzleButton->setVisible(Options::isPuzzleMode);
    addChild(_puzzleButton);

    if (Options::isOnComputer()) {
        _resetCasheButton = std::make_shared<display::Button>(textureOr("buttons/refresh", "Panels", 96, 96));
        _resetCasheButton->setName("refresh");
        _resetCasheButton->setScale(0.4f * s);
        _resetCasheButton->setPosition(0, _globalMenuButton->y() + _globalMenuButton->height() / 2);
        _resetCasheButton->addEventListener(display::events::kTriggered, [this](display::Event&) { onResetCasheButton(); });
        addChild(_resetCasheButton);
    }
}

void Menu::onResetCasheButton() {
    engine::trace("mapButton", {{"button", "refresh"}});
    // Set before the change of level, so it is in force when the level starts; the next map's
    // constructor clears it.
    Options::isResetLevels = true;
    ScreenNavigation::changeLevel(LevelRef{1}, true);
}

void Menu::onScienceButton(LevelItem& item) {
    playClick();
    LoadingScreen::show();
    // The picture is named after the item's level name, so the event carries the same text with or
    // without a button.
    dispatchEventWith(CLICK_SCIENCE, false, item.button ? item.button->name() : std::string("science_123"));
}

void Menu::onVideoButton(LevelItem&) {
    playClick();
    LoadingScreen::show();
    dispatchEventWith(CLICK_VIDEO);
}

// Repeats every 10 s by scheduling itself again. The delayed call has the map as its target, so
// killTweensOf(this) in dispose() ends the chain.
void Menu::startMemoryHint() {
    if (engine::runtime::Runtime::hasCurrent()) Options::gc();
    std::weak_ptr<display::DisplayObject> weak = weak_from_this();
    TweenManager::shared().delayedCall(static_cast<engine::tween::PropertyTarget*>(this), 10, [weak] {
        if (auto self = weak.lock()) {
            auto* map = static_cast<Menu*>(self.get());
            if (!map->_disposed) map->startMemoryHint();
        }
    });
}

// ---- scrolling ---------------------------------------------------------------------

double Menu::normalizePosX(double x) {
    // Keeps x between screen width minus strip width and 0, so no empty margin shows: with a
    // screen of 1280 and a strip of 5000, 50 becomes 0 and -4000 becomes -3720. The lower bound is
    // applied last and wins if the strip is narrower than the screen.
    if (x > 0) x = 0;
    const double bound = ScreenMetrics::width() - maxBgWidth;
    if (x < bound) x = bound;
    return x;
}

void Menu::updateContainersForValue(double value) {
    // Backgrounds, button pictures, item bodies and droplet lie in separate layers and must stand
    // at the same x, or a number would slide off its button.
    for (auto* layer : {_bgImageContainer.get(), _buttonBgContainer.get(), _buttonContainer.get(), _heroContainer.get()})
        if (layer) layer->setX(static_cast<float>(value));
}

double Menu::scrollX() const { return _buttonContainer ? static_cast<double>(_buttonContainer->x()) : 0; }

void Menu::endDrag(double) {
    // Adds the drag to the stored offset and limits the sum: offset 300 and a drag from 800 to 500
    // give delta 300 and a new offset of 600. The signs flip because normalizePosX() works on
    // layer positions. With no movement the delta is 0 and the offset is merely limited again.
    _nowStartPosX = -normalizePosX(-(_nowStartPosX.value_or(0) + _deltaPosX));
    _startPosX = -1;
    _deltaPosX = 0;
}

void Menu::onTouch(display::Event& event) {
    auto* te = dynamic_cast<display::TouchEvent*>(&event);
    if (!te || !_built) return;
    const auto mine = te->getTouches(*this);
    // A second finger, or an event without a touch on the map, ends the drag where it stands.
    if (te->touches().size() > 1 || mine.empty()) {
        endDrag(0);
        return;
    }
    const auto& t = mine.front();
    switch (t.phase) {
        case display::TouchPhase::Began:
            if (_startPosX == -1) _startPosX = static_cast<double>(t.globalX);
            break;
        case display::TouchPhase::Moved:
            if (_startPosX != -1) {
                _deltaPosX = _startPosX - static_cast<double>(t.globalX);
                // The stored offset does not change until endDrag(), so a move is measured from
                // the start of the drag and rounding errors do not add up.
                updateContainersForValue(normalizePosX(-(_nowStartPosX.value_or(0) + _deltaPosX)));
            }
            break;
        case display::TouchPhase::Ended: endDrag(static_cast<double>(t.globalX)); break;
        default: break;
    }
}

// ---- droplet and navigation ----------------------------------------------------------

LevelItem* Menu::levelItem(const std::string& id) const {
    auto it = _levelItemDic.find(id);
    return it == _levelItemDic.end() ? nullptr : it->second.item.get();
}

void Menu::initHeroInMenu() {
    _heroInMenu = std::make_shared<HeroInMenu>();
    _heroInMenu->setTouchable(false);
    _heroInMenu->setScale(static_cast<float>(ScreenMetrics::scale()));
    _heroContainer->addChild(_heroInMenu);
    // The droplet stands on a level button, above its number rather than over it: its
    // bottom half a button's height above the point it stands on.
    if (auto* first = levelItem("1"); first && _heroInMenu->scaleY() > 0) {
        // These bounds are in the droplet's own units, like its pivot, while the button's height
        // is in layer units. Half of it is therefore divided by the droplet's scale: a height of
        // 100 at scale 0.5 gives a lift of 100 own units, which is 50 in the layer.
        const auto own = _heroInMenu->bounds(_heroInMenu.get());
        const float lift = first->bounds(first->parent()).height / 2 / _heroInMenu->scaleY();
        _heroInMenu->setPivot(_heroInMenu->pivotX(), own.bottom() + lift);
    }

    // Without a progress model the droplet stands on level 1 and the run is treated as a first
    // one.
    ProgressModel* progress = Options::progressModel.get();
    const std::string position = progress ? progress->currentPosition() : "1";
    const std::string furthest = progress ? progress->currentLevel() : std::string(ProgressModel::FIRST_RUN);
    // The droplet is placed and the map scrolled first; a jump chosen below is merely stored and
    // starts later in updateHeroMoveParam().
    setToLevel(position);

    if (furthest == ProgressModel::FIRST_RUN) {
        // No level stored (a fresh store or the debug panel's reset): level 1 opens.
        if (progress) progress->saveCurrentLevel("1");
        if (auto* item = levelItem("1")) {
            item->setIsLock(false);
            item->setIsActive(true);
            addListenerToLevelItem(item);
        }
    } else if (openLevelID) {
        // Copied out before the reset, so a request is used up once, even when it is refused
        // below.
        const std::string id = openLevelID->id();
        const int number = openLevelID->number;
        openLevelID.reset();
        // Only a level of the map opens: "0" (the professor's record) or any other id names none.
        if (number >= 1 && number <= MAX_LVL_COUNT && _canGoToLevel) {
            // Shut now, so that no tap can start a jump before the stored one.
            _canGoToLevel = false;
            _heroMoveParam = HeroMoveParam::getNew(id, true);
        } else {
            engine::logLine("[Menu] openLevelID " + id + " names no level of the map; no jump");
        }
    } else {
        // The stored frontier is the level after the one last started.
        const LevelRef& last = Options::levelID;
        const LevelRef next = last.next();
        LevelsModel* levels = Options::levelsModel.get();
        // Hops on to a newly reached level. Example: level 4 was started last and has a result,
        // the droplet stands on 4 or lower, the frontier is "5", and 5 has neither a result nor a
        // closed gate before it. The droplet then jumps to 5 without opening it.
        if (levels && LevelRef::numberOr0(position) <= last.number && furthest == next.id() &&
            !levels->getGameResult(last).is_null() &&
            !(Options::blockerManager && Options::blockerManager->levelIsLock(furthest)) && next.number <= MAX_LVL_COUNT &&
            levels->getGameResult(next).is_null() && _canGoToLevel) {
            _canGoToLevel = false;
            _heroMoveParam = HeroMoveParam::getNew(furthest, false);
        }
    }
}

void Menu::setToLevel(const std::string& id) {
    auto it = _levelItemDic.find(id);
    std::string key = id;
    if (it == _levelItemDic.end()) {
        // An id without an item falls back to level 1. If the layout lacks that too, the droplet
        // keeps its place and no item pulses.
        key = "1";
        it = _levelItemDic.find(key);
    }
    if (it != _levelItemDic.end() && _heroInMenu)
        _heroInMenu->setPosition(static_cast<float>(it->second.x), static_cast<float>(it->second.y));
    updateNowStartPosX();
    // The old pulse ends first, because doAnimLevelItem() overwrites the remembered name and
    // scales.
    removeAnimLastLevelItem();
    if (it != _levelItemDic.end()) doAnimLevelItem(key);
}

void Menu::updateNowStartPosX() {
    // Scrolls the droplet to mid-screen as far as the strip allows: half width 640 and a droplet
    // at 2000 give offset 1360, while a droplet at 100 gives 0.
    _nowStartPosX = _heroInMenu ? -normalizePosX(ScreenMetrics::halfW() - static_cast<double>(_heroInMenu->x())) : 0;
    updateContainersForValue(-*_nowStartPosX);
}

namespace {
// Grows the object's scale by 0.04 in 0.6 s, then swings it about base ± 0.04, 1.2 s each way, for ever.
void pulse(display::DisplayObject& target, double base, bool up) {
    std::weak_ptr<display::DisplayObject> weak = target.weak_from_this();
    engine::tween::TweenVars vars;
    // The goal is set from the fixed base and not from the current scale, so a long run does not
    // drift: base 0.75 swings between 0.79 and 0.71.
    vars.to = {{"scaleX", base + (up ? 0.04 : -0.04)}, {"scaleY", base + (up ? 0.04 : -0.04)}};
    vars.ease = engine::tween::Ease::CubicInOut;
    // The end of one swing starts the opposite one. The weak pointer ends the chain once the
    // object is gone; killTweensOf() ends it earlier.
    vars.onComplete = [weak, base, up] {
        if (auto t = weak.lock()) pulse(*t, base, !up);
    };
    TweenManager::shared().to(target, 1.2, std::move(vars));
}
void startPulse(display::DisplayObject& target, double base) {
    std::weak_ptr<display::DisplayObject> weak = target.weak_from_this();
    engine::tween::TweenVars vars;
    vars.to = {{"scaleX", base + 0.04}, {"scaleY", base + 0.04}};
    vars.ease = engine::tween::Ease::CubicOut;
    vars.onComplete = [weak, base] {
        if (auto t = weak.lock()) pulse(*t, base, false);
    };
    TweenManager::shared().to(target, 0.6, std::move(vars));
}
}  // namespace

void Menu::doAnimLevelItem(const std::string& id) {
    auto it = _levelItemDic.find(id);
    if (it == _levelItemDic.end() || !it->second.item) return;
    // Remembered together with the scales below, so that removeAnimLastLevelItem() can put the
    // item back. The scales must be read before the pulse alters them.
    lastLvlName_ = id;
    auto& item = *it->second.item;
    lastLevelItemScale = static_cast<double>(item.scaleX());
    startPulse(item, lastLevelItemScale);
    // A picture in the separate layer does not inherit the item's scale and needs a pulse of its
    // own.
    if (item.button && item.haveParentBg()) {
        lastLevelItemButtonScale = static_cast<double>(item.button->scaleX());
        startPulse(*item.button, lastLevelItemButtonScale);
    }
}

void Menu::removeAnimLastLevelItem() {
    auto it = _levelItemDic.find(lastLvlName_);
    lastLvlName_.clear();
    if (it == _levelItemDic.end() || !it->second.item) return;
    auto& item = *it->second.item;
    TweenManager::shared().killTweensOf(&item);
    // Killing the tween leaves the scale in mid-swing; without this line the next pulse would take
    // that value as its base.
    item.setScale(static_cast<float>(lastLevelItemScale));
    if (item.button && item.haveParentBg()) {
        TweenManager::shared().killTweensOf(item.button.get());
        item.button->setScale(static_cast<float>(lastLevelItemButtonScale));
    }
}

void Menu::addListenerToLevelItem(LevelItem* levelItem) {
    if (!levelItem) {
        engine::logLine("addListenerToLevelItem levelItem == null");
        return;
    }
    if (levelItem->isLock()) return;
    std::weak_ptr<display::DisplayObject> weak = weak_from_this();
    // The new handler replaces the previous one, so calling this again for the same item does not
    // make a tap count twice.
    levelItem->setEventListener([weak](LevelItem& it) {
        if (auto self = weak.lock()) static_cast<Menu*>(self.get())->onLevelButton(it);
    });
}

void Menu::levelItemUnlock(const std::string& levelID, bool needToGo, bool withCurrentLevel) {
    auto it = _levelItemDic.find(levelID);
    if (it == _levelItemDic.end() || !it->second.item) return;
    auto item = it->second.item;
    // Must come before the handler is attached, since addListenerToLevelItem() skips locked items.
    item->setIsLock(false);
    addListenerToLevelItem(item.get());
    item->setIsActive(true);
    if (needToGo) goToLevel(levelID, it->second.x, it->second.y, withCurrentLevel);
}

void Menu::updateHeroMoveParam() {
    if (!_heroMoveParam) {
        engine::logLine("updateHeroMoveParam: null");
        return;
    }
    // Copied and cleared before use, so a stored jump is started once.
    const HeroMoveParam param = *_heroMoveParam;
    _heroMoveParam.reset();
    engine::logLine("updateHeroMoveParam: " + param.levelID + " " + (param.withCurrentLevel ? "true" : "false"));
    levelItemUnlock(param.levelID, true, param.withCurrentLevel);
    // A jump that could not start (no record for the id) must not leave the taps shut.
    if (!_isHeroMove) _canGoToLevel = true;
}

void Menu::onLevelButton(LevelItem& item) {
    // An item without a picture falls back to its own level name.
    const std::string id = item.button ? item.button->name() : item.lvlName();
    if (!_canGoToLevel) {
        engine::trace("mapTap", {{"level", id}, {"taken", false}});
        return;
    }
    playClick();
    engine::logLine("onLevelButton " + id);
    engine::trace("mapTap", {{"level", id}, {"taken", true}});
    _canGoToLevel = false;
    // The jump's guards may refuse (a start window open, an id without a record):
    // the taps then open again instead of staying shut until the next map.
    if (!goToLevel(id, static_cast<double>(item.x()), static_cast<double>(item.y()), true)) _canGoToLevel = true;
}

bool Menu::goToLevel(const std::string& levelID, double toX, double toY, bool withCurrentLevel) {
    engine::logLine(std::string("goToLevel ") + (!_isHeroMove ? "true" : "false") + "; " + (_heroInMenu ? "true" : "false"));
    // Refused while a jump runs, without a droplet, with a start window open, or for an id without
    // an item. No jump state has changed by then, so the caller can simply reopen the taps.
    if (_isHeroMove || !_heroInMenu || Options::startWindow || !_levelItemDic.count(levelID)) {
        engine::trace("mapJumpRefused", {{"level", levelID}});
        return false;
    }
    _isHeroMove = true;
    removeAnimLastLevelItem();
    const double x0 = static_cast<double>(_heroInMenu->x()), y0 = static_cast<double>(_heroInMenu->y());
    // y grows downwards, so min() picks the higher of the two ends and the arc peaks 50 above it.
    // From 300 to 200 the apex is 150, which makes deltaY -150 and delta2Y 50.
    const double apex = std::min(y0, toY) - 50;
    _positionTween.stop();
    _positionObj.set("i", 0);
    _positionObj.set("startX", x0);
    _positionObj.set("startY", y0);
    _positionObj.set("iOffset", 0.5);
    _positionObj.set("deltaX", toX - x0);
    _positionObj.set("deltaY", apex - y0);
    _positionObj.set("start2Y", apex);
    _positionObj.set("delta2Y", toY - apex);
    _heroInMenu->jump();
    engine::trace("mapJump", {{"level", levelID}, {"open", withCurrentLevel}});

    engine::tween::TweenVars move;
    move.to = {{"i", 1}};
    // The flight itself is over after 0.15 + 0.4 = 0.55 s, but it is the timer below that
    // completes the jump.
    move.delay = 0.15;
    move.onUpdate = [this] { updateHeroPosition(); };
    _positionTween = TweenManager::shared().to(_positionObj, 0.4, std::move(move));

    // A second tween paces the whole jump: while it runs the map scrolls after the droplet, and
    // its end calls completeHeroMove(). The callbacks of both tweens hold a plain this, so
    // dispose() has to stop them.
    _jumpTimer.stop();
    _updateDelayObj.set("t", 0);
    engine::tween::TweenVars timer;
    timer.to = {{"t", 1}};
    timer.ease = engine::tween::Ease::Linear;
    timer.onUpdate = [this] { updateNowStartPosX(); };
    timer.onComplete = [this, levelID, withCurrentLevel] { completeHeroMove(levelID, withCurrentLevel); };
    _jumpTimer = TweenManager::shared().to(_updateDelayObj, HeroInMenu::JUMP_TIME, std::move(timer));
    return true;
}

void Menu::updateHeroPosition() {
    if (!_heroInMenu) return;
    const double i = _positionObj.get("i");
    const double x = _positionObj.get("startX") + _positionObj.get("deltaX") * i;
    double y;
    // Two half parabolas that meet at the apex: t * (2 - t) slows the rise and t * t speeds up the
    // fall. From 300 over 150 to 200, i = 0.25 gives t = 0.5 and y = 300 - 150 * 0.75 = 187.5, and
    // i = 0.75 gives y = 150 + 50 * 0.25 = 162.5.
    if (i < 0.5) {
        const double t = i / 0.5;
        y = _positionObj.get("startY") + _positionObj.get("deltaY") * t * (2 - t);
    } else if (i > 0.5) {
        const double t = (i - 0.5) / 0.5;
        y = _positionObj.get("start2Y") + _positionObj.get("delta2Y") * t * t;
    } else {
        y = _positionObj.get("start2Y");
    }
    _heroInMenu->setPosition(static_cast<float>(x), static_cast<float>(y));
}

void Menu::completeHeroMove(const std::string& levelID, bool withCurrentLevel) {
    // Saved before the event below, so a listener already finds the new position.
    if (Options::progressModel) Options::progressModel->saveCurrentPosition(levelID);
    engine::trace("mapLand", {{"level", levelID}, {"open", withCurrentLevel && levelNumber(levelID) != 0}});
    // Only a level of the map opens a start window; the professor's record ("0") does not.
    if (withCurrentLevel && levelNumber(levelID) != 0) {
        // _isHeroMove stays true on this path, so goToLevel() goes on refusing jumps after the
        // level is announced.
        dispatchEventWith(CLICK_LEVEL, false, levelID);
    } else {
        _isHeroMove = false;
        _canGoToLevel = true;
    }
    doAnimLevelItem(levelID);
}

void Menu::dispose() {
    if (!_disposed) {
        _disposed = true;
        // Cleared early, so the gate hooks no longer reach this map and a new one can be
        // constructed.
        if (inst == this) inst = nullptr;
        removeEventListeners();
        auto& tm = TweenManager::shared();
        // Ends the repeating call of startMemoryHint().
        tm.killTweensOf(static_cast<engine::tween::PropertyTarget*>(this));
        _positionTween.stop();
        _jumpTimer.stop();
        tm.killTweensOf(&_positionObj);
        tm.killTweensOf(&_updateDelayObj);
        auto* counter = ScreenNavigation::startLoadManager.get();
        // A map closed while its assets still load has its handler on the counter; it is detached
        // so that the completion does not call it.
        if (!_built && counter && counter->dispatcher() && _onLoaded)
            counter->dispatcher()->removeEventListener(LoadManager::COMPLETE, _onLoaded);
        removeNoLevelWindow();
        removeStartWindow();
        // The pulses are stopped while the items still exist; button pictures are tween targets of
        // their own and are handled separately.
        for (auto& [id, place] : _levelItemDic) {
            if (place.item) {
                tm.killTweensOf(place.item.get());
                if (place.item->button) tm.killTweensOf(place.item->button.get());
            }
        }
        _levelItemDic.clear();
        _bgImageParamArr.clear();
        _blockerItems.clear();
        for (auto* layer : {_bgImageContainer.get(), _buttonBgContainer.get(), _buttonContainer.get(), _heroContainer.get(),
                            _containerContainer.get()})
            if (layer) tm.killTweensOf(layer);
        if (_bgSound) _bgSound->stop();
        _bgSound.reset();
        if (_heroInMenu) _heroInMenu->dispose();
        _heroInMenu.reset();
        for (auto& item : _levelItems) item->dispose();
        for (auto& item : _otherItems) item->dispose();
        _levelItems.clear();
        _otherItems.clear();
        // The badge was not added to the map, so it has to be disposed by hand here.
        if (_starsPanel) _starsPanel->dispose();
        _starsPanel.reset();
        _puzzleButton.reset();
        _comingSoon.reset();
        _panelBg.reset();
        _globalMenuButton.reset();
        _resetCasheButton.reset();
        // The assets are released only if open() got as far as waiting for them or building with
        // them.
        if (_onLoaded || _built) AssetsStorage::disposeMenuAsset();
        engine::trace("screenClose", {{"screen", "Menu"}});
    }
    // Stands outside the guard, so the base step also runs on a repeated call.
    display::Sprite::dispose();
}

}  // namespace tristate
