/*
 * Runs a small state machine from a table: changeState() starts a row's animation and stores its
 * next state, and the skeleton's completion feeds that stored state back into changeState(), until
 * disposal. An outside container is moved at those same changes. The skeleton is optional, and
 * each use of it is guarded.
 */
#include "UIControls/window/HiTechScreenUI.h"

#include "engine/display/Framework.h"
#include "engine/runtime/Log.h"
#include "engine/tween/TweenManager.h"
#include "game/Objects/floor/FloorSkeletons.h"
#include "storage/AssetsStorage.h"

namespace tristate {

namespace {
constexpr const char* kSkeleton = "HiTechScreen";
constexpr const char* kAtlas = "GlobalMenu";

// Every next state here names itself as its own next, so a chain settles after one step. With the
// screen at (400, 300), "screen_start" puts the container at (325, 210), and the "screen_idle"
// that follows moves it to (400, 300).
constexpr HiTechScreenUI::StateRow kRows[] = {
    {"idle", "idle", "idle", -75, -90},
    {"idle2", "idle2", "idle2", 0, 0},
    {"screen_start", "screen_start", "screen_idle", -75, -90},
    {"screen_start2", "screen_start2", "screen_idle", 0, 0},
    {"screen_idle", "screen_idle", "screen_idle", 0, 0},
    {"screen_talk", "screen_talk", "screen_talk", 0, 0},
    {"screen_end", "screen_end", "idle", 0, 0},
};
}  // namespace

const HiTechScreenUI::StateRow* HiTechScreenUI::row(std::string_view state) {
    for (const auto& r : kRows)
        if (r.state == state) return &r;
    return nullptr;
}

HiTechScreenUI::HiTechScreenUI() {
    if (!AssetsStorage::manager) return;
    auto data = AssetsStorage::getSkeletonData(kSkeleton, std::string(kAtlas));
    if (!data) {
        AssetsStorage::removeSkeletonJson(kSkeleton);
        engine::logLine("[HiTechScreenUI] no skeleton \"HiTechScreen\": the screen shows nothing");
        return;
    }
    skeleton_ = std::make_shared<HeldSkeletonDisplay>(kSkeleton, data, AssetsStorage::manager->getTextureAtlas(kAtlas));
    skeleton_->setTouchable(false);
    skeleton_->skeleton().setSlotsToSetupPose();
    skeleton_->state().timeScale = TIME_SCALE;
    // The listener holds a bare this; dispose(), which the destructor also calls, clears it before
    // the object goes.
    skeleton_->state().addListener(
        engine::skeleton::TrackEventType::Complete,
        [this](engine::skeleton::TrackEntry&, const engine::skeleton::Event*) { onAnimationComplete(); });
    if (auto* framework = engine::display::Framework::current()) framework->juggler().add(skeleton_);
    addChild(skeleton_);
}

HiTechScreenUI::~HiTechScreenUI() { dispose(); }

void HiTechScreenUI::changeState(const std::string& state) {
    if (isDisposed()) return;
    // An unknown name leaves nextState_ alone, so when the running animation completes, the
    // earlier row's next state replaces that name.
    if (const StateRow* r = row(state)) {
        updateScreenPosition(state);
        nextState_ = std::string(r->next);
        // Not looped: a state repeats because its row leads back to itself. If the skeleton lacks
        // the animation, the track keeps what it was playing.
        if (skeleton_ && skeleton_->skeleton().data().hasAnimation(r->animation))
            skeleton_->state().setAnimation(0, r->animation, false);
    }
    nowState_ = state;
}

void HiTechScreenUI::onAnimationComplete() {
    if (!isDisposed() && !nextState_.empty()) changeState(nextState_);
}

double HiTechScreenUI::getTimeAnimation(std::string_view animation) const {
    if (!skeleton_) return 0;
    const auto* found = skeleton_->skeleton().data().findAnimation(animation);
    // The track runs 2.5 times faster than authored, so a 5 s animation is reported as 2 s.
    return found ? double(found->duration) / double(TIME_SCALE) : 0;
}

std::string HiTechScreenUI::playing() const {
    if (!skeleton_) return "";
    auto entry = skeleton_->state().getCurrent(0);
    return entry && entry->animation ? entry->animation->name : "";
}

void HiTechScreenUI::updateScreenPosition(const std::string& state) {
    const StateRow* r = row(state.empty() ? nowState_ : state);
    if (!container_ || !r) return;
    // The offset is added to the screen's own x and y, so the container has to live in the same
    // coordinate space. Moving the screen alone does not carry it along; the next placement does.
    container_->setPosition(x() + r->dx, y() + r->dy);
}

void HiTechScreenUI::setScreenContainer(engine::display::DisplayObjectPtr container) {
    container_ = std::move(container);
    updateScreenPosition();
}

void HiTechScreenUI::dispose() {
    if (isDisposed()) return;
    // The container is disposed together with the screen, although it was made outside. Moving it
    // to a local first leaves the member empty during the removal.
    if (auto container = std::move(container_)) container->removeFromParent(true);
    if (auto skeleton = std::move(skeleton_)) {
        engine::tween::TweenManager::shared().killTweensOf(static_cast<const engine::tween::PropertyTarget*>(skeleton.get()));
        if (auto* framework = engine::display::Framework::current()) {
            // The constructor gave the skeleton to the juggler, so it is taken out here before it
            // is disposed.
            framework->juggler().removeTweens(skeleton.get());
            framework->juggler().remove(skeleton.get());
        }
        skeleton->removeEventListeners();
        // Listeners go before the tracks, so clearing the tracks cannot call back into this
        // object.
        skeleton->state().clearAllListeners();
        skeleton->state().clearTracks();
        skeleton->removeFromParent(false);
        skeleton->dispose();  // gives back the one hold of "HiTechScreen"
    }
    engine::display::Sprite::dispose();
}

}  // namespace tristate
