/*
 * Builds the debug panel and carries out its six actions on the stored models. A button's event
 * goes to tapRow() with the row index, which checks that the panel can be seen and then picks the
 * action, so the order of the labels, the button list and the switch must agree. The models in
 * Options may be absent, and the actions skip those that are. Closing takes the panel off the
 * display and disposes it for good.
 */
#include "UIControls/panels/CheatPanel.h"

#include "Options.h"
#include "UIControls/menu/Menu.h"
#include "engine/display/TouchEvent.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Trace.h"
#include "game/Game.h"
#include "managers/BlockerManager.h"
#include "models/BlockerModel.h"
#include "models/InfoModel.h"
#include "models/LevelsModel.h"
#include "models/ProgressModel.h"
#include "models/PuzzleModel.h"
#include "models/ResoursesModel.h"
#include "models/SettingsModel.h"
#include "models/VersionModel.h"
#include "utils/ScreenMetrics.h"

namespace tristate {

namespace display = engine::display;

namespace {
constexpr float kRowStep = 55;  // the button height 45 and a gap of 10
constexpr float kLabelSize = 24;

// Gives 0 without a progress model.
int frontier() { return Options::progressModel ? Options::progressModel->currentLevelInt() : 0; }
}  // namespace

std::shared_ptr<CheatPanel> CheatPanel::create() {
    // The panel must be owned by a shared_ptr before build() runs, because weak_from_this() gives
    // an empty pointer inside a constructor and the listeners would then do nothing.
    auto panel = std::shared_ptr<CheatPanel>(new CheatPanel());
    panel->setName("CheatPanel");
    panel->build();
    return panel;
}

CheatPanel::~CheatPanel() = default;

void CheatPanel::build() {
    // The fallback size keeps the panel usable while the screen size is still unset.
    const float w = static_cast<float>(ScreenMetrics::width() > 0 ? ScreenMetrics::width() : 1024);
    const float h = static_cast<float>(ScreenMetrics::height() > 0 ? ScreenMetrics::height() : 640);
    _backdrop = std::make_shared<display::Quad>(w, h, 0x000000);
    _backdrop->setAlpha(0.5f);
    addChild(_backdrop);
    // The listeners hold the panel weakly: the panel owns the buttons and they own the listeners,
    // so a strong pointer would form a cycle and keep it alive. Locking it also keeps the panel
    // alive until the handler returns.
    std::weak_ptr<display::DisplayObject> weak = weak_from_this();
    _backdrop->addEventListener(display::events::kTouch, [weak](display::Event& e) {
        auto self = weak.lock();
        if (!self) return;
        auto* panel = static_cast<CheatPanel*>(self.get());
        const auto* t = static_cast<display::TouchEvent&>(e).getTouch(*panel->_backdrop, display::TouchPhase::Began);
        // Reacts as the second tap begins, without waiting for the finger to lift.
        if (t && t->tapCount == 2) panel->close();
    });
    _texture = display::Texture::fromColor(400, 45, 0xFFDDDDDD);
    const std::string labels[] = {std::string("debug ") + (Options::DEBUG ? "true" : "false"),
                                  "resetProgress",
                                  "unlockAllLevel",
                                  "unlockOneLevel",
                                  "lockOneLevel",
                                  "Reset Puzzle pack"};
    for (std::size_t i = 0; i < 6; ++i) {
        auto button = std::make_shared<display::Button>(_texture, labels[i]);
        button->setFontName("Gretoon");
        button->setFontSize(kLabelSize);
        button->setFontColor(0x202020);
        button->setName(labels[i]);
        // Half of the 400 by 45 texture, so positions refer to button centres: the rows stand at y
        // = 55, 110 and so on to 330, and the first covers 32.5 to 77.5.
        button->setPivot(200, 22.5f);
        button->setPosition(w / 2, kRowStep * static_cast<float>(i + 1));
        button->addEventListener(display::events::kTriggered, [weak, i](display::Event&) {
            if (auto self = weak.lock()) static_cast<CheatPanel*>(self.get())->tapRow(i);
        });
        addChild(button);
        _buttons.push_back(button);
    }
}

bool CheatPanel::shown() const {
    if (_disposed || !visible() || alpha() <= 0 || !parent()) return false;  // a disposed panel is never shown
    // A hidden or fully transparent ancestor hides the panel too, though its own flags still say
    // visible.
    for (auto* p = parent(); p; p = p->parent())
        if (!p->visible() || p->alpha() <= 0) return false;
    return true;
}

void CheatPanel::tapRow(std::size_t i) {
    if (!shown() || i >= _buttons.size()) return;
    // The name keeps the label given at build time, so the trace stays the same after an action
    // changes the caption.
    engine::trace("cheatPanel", {{"button", _buttons[i]->name()}});
    switch (i) {
        case 0: onDebug(); break;
        case 1: onResetProgress(); break;
        case 2: onUnlockAllLevel(); break;
        case 3: onUnlockOneLevel(); break;
        case 4: onLockOneLevel(); break;
        default: onResetPuzzle(); break;
    }
}

void CheatPanel::onDebug() {
    // Flipped before the running game is told, so the game finds the new value.
    Options::DEBUG = !Options::DEBUG;
    _buttons[0]->setText(std::string("debug is ") + (Options::DEBUG ? "true" : "false"));
    if (Game::inst()) Game::inst()->changeDebug();
}

void CheatPanel::onResetProgress() {
    // The flag limits the reset to once per panel; a newly opened panel can reset again.
    if (_resetDone) return;
    _resetDone = true;
    if (Options::levelsModel) Options::levelsModel->clear();
    if (Options::progressModel) Options::progressModel->clear();
    if (Options::blockerModel) Options::blockerModel->clear();
    if (Options::settingsModel) Options::settingsModel->clear();
    if (Options::resoursesModel) Options::resoursesModel->clear();
    if (Options::versionModel) {
        Options::versionModel->clear();
        // The stores left hold current data: the next start must not convert them.
        Options::versionModel->setDataVersion(VersionModel::NOW_VERSION);
    }
    if (Options::infoModel) Options::infoModel->clear();
    engine::logLine("[CheatPanel] progress reset; the device id and the puzzle pieces stay");
    _buttons[1]->setText("is reset progress");
    _buttons[1]->setEnabled(false);
}

void CheatPanel::onUnlockAllLevel() {
    if (_unlockDone) return;
    _unlockDone = true;
    if (Options::progressModel) Options::progressModel->saveCurrentLevel(std::to_string(Menu::MAX_LVL_COUNT));
    // Gate ids run from 1 to the count inclusive; without a manager the count is 0 and no gate is
    // touched.
    const int gates = Options::blockerManager ? Options::blockerManager->count() : 0;
    if (Options::blockerModel)
        for (int id = 1; id <= gates; ++id) Options::blockerModel->saveStateBlocker(std::to_string(id), BlockerModel::UNLOCKED);
    _buttons[2]->setText("is unlock all level");
    _buttons[2]->setEnabled(false);
}

void CheatPanel::onUnlockOneLevel() {
    const int n = frontier();
    // From the last level nothing is stored; from a frontier of 0 this stores 1.
    if (n < Menu::MAX_LVL_COUNT && Options::progressModel) Options::progressModel->saveCurrentLevel(std::to_string(n + 1));
}

void CheatPanel::onLockOneLevel() {
    const int n = frontier();
    // Level 1 is the lowest this stores; gates opened earlier stay open.
    if (n > 1 && Options::progressModel) Options::progressModel->saveCurrentLevel(std::to_string(n - 1));
}

void CheatPanel::onResetPuzzle() {
    if (!Options::puzzleModel) return;
    Options::puzzleModel->clear();
    // Puts the nine parts 801 to 809 back after the clear, so the store ends with exactly these.
    for (int part = 801; part <= 809; ++part) Options::puzzleModel->savePuzzlePart("800", std::to_string(part));
}

void CheatPanel::close() {
    if (_disposed) return;  // closing disposes: a second close does nothing, as a second dispose
    // The parent may hold the last strong reference, so this one keeps the panel alive through
    // dispose().
    auto keep = weak_from_this().lock();
    engine::trace("windowClose", {{"window", "CheatPanel"}});
    removeFromParent(false);
    dispose();
}

void CheatPanel::dispose() {
    if (!_disposed) {
        _disposed = true;
        // Buttons and backdrop may still be held elsewhere; without listeners they no longer reach
        // the panel.
        for (auto& b : _buttons) b->removeEventListeners();
        _buttons.clear();
        if (_backdrop) _backdrop->removeEventListeners();
        _backdrop.reset();
        _texture.reset();
    }
    display::Sprite::dispose();
}

}  // namespace tristate
