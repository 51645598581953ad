/*
 * Builds the map's puzzle button, coming-soon panel and stars badge, and opens the windows behind
 * the first two. The create() functions do the whole assembly and read the models once, so a later
 * change in progress needs a new panel. Missing pictures become transparent textures and missing
 * models give zero counts, so a panel is built either way. The tap handlers hold their panel
 * weakly and are removed in dispose().
 */
#include "UIControls/menu/MapPanels.h"

#include "Options.h"
#include "UIControls/menu/SideMenus.h"
#include "engine/runtime/Trace.h"
#include "managers/LocalizationManager.h"
#include "managers/ScreenNavigation.h"
#include "models/ConfigModel.h"
#include "models/LevelsModel.h"
#include "managers/PuzzleManager.h"
#include "storage/AssetsStorage.h"
#include "utils/ScreenMetrics.h"

namespace tristate {

namespace display = engine::display;

namespace {

// Falls back to a transparent texture of w by h, so code that centres or places by the picture's
// size still gets usable numbers.
display::TexturePtr textureOr(const char* name, const char* atlas, float w = 32, float h = 32) {
    auto t = AssetsStorage::getTextureFromAtlasOfManager(name, atlas);
    return t ? t : display::Texture::fromColor(w, h, 0x00000000);
}

std::shared_ptr<display::Image> centredImage(const char* name, const char* atlas) {
    // A missing picture takes the default 32 by 32, which puts the pivot at 16, 16.
    auto image = std::make_shared<display::Image>(textureOr(name, atlas));
    image->setPivot(image->width() / 2, image->height() / 2);
    image->setTouchable(false);
    return image;
}

std::shared_ptr<display::TextField> text(float w, float h, const std::string& value, const char* font, float size,
                                         std::uint32_t color) {
    auto field = std::make_shared<display::TextField>(w, h, value, font, size, color);
    field->setTouchable(false);
    return field;
}

std::string localized(const char* key) { return Options::localization ? Options::localization->getText(key) : std::string(key); }

}  // namespace

// ---- puzzle button -------------------------------------------------------------

int PuzzleButton::assembledCount(bool* anyNew) {
    int count = 0;
    // Cleared before the early return, so the caller gets a defined answer even without the
    // models.
    if (anyNew) *anyNew = false;
    if (!Options::configModel || !Options::puzzleManager) return 0;
    for (int picture : Options::configModel->puzzle.puzzles()) {
        const std::string id = std::to_string(picture);
        // Novelty is looked up for assembled pictures alone; one new picture among several is
        // enough to set the flag.
        if (!Options::puzzleManager->isPuzzleAssembled(id)) continue;
        ++count;
        if (anyNew && Options::puzzleManager->isPuzzleAssembledNew(id)) *anyNew = true;
    }
    return count;
}

std::shared_ptr<PuzzleButton> PuzzleButton::create() {
    // Held by a shared_ptr from the start, because the tap handler below needs a weak reference to
    // it.
    auto self = std::shared_ptr<PuzzleButton>(new PuzzleButton());
    self->_button = std::make_shared<display::Button>(textureOr("bulb", "Panels", 128, 128));
    self->_button->setScale(0.7f);
    self->addChild(self->_button);
    self->_icon = centredImage("puzzle_001", "Panels");
    self->_icon->setScale(0.81f);
    self->_icon->setPosition(25, 55);
    self->_button->overlay().addChild(self->_icon);
    self->_mark = centredImage("button_001", "Panels");
    self->_mark->setPosition(211, 30);
    self->_mark->setVisible(false);
    self->_button->overlay().addChild(self->_mark);

    bool anyNew = false;
    const int count = assembledCount(&anyNew);
    const auto pictures = Options::configModel ? Options::configModel->puzzle.puzzles().size() : 0;
    self->_mark->setVisible(anyNew);
    self->_text = text(150, 70, std::to_string(count) + "/" + std::to_string(pictures), "Bomba", 30, 0xFFFFFF);
    self->_text->setHAlign(display::HAlign::Center);
    self->_text->setVAlign(display::VAlign::Center);
    self->_text->setPivot(75, 35);
    // The text is a child of the panel, not of the button's overlay, so it is centred with the
    // button's scaled width: a 128 wide placeholder at 0.7 gives 89.6, centre 44.8.
    self->_text->setPosition(self->_button->width() / 2, self->_button->height() / 2);
    self->addChild(self->_text);

    // A strong reference here would form a cycle, panel to button to handler to panel, and the
    // panel would stay alive.
    std::weak_ptr<display::DisplayObject> weak = self;
    self->_button->addEventListener(display::events::kTriggered, [weak](display::Event&) {
        if (auto s = weak.lock()) static_cast<PuzzleButton*>(s.get())->onTap();
    });
    return self;
}

void PuzzleButton::onTap() {
    // Closing the map may drop the last outside reference to this button while its own handler
    // runs; this one holds it until the end.
    auto keep = weak_from_this().lock();
    auto gallery = PuzzleMenu::open("");
    if (ScreenNavigation::windows) ScreenNavigation::windows->addChild(gallery);
    engine::trace("windowOpen", {{"window", "PuzzleMenu"}});
    ScreenNavigation::closeMenu();
}

void PuzzleButton::dispose() {
    if (_button) _button->removeEventListeners();
    display::Sprite::dispose();
}

// ---- coming soon ---------------------------------------------------------------

std::shared_ptr<ComingSoon> ComingSoon::create() {
    // Places and sizes below are in the panel's own unscaled units; the map scales the panel as a
    // whole.
    auto self = std::shared_ptr<ComingSoon>(new ComingSoon());
    self->_bg = std::make_shared<display::Image>(textureOr("cloud", "MainMenu", 256, 720));
    self->addChild(self->_bg);
    self->_title = text(188, 154, localized("coming_soon"), "Bomba", 44, 0x008EBC);
    self->_title->setHAlign(display::HAlign::Center);
    self->_title->setVAlign(display::VAlign::Top);
    self->_title->setPosition(35, 170);
    self->addChild(self->_title);
    self->_button = std::make_shared<display::Button>(textureOr("game_button", "MainMenu", 200, 120));
    self->_button->setPosition(22, 445);
    self->addChild(self->_button);
    self->_more = text(188, 131, localized("more_pelzo_games"), "Bomba", 36, 0x00ACDB);
    self->_more->setHAlign(display::HAlign::Center);
    self->_more->setVAlign(display::VAlign::Top);
    self->_more->setPosition(35, 584);
    self->addChild(self->_more);
    std::weak_ptr<display::DisplayObject> weak = self;
    self->_button->addEventListener(display::events::kTriggered, [weak](display::Event&) {
        if (auto s = weak.lock()) static_cast<ComingSoon*>(s.get())->onTap();
    });
    return self;
}

void ComingSoon::onTap() {
    auto promo = CrossPromoMenu::open();
    if (ScreenNavigation::windows) ScreenNavigation::windows->addChild(promo);
    engine::trace("windowOpen", {{"window", "CrossPromoMenu"}});
}

void ComingSoon::dispose() {
    if (_button) _button->removeEventListeners();
    display::Sprite::dispose();
}

// ---- stars badge ---------------------------------------------------------------

std::shared_ptr<StarsPanel> StarsPanel::create() {
    auto self = std::shared_ptr<StarsPanel>(new StarsPanel());
    self->_button = std::make_shared<display::Button>(textureOr("star_button", "Panels", 64, 64));
    self->_button->setTouchable(false);
    self->_button->setScale(static_cast<float>(ScreenMetrics::scale()));
    self->addChild(self->_button);
    const double stars = Options::levelsModel ? Options::levelsModel->starCountAll() : 0;
    // The cast drops the fraction part; to_string of a double would print 12 as 12.000000.
    self->_text = text(150, 70, std::to_string(static_cast<long long>(stars)), "Gretoon", 38, 0xFFFFFF);
    self->_text->setHAlign(display::HAlign::Center);
    self->_text->setVAlign(display::VAlign::Center);
    self->_text->setPivot(75, 35);
    // This text sits in the overlay, so it is placed from the up-state picture and not from the
    // button's width, which carries the screen scale. The 64 by 64 placeholder gives 72, 32.
    self->_text->setPosition(self->_button->upState()->width() / 2 + 40, self->_button->upState()->height() / 2);
    self->_button->overlay().addChild(self->_text);
    return self;
}

void StarsPanel::dispose() { display::Sprite::dispose(); }

}  // namespace tristate
