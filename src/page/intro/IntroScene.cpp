/*
 * Plays a cutscene as a small state machine over skeletons that are built up front. changeState()
 * hides what is on stage, shows the skeletons of the new state and hangs a Complete listener on
 * the one that ends it; onComplete() then enters next_, until the state "dispose" calls end(). The
 * skip button reaches end() directly. Ending only freezes the skeletons and reports; dispose() is
 * a separate step that stops the voice and releases them.
 */
#include "page/intro/IntroScene.h"

#include "UIControls/window/LoadingScreen.h"
#include "engine/audio/SoundGroup.h"
#include "engine/audio/SoundInstance.h"
#include "engine/display/Framework.h"
#include "engine/display/Juggler.h"
#include "engine/display/Painter.h"
#include "engine/display/TouchEvent.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Trace.h"
#include "game/Objects/floor/FloorSkeletons.h"
#include "managers/VolumeManager.h"
#include "storage/AssetsStorage.h"
#include "utils/ScreenMetrics.h"

namespace tristate {

namespace display = engine::display;

namespace {
// Indices into NAMES, ATLASES, skeletons_ and completeListener_, so their order must match the
// arrays in the header.
constexpr int S1 = 0, S2 = 1, S3L2 = 2, S4L2 = 3, S5L2 = 4;
}  // namespace

IntroScene::IntroScene(std::function<void()> onIntroEnd) : MenuScreen("IntroScene"), onIntroEnd_(std::move(onIntroEnd)) {
    // -1 stands for "no listener", because hideAll() takes 0 and above as a real id.
    completeListener_.fill(-1);
    engine::logLine("[IntroScene] Init");
}

IntroScene::~IntroScene() = default;

void IntroScene::build() {
    background_ = MenuScreen::coverBackground();
    addChild(background_);
    const float w = static_cast<float>(ScreenMetrics::width()), h = static_cast<float>(ScreenMetrics::height());
    for (int i = 0; i < SKELETONS; ++i) {
        const std::string name = NAMES[static_cast<std::size_t>(i)];
        const std::string atlas = ATLASES[static_cast<std::size_t>(i)];
        auto data = AssetsStorage::getSkeletonData(name, atlas);
        auto atlasPtr = AssetsStorage::manager ? AssetsStorage::manager->getTextureAtlas(atlas) : nullptr;
        if (!data) {
            // The hold was counted also for nothing: give it back at once.
            AssetsStorage::removeSkeletonJson(name);
            engine::logLine("[IntroScene] no skeleton \"" + name + "\"; its scenes show without it");
            continue;
        }
        auto sk = std::make_shared<HeldSkeletonDisplay>(name, data, atlasPtr);
        sk->setMeshRendering(true);
        sk->setTouchable(false);
        // Scales the design height to the screen height: 538 high gives 538 / 1076 = 0.5.
        sk->setScale(h / DESIGN_HEIGHT);
        sk->setPosition(w * 0.5f, h);
        sk->skeleton().setToSetupPose();
        if (auto* fw = display::Framework::current()) fw->juggler().add(sk);
        skeletons_[static_cast<std::size_t>(i)] = sk;
    }
    skip_ = std::make_shared<display::Button>(texture("forward_off", "LoadingScreen") ? texture("forward_off", "LoadingScreen")
                                                                                      : display::Texture::fromColor(96, 96, 0),
                                              "", texture("forward_on", "LoadingScreen"));
    skip_->setName("skip");
    centrePivot(*skip_);
    skip_->setScale(SKIP_SCALE);
    // Measured after the scale is set. The pivot is the centre, so half the size plus 10 leaves a
    // gap of 10: a button 100 wide on a screen 1920 wide gets x = 1860 and ends at 1910.
    const auto b = skip_->bounds(this);
    skip_->setPosition(w - b.width * 0.5f - 10, h - b.height * 0.5f - 10);
    skip_->addEventListener(display::events::kTouch, [this](display::Event& e) {
        auto& te = static_cast<display::TouchEvent&>(e);
        if (skip_ && te.getTouch(*skip_, display::TouchPhase::Ended)) onSkipTap();
    });
    addChild(skip_);
    // The handle is kept because end() leaves the voice playing; dispose() stops it.
    if (auto* music = AssetsStorage::musicManager) {
        voice_ = music->playFx("Intro", 0);
        if (voice_) voice_->fadeFrom(0, static_cast<float>(VolumeManager::getVolume("Intro")), 1500, false);
    }
    // Comes last, since show() counts on the skip button being the topmost child.
    changeState("scene1");
}

// Clears the stage between states. The skeletons stay in skeletons_ for later use: the first one
// plays in scenes one, three and four.
void IntroScene::hideAll() {
    for (int i = 0; i < SKELETONS; ++i) {
        auto& sk = skeletons_[static_cast<std::size_t>(i)];
        if (!sk) continue;
        auto& id = completeListener_[static_cast<std::size_t>(i)];
        if (sk->parent() && id >= 0) sk->state().removeListener(engine::skeleton::TrackEventType::Complete, id);
        id = -1;
        sk->removeFromParent(false);
    }
    if (eventListener_ >= 0 && skeletons_[S4L2])
        skeletons_[S4L2]->state().removeListener(engine::skeleton::TrackEventType::Event, eventListener_);
    eventListener_ = -1;
}

// Plays the animation once on track 0, without looping, so that its completion can end the state.
// A missing skeleton is skipped.
void IntroScene::show(int i, const char* animation) {
    auto& sk = skeletons_[static_cast<std::size_t>(i)];
    if (!sk) return;
    sk->state().setAnimation(0, animation, false);
    // A step of zero time applies the new animation before the skeleton is shown again, so it does
    // not appear in the pose its last scene left.
    sk->advanceTime(0);
    // Puts the skeleton just below the skip button: with background and button there it goes to
    // index 1, the next one to index 2, above the first.
    addChildAt(sk, std::max(0, numChildren() - 1));
}

// Does nothing once the intro has ended or is disposed. An unknown name shows nothing and moves on
// to the next_ set earlier, if there is one.
void IntroScene::changeState(const std::string& state) {
    if (ended_ || isDisposed()) return;
    hideAll();
    state_ = state;
    engine::trace("introState", {{"state", state}});
    int ender = -1;
    if (state == "scene1") {
        show(S1, "Scene1"), ender = S1, next_ = "scene2";
    } else if (state == "scene2") {
        show(S2, "Scene2"), ender = S2, next_ = "scene3";
    } else if (state == "scene3") {
        show(S1, "Scene3"), ender = S1, next_ = "scene4";
    } else if (state == "scene4") {
        next_ = "dispose";
        // Four skeletons play together here, so all are needed; with one missing, ender stays -1
        // and the intro goes straight on to "dispose".
        if (skeletons_[S1] && skeletons_[S4L2] && skeletons_[S3L2] && skeletons_[S5L2]) {
            show(S1, "Scene4");
            show(S4L2, "Scene4_5");
            show(S3L2, "seed_portal");
            show(S5L2, "Scene5");
            ender = S5L2;
            eventListener_ = skeletons_[S4L2]->state().addListener(
                engine::skeleton::TrackEventType::Event,
                [this](engine::skeleton::TrackEntry&, const engine::skeleton::Event* ev) {
                    // The first skeleton leaves the stage in the middle of the scene, when the
                    // fourth one's animation sends this event.
                    if (ev && ev->data && ev->data->name == EVENT_SCENE1_OFF && skeletons_[S1])
                        skeletons_[S1]->removeFromParent(false);
                });
        }
    } else if (state == "dispose") {
        // hideAll() has already run, so a natural end leaves the bare background, while a skip
        // keeps the current picture standing.
        next_.clear();
        end();
        return;
    }
    if (ender < 0) {
        // A missing skeleton cannot end its state: go on to the next one.
        if (!next_.empty()) changeState(next_);
        return;
    }
    // The id is kept for hideAll(). A listener left from scene one would call onComplete() a
    // second time when the same skeleton finishes scene three.
    completeListener_[static_cast<std::size_t>(ender)] = skeletons_[static_cast<std::size_t>(ender)]->state().addListener(
        engine::skeleton::TrackEventType::Complete,
        [this](engine::skeleton::TrackEntry&, const engine::skeleton::Event*) { onComplete(); });
}

// The next name is copied because changeState() takes it by reference and assigns next_ while it
// runs.
void IntroScene::onComplete() {
    if (ended_ || next_.empty()) return;
    // Entering the next state removes this listener: run it after the state's call.
    auto next = next_;
    changeState(next);
}

// skip() can also come from code before open(); without a built scene it has no effect.
void IntroScene::onSkipTap() {
    if (ended_ || !built()) return;
    end();
}

void IntroScene::end() {
    if (ended_) return;
    // Set before the callback runs, so that a second tap or a late completion cannot report the
    // end again.
    ended_ = true;
    engine::trace("introEnd", {{"state", state_}});
    if (skip_) skip_->setTouchable(false);
    if (background_) background_->setTouchable(false);
    for (auto& sk : skeletons_)
        if (sk) sk->state().timeScale = 0;
    // Moved to a local first: the callback may dispose the scene, which clears onIntroEnd_ while
    // the callback is still running. No member is used after the call.
    auto callback = std::move(onIntroEnd_);
    onIntroEnd_ = nullptr;
    if (callback) callback();
    else LoadingScreen::show();
}

void IntroScene::dispose() {
    if (isDisposed()) return;
    if (voice_) voice_->stop();
    voice_.reset();
    // Must run while skeletons_ is still filled, as it removes the listeners through it.
    hideAll();
    for (auto& sk : skeletons_) {
        if (!sk) continue;
        // Off the juggler before disposal, so that it does not go on advancing a disposed
        // skeleton.
        if (auto* fw = display::Framework::current()) fw->juggler().remove(sk.get());
        sk->state().clearAllListeners();
        sk->state().clearTracks();
        sk->dispose();  // releases its name's hold, once
        sk.reset();
    }
    onIntroEnd_ = nullptr;
    skip_.reset();
    background_.reset();
    MenuScreen::dispose();
}

}  // namespace tristate
