/*
 * Runs the pause screen: it silences the sound groups on show, presents the level's goal and the
 * sound toggles, and ends in home, replay or resume. init() builds everything into one transparent
 * layer, so a single fade brings it in together with the shared bottom panel. Buttons are attached
 * when that fade ends, but a resume may come earlier, and the entrance then stops short of the
 * content. Each exit goes through exitOff() and acts only after its fade.
 */
#include "UIControls/window/PauseWindow.h"

#include <algorithm>
#include <cctype>

#include "Options.h"
#include "UIControls/window/BottomPanel.h"
#include "engine/audio/SoundGroup.h"
#include "engine/formats/Value.h"
#include "engine/runtime/Trace.h"
#include "game/Game.h"
#include "managers/GameModeManager.h"
#include "models/ProgressModel.h"
#include "models/ResoursesModel.h"
#include "statistic/AnalyticsManager.h"
#include "storage/AssetsStorage.h"
#include "utils/ScreenMetrics.h"

namespace tristate {

namespace display = engine::display;

// The panel must exist before init() takes its three buttons. The analytics event gets a key only
// for a manager or model that is present, so an absent one leaves its key out instead of reporting
// zero.
PauseWindow::PauseWindow() : BaseWindow("PauseWindow") {
    Game::initBottomPanel("forPause");
    engine::formats::Value open = {{"page", "PauseWindow"}, {"level", Options::levelID.id()}};
    if (Game::gameModeManager()) open["mode"] = Game::gameModeManager()->gameModeType();
    if (Options::progressModel) open["currentLevel"] = Options::progressModel->currentLevel();
    if (Options::resoursesModel) {
        open["currentEnergy"] = Options::resoursesModel->energy();
        open["currentCrystals"] = Options::resoursesModel->crystals();
    }
    AnalyticsManager::logEvent("open", open);
    needCloseBg_ = true;
}

PauseWindow::~PauseWindow() {
    if (Options::pauseWindow == this) Options::pauseWindow = nullptr;
}

void PauseWindow::init() {
    BaseWindow::init();
    const float w = static_cast<float>(ScreenMetrics::width()), h = static_cast<float>(ScreenMetrics::height());
    skeleton_ = WindowArt::skeleton("Pause", WindowArt::SOME_ALL, "seedMoleculasWindow/pauseLose");
    if (skeleton_) {
        skeleton_->setPosition(w / 2, h / 2);
        addChild(skeleton_);
    }
    content_ = display::makeSprite();
    content_->setName("content");
    content_->setAlpha(0);
    std::string level = WindowArt::localized("level_text");
    // The parameter is unsigned char because std::toupper is undefined for negative values, which
    // a plain char can hold for bytes above 127. A text of "Level" with the id "7" gives the title
    // "LEVEL 7".
    std::transform(level.begin(), level.end(), level.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    title_ = WindowArt::text(300, 100, level + " " + Options::levelID.id(), 48);
    title_->setName("levelTitle");
    title_->setPivot(150, 50);
    title_->setPosition(w / 2, h / 2 - 150);
    content_->addChild(title_);

    const auto* modes = Game::gameModeManager().get();
    // No mode manager counts as the normal mode. A mode that is neither normal nor firefly gets no
    // left side, just "=" and the star.
    const bool normal = !modes || modes->isNormalType();
    const bool fireflies = modes && modes->isSmallLightType();
    // The normal row has no number in front, so it is shifted 30 to the left to look centred. At a
    // width of 800 the atoms, "=" and star stand at 330, 414 and 495; in the firefly mode the
    // firefly, "=" and star stand at 360, 444 and 525.
    const float s = normal ? -30.f : 0.f, row = h / 2 - 2;
    if (fireflies) {
        countText_ = WindowArt::text(300, 100, std::to_string(modes->smallLightMaxCount()), 48);
        countText_->setName("maxCount");
        countText_->setHAlign(display::HAlign::Right);
        // Pivot on the right edge with right alignment: the number ends 100 left of the centre and
        // longer numbers grow away from the firefly.
        countText_->setPivot(300, 50);
        countText_->setPosition(w / 2 - 100 + s, row);
        content_->addChild(countText_);
        firefly_ = WindowArt::image(WindowArt::FIREFLY, WindowArt::SOME_ALL);
        WindowArt::centrePivot(*firefly_);
        firefly_->setPosition(w / 2 - 40 + s, row);
        content_->addChild(firefly_);
    } else if (normal) {
        atoms_ = std::make_shared<AtomsHOHView>(AtomsHOHView::ALL_ATOMS_ARRAY);
        atoms_->setScale(0.85f);
        atoms_->setPosition(w / 2 - 40 + s, row);
        content_->addChild(atoms_);
    }
    equalsText_ = WindowArt::text(100, 100, "=", 52);
    equalsText_->setPivot(50, 50);
    equalsText_->setPosition(w / 2 + 44 + s, row);
    content_->addChild(equalsText_);
    star_ = WindowArt::image("seedMoleculasWindow/newWin/star_light", WindowArt::SOME_ALL);
    WindowArt::centrePivot(*star_);
    star_->setPosition(w / 2 + 125 + s, row);
    content_->addChild(star_);
    soundButtons_ = std::make_shared<SoundButtons>();
    soundButtons_->setPosition(w / 2, h / 2 + 65);
    content_->addChild(soundButtons_);
    addChild(content_);

    if (auto* panel = BottomPanel::inst()) {
        homeButton_ = panel->homeButton;
        replayButton_ = panel->replayButton;
        playButton_ = panel->playButton;
    }
    // All three buttons are needed, or none is placed. Replay always comes out at 0 with the
    // others on either side: with widths of 100 and a gap of 20 the offsets are -120, 0 and 120.
    if (homeButton_ && replayButton_ && playButton_) {
        const float homeX = -(homeButton_->width() + BASE_BUTTON_WIDTH_OFFSET);
        const float replayX = homeX + homeButton_->width() + BASE_BUTTON_WIDTH_OFFSET;
        placeButton(*homeButton_, homeX, 0);
        placeButton(*replayButton_, replayX, 0.6);
        placeButton(*playButton_, replayX + replayButton_->width() + BASE_BUTTON_WIDTH_OFFSET, 0, false);
    }
}

// The covered flag and the two paused groups are a state that onResumeButtonTriggered() takes
// back, so a change to one needs the matching change in the other. Either sound manager may be
// absent.
void PauseWindow::show(const std::string& value) {
    BaseWindow::show(value);
    Options::isShowWindow = true;
    if (AssetsStorage::musicManager) AssetsStorage::musicManager->pauseAll();
    if (AssetsStorage::soundsManager) AssetsStorage::soundsManager->pauseAll();
}

void PauseWindow::showComplete() {
    BaseWindow::showComplete();
    playAppear(skeleton_.get(), [this] {
        // A background tap can start the exit before the content is in. Without this return the
        // content would fade in against the fade-out, and the buttons would be attached to a
        // closing window.
        if (exiting()) return;  // a resume during the entrance goes on
        std::vector<engine::tween::PropertyTarget*> targets{content_.get()};
        if (auto* panel = BottomPanel::inst()) {
            // Made transparent before it is made visible, so the panel doesn't flash before the
            // shared fade starts.
            panel->setAlpha(0);
            panel->setVisible(true);
            targets.insert(targets.begin(), panel);
        }
        fadeTo(targets, 1, 0.5, [this] { buttonListenerOn(); });
    });
}

void PauseWindow::buttonListenerOn() {
    listen(homeButton_, [this] { onHome(); });
    listen(replayButton_, [this] { onReplay(); });
    listen(playButton_, [this] { onResumeButtonTriggered(); });
}

// The click is played here and not in the button handlers, so a resume by background tap, which
// comes through onCloseWindow(), sounds the same as one by button.
void PauseWindow::exitOff() {
    WindowArt::playClick();
    buttonsOff();
    touchOff();
}

void PauseWindow::onHome() {
    exitOff();
    fadeWithPanel(0, 0.3, [] {
        engine::trace("windowAction", {{"window", "PauseWindow"}, {"action", "home"}});
        Game::onOutToMap();
    });
}

void PauseWindow::onReplay() {
    exitOff();
    // Read before the fade and captured by value, so the callback needs neither the window nor the
    // manager. Without a manager the mode is an empty string.
    const std::string mode = Game::gameModeManager() ? Game::gameModeManager()->gameModeType() : std::string();
    fadeWithPanel(0, 1, [mode] {
        engine::trace("windowAction", {{"window", "PauseWindow"}, {"action", "replay"}, {"mode", mode}});
        Game::onRestartGame(mode);
    });
}

void PauseWindow::onResumeButtonTriggered() {
    exitOff();
    // The level is started while the window is still in place, then the window goes, the sound
    // groups resume, and the covered flag is cleared last. The callback has no captures, which
    // lets it continue after the window has been removed.
    fadeWithPanel(0, 0.3, [] {
        // The window is gone after removePauseWindow: what follows touches only the level and the groups.
        if (Game::inst()) Game::inst()->start();
        Game::removePauseWindow();
        if (AssetsStorage::musicManager) AssetsStorage::musicManager->resumeAll();
        if (AssetsStorage::soundsManager) AssetsStorage::soundsManager->resumeAll();
        Options::isShowWindow = false;
    });
}

// Safe to repeat: later calls return at the guard. The listeners come off before the button
// references are dropped, and the buttons themselves stay with the panel that owns them.
void PauseWindow::dispose() {
    if (isDisposed()) return;
    if (Options::pauseWindow == this) Options::pauseWindow = nullptr;
    buttonsOff();
    homeButton_.reset(), replayButton_.reset(), playButton_.reset();
    disposeTween();
    WindowArt::removeSkeleton(skeleton_);
    // These are taken out of the content layer one by one. The count, "=", firefly and star are
    // still inside it when the layer itself is removed below, so for them only the references
    // remain to be dropped.
    for (display::DisplayObjectPtr o : std::initializer_list<display::DisplayObjectPtr>{title_, atoms_, soundButtons_})
        if (o) o->removeFromParent(true);
    title_.reset(), atoms_.reset(), soundButtons_.reset();
    if (content_) {
        // Stops a fade that may still be running on the layer before the layer is disposed of.
        engine::tween::TweenManager::shared().killTweensOf(static_cast<const engine::tween::PropertyTarget*>(content_.get()));
        content_->removeFromParent(true);
    }
    content_.reset(), countText_.reset(), equalsText_.reset(), firefly_.reset(), star_.reset();
    BaseWindow::dispose();
}

}  // namespace tristate
