/*
 * Presents a level before play and either starts it or returns to the map. The constructor settles
 * the mode, which then decides the shadow texture, the visible goal tab and the level reference
 * that is finally opened. init() builds two transparent layers that fade in after the frame's
 * entrance, and the play button answers only after that fade. The back button stands outside the
 * layers and works from the start. Both ways out fade the whole window and end with its removal
 * through MenuStatics.
 */
#include "UIControls/window/StartWindow.h"

#include "Options.h"
#include "UIControls/menu/MenuStatics.h"
#include "com/utility/LevelRef.h"
#include "constants/GameModeType.h"
#include "engine/formats/Value.h"
#include "engine/runtime/Trace.h"
#include "managers/ScreenNavigation.h"
#include "models/ConfigModel.h"
#include "models/LevelsModel.h"
#include "models/ProgressModel.h"
#include "models/ResoursesModel.h"
#include "statistic/AnalyticsManager.h"
#include "utils/ScreenMetrics.h"

namespace tristate {

namespace display = engine::display;

// The argument is moved into levelID_, so the body reads the member and not the emptied parameter.
StartWindow::StartWindow(LevelRef levelID) : BaseWindow("StartWindow"), levelID_(std::move(levelID)) {
    // One star in either mode is enough: counts of 0 and 2 give true. Without a levels model the
    // flag keeps its initial value.
    if (auto* levels = Options::levelsModel.get())
        needShowStarNormal_ = levels->getNormalStarsCount(levelID_) != 0 || levels->getSmallLightStarsCount(levelID_) != 0;
    gameModeType_ = std::string(GameModeType::NORMAL);
    engine::formats::Value open = {{"page", "StartWindow"}, {"level", levelID_.number}};
    if (Options::progressModel) open["currentLevel"] = LevelRef::numberOr0(Options::progressModel->currentLevel());
    if (Options::resoursesModel) {
        open["currentEnergy"] = Options::resoursesModel->energy();
        open["currentCrystals"] = Options::resoursesModel->crystals();
    }
    AnalyticsManager::logEvent("open", open);
    // The firefly mode replaces the normal default only if the config model exists and has it for
    // this level. The texture below depends on the result, so it must be chosen after this.
    if (Options::configModel && Options::configModel->hasLevelSmallLight(levelID_))
        gameModeType_ = std::string(GameModeType::SMALL_LIGHT);
    bgShadowTexture_ = WindowArt::texture(
        gameModeType_ == GameModeType::SMALL_LIGHT ? "start_window_firefly_1" : "start_window_atoms_1", WindowArt::PANELS);
}

StartWindow::~StartWindow() {
    if (Options::startWindow == this) Options::startWindow = nullptr;
}

void StartWindow::init() {
    BaseWindow::init();
    const float cx = static_cast<float>(ScreenMetrics::halfW()), cy = static_cast<float>(ScreenMetrics::halfH());
    // The data layer takes the tabs, text and play button, the front layer the star bubble. They
    // are added in that order, so the bubble is drawn over the tabs.
    dataLayer_ = display::makeSprite();
    frontLayer_ = display::makeSprite();
    dataLayer_->setAlpha(0);
    frontLayer_->setAlpha(0);
    skeleton_ = WindowArt::resultFrame(5);
    if (skeleton_) addChild(skeleton_);
    // Added above the frame but below both layers, so the play button lies over the blocker and
    // can still be touched.
    touchFalseQuad_ = WindowArt::touchBlocker(430, 325);
    addChild(touchFalseQuad_);

    // Both tabs are built whatever the mode, and visibility alone picks one. Later code can
    // therefore call either without a null check.
    normalGameModeTabView_ = std::make_shared<NormalGameModeTabView>(AtomsHOHView::ALL_ATOMS_ARRAY, false, levelID_);
    normalGameModeTabView_->setY(2 * OFFSET_Y);
    smallLightGameModeTabView_ = std::make_shared<SmallLightGameModeTabView>(false, levelID_);
    smallLightGameModeTabView_->setY(2 * OFFSET_Y);
    levelText_ = WindowArt::text(400, 75, WindowArt::levelText(levelID_), 42);
    levelText_->setName("levelText");
    levelText_->setPivot(200, 0);
    levelText_->setPosition(cx, cy - 120);  // 200 on a landscape screen; over the panel on any
    playButton_ = std::make_shared<GlobalMenuPlayButton>();
    WindowArt::centrePivot(*playButton_);
    // The button is centred on its position, so scaling it to 0.4 of the screen scale shrinks it
    // evenly around that point.
    playButton_->setScale(static_cast<float>(ScreenMetrics::scale() * 0.4));
    playButton_->setPosition(cx, cy + 185);
    dataLayer_->addChild(normalGameModeTabView_);
    dataLayer_->addChild(smallLightGameModeTabView_);
    dataLayer_->addChild(levelText_);
    dataLayer_->addChild(playButton_);

    starOnBubleNormal_ = std::make_shared<StarOnBubleView>(false, true);
    starOnBubleNormal_->setTouchable(false);
    starOnBubleNormal_->setPosition(cx - 25, cy + 35);
    const bool fireflies = gameModeType_ == GameModeType::SMALL_LIGHT;
    normalGameModeTabView_->setVisible(!fireflies);
    smallLightGameModeTabView_->setVisible(fireflies);
    starOnBubleNormal_->setIsOn(true);
    frontLayer_->addChild(starOnBubleNormal_);
    addChild(dataLayer_);
    addChild(frontLayer_);
    // Where the art would make them meet, the star bubble goes below the goal's title and
    // the play button below the bubble and the goal's picture.
    GameModeTabView& tab = fireflies ? static_cast<GameModeTabView&>(*smallLightGameModeTabView_) : *normalGameModeTabView_;
    // The order matters: the bubble is moved clear of the title first, and the play button is then
    // measured against the bubble's final position. The last call can only be made for a tab that
    // has a goal picture.
    if (tab.titleText()) WindowArt::keepBelow(*tab.titleText(), *starOnBubleNormal_);
    WindowArt::keepBelow(*starOnBubleNormal_, *playButton_);
    if (auto* picture = tab.goalPicture()) WindowArt::keepBelow(*picture, *playButton_);

    // Added to the window itself, so it is visible while the layers are still transparent, and the
    // player can leave during the entrance. The listener id is kept for dispose().
    backButton_ = WindowArt::button("buttons/back", WindowArt::PANELS);
    backButton_->setScale(static_cast<float>(ScreenMetrics::scale()));
    addChild(backButton_);
    backListener_ =
        backButton_->addEventListener(display::events::kTriggered, [this](display::Event&) { onBackButtonTriggered(); });
}

void StartWindow::show(const std::string& value) {
    engine::trace("windowOpen", {{"window", windowName()}, {"level", levelID_.id()}, {"mode", gameModeType_}});
    BaseWindow::show(value);
}

void StartWindow::showComplete() {
    BaseWindow::showComplete();
    // The constructor's result is handed over before the two calls below, so that they find it
    // already set.
    starOnBubleNormal_->needShowStar = needShowStarNormal_;
    starOnBubleNormal_->onCompleteWindow();
    starOnBubleNormal_->onStartWindow();
    // The content waits for the frame's entrance and a further delay of 1 before it starts to fade
    // in.
    playAppear(skeleton_.get(), [this] { delay(1, [this] { contentFade(); }); });
}

void StartWindow::contentFade() {
    normalGameModeTabView_->showOtherCup();
    smallLightGameModeTabView_->showOtherCup();
    fadeTo({dataLayer_.get(), frontLayer_.get()}, 1, 0.5, [this] {
        // A listener id of 0 stands for none. The check keeps a second completed fade from
        // attaching another handler, which would start the level twice on one tap.
        if (playListener_) return;
        playListener_ = playButton_->addEventListener(display::events::kTriggered, [this](display::Event&) {
            WindowArt::playClick();
            onPlay();
        });
    });
}

// Can be called at any time and more than once, since the id goes back to 0. Both exits and
// dispose() rely on this.
void StartWindow::playOff() {
    if (playListener_ && playButton_) playButton_->removeEventListener(display::events::kTriggered, playListener_);
    playListener_ = 0;
}

void StartWindow::onPlay() {
    playOff();
    fadeTo({this}, 0, 1, [this] {
        // The reference combines the number with the mode this window settled on, and not with a
        // mode that came in levelID_. The callback reads members, so the window has to live until
        // the removal at its end, after which nothing here touches it.
        const LevelRef level{levelID_.number, gameModeType_};
        engine::trace("windowAction",
                      {{"window", windowName()}, {"action", "play"}, {"level", level.id()}, {"mode", level.mode}});
        ScreenNavigation::changeLevel(level, true);
        // The map's disposal on the next frame takes the window with it; it goes now,
        // faded out, so the slot is free whatever the map does.
        MenuStatics::removeStartWindow();
    });
}

// This can run before the play listener exists; playOff() then has nothing to remove.
void StartWindow::onBackButtonTriggered() {
    playOff();
    fadeTo({this}, 0, 0.3, [] { MenuStatics::removeStartWindow(); });
}

void StartWindow::dispose() {
    if (isDisposed()) return;
    if (Options::startWindow == this) Options::startWindow = nullptr;
    disposeTween();
    // Has to run while playButton_ is still set, because the listener is removed through it.
    playOff();
    WindowArt::removeSkeleton(skeleton_);
    // The children leave before their layers do. Null entries are skipped, which covers a window
    // disposed of before init() has run.
    for (display::DisplayObjectPtr o : std::initializer_list<display::DisplayObjectPtr>{
             touchFalseQuad_, starOnBubleNormal_, normalGameModeTabView_, smallLightGameModeTabView_, levelText_, playButton_})
        if (o) o->removeFromParent(true);
    auto& tweens = engine::tween::TweenManager::shared();
    // The braces copy the pointers, so the members keep their references through the loop and are
    // reset separately at the end.
    for (auto& layer : {dataLayer_, frontLayer_}) {
        if (!layer) continue;
        tweens.killTweensOf(static_cast<const engine::tween::PropertyTarget*>(layer.get()));
        layer->removeFromParent(true);
    }
    if (backButton_) {
        backButton_->removeEventListener(display::events::kTriggered, backListener_);
        backButton_->removeFromParent(true);
    }
    touchFalseQuad_.reset(), starOnBubleNormal_.reset(), normalGameModeTabView_.reset();
    smallLightGameModeTabView_.reset(), levelText_.reset(), playButton_.reset(), backButton_.reset();
    dataLayer_.reset(), frontLayer_.reset();
    BaseWindow::dispose();
}

}  // namespace tristate
