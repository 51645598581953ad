/*
 * Runs a self-renewing animation chain: changeState() starts one track and fixes its follower in
 * _nextState, and play() registers onAnimationComplete(), which feeds that follower back into
 * changeState(). update() reads the thermometer, refreshes the overlays and restarts the chain
 * when the name prefix changes. _nowState and _nextState hold names without the prefix, while
 * _played holds the full name. init() builds the skeletons and starts the chain, doDie() ends it,
 * and dispose() gives back the pause entry and the skeleton data.
 */
#include "game/hero/FaceHero.h"

#include <cmath>
#include <cstdlib>

#include "constants/TermometrState.h"
#include "engine/display/Framework.h"
#include "engine/runtime/Runtime.h"
#include "game/hero/HeroLevel.h"
#include "game/hero/WaterBoy.h"
#include "game/tiles/WaterTermometr.h"

namespace tristate {

namespace {

double draw() {
    if (FaceHero::random) return FaceHero::random();
    // Dividing by RAND_MAX + 1.0 keeps the result below 1, and the double operand keeps the sum
    // from overflowing an int.
    return engine::runtime::Runtime::hasCurrent() ? engine::runtime::randomUnit()
                                                  : static_cast<double>(std::rand()) / (RAND_MAX + 1.0);
}

bool isIdleName(const std::string& s) { return s == "idle_1" || s == "idle_2" || s == "idle_3"; }
}  // namespace

FaceHero::FaceHero(WaterBoy* droplet, WaterTermometr* termometr, bool isAngry, std::optional<std::string> prefix)
    : _waterBoy(droplet), _termometr(termometr), _isAngry(isAngry), _givenPrefix(std::move(prefix)) {}

FaceHero::~FaceHero() { dispose(); }

void FaceHero::init() {
    // The overlays are added before the face, so the face starts on top of them; updateBoil()
    // changes that order later.
    for (auto& boil : _boils) {
        boil.build("Boil", nullptr);
        boil.setScale(SKELETON_SCALE);
        boil.slotsToSetupPose();
        if (boil.hasPicture()) {
            boil.display()->setVisible(false);
            addChild(boil.display());
        }
    }
    _faceName = _isAngry ? "DropFaceBlack" : "DropFace";
    _face.build(_faceName, nullptr, [this](engine::skeleton::AnimationStateData& d) { setStateData(d, _isAngry); });
    _face.setScale(SKELETON_SCALE);
    _face.slotsToSetupPose();
    if (_face.hasPicture()) {
        auto& data = _face.display()->skeleton().data();
        // The death time follows the real length of the animation; an enemy, or a face without
        // this animation, keeps the default of 1.
        if (!_isAngry)
            if (const auto* a = data.findAnimation("Turn_to_black")) timeToDie = static_cast<double>(a->duration);
        if (auto* f = engine::display::Framework::current()) f->juggler().add(_face.display());
        addChild(_face.display());
    }
    update(_givenPrefix);
    // update() returns early without a thermometer, so the chain is started here in that case.
    if (_played.empty()) changeState();
    setPivotY(5);
    // The handlers capture this, so the entry must be taken out again before the face goes;
    // dispose() does it under the same key.
    HeroLevel::pauseAdd(
        this, [this] { onPauseAnim(); }, [this] { onResumeAnim(); });
}

void FaceHero::setStateData(engine::skeleton::AnimationStateData& data, bool enemy) {
    if (enemy) {
        for (const char* idle : {"WATER_ANGRY_idle1", "WATER_ANGRY_idle2"})
            data.setMixBothWays(idle, "WATER_ANGRY_baffled", 0.15f);
        return;
    }
    const char* idles[] = {"idle_1", "idle_2", "idle_3"};
    data.setMixBothWays("idle_1", "idle_2", 0.1f);
    data.setMixBothWays("idle_2", "idle_3", 0.1f);
    data.setMixBothWays("idle_3", "idle_1", 0.1f);
    data.setMixBothWays("Side_idle_l", "Side_idle_r", 0.1f);
    // This mix is set in one direction only, from anticipation into joy.
    data.setMix("anticipate", "joy", 0.1f);
    const char* others[] = {"anticipate",    "joy",           "Side_idle_l",  "Side_idle_r",  "boil_idle_1",
                            "boil_idle_2",   "boil_idle_3",   "cloud_idle_1", "cloud_idle_2", "cloud_idle_3",
                            "frozen_idle_1", "frozen_idle_2", "frozen_idle_3"};
    for (const char* idle : idles)
        for (const char* other : others) data.setMixBothWays(idle, other, 0.1f);
    for (const char* boil : {"boil_idle_1", "boil_idle_2", "boil_idle_3"})
        for (const char* side : {"Side_idle_l", "Side_idle_r"}) data.setMixBothWays(boil, side, 0.1f);
}

// Compares the unprefixed name, so a face showing "cloud_idle_2" still counts as being in an idle.
bool FaceHero::isNoNewIdle() const { return !isIdleName(_nowState); }

// Wishes count only in the water state, in the order anticipation, joy, side look, and a side look
// also needs the droplet to be in collision. If both directions are set, left wins. Otherwise a
// draw decides: 0.2 gives "idle_1", 0.5 gives "idle_2" and 0.9 gives "idle_3".
std::string FaceHero::choose() const {
    const bool water = _termometr && _termometr->isWater();
    if (water && _needAnticipate) return "anticipate";
    if (water && _needJoy) return "joy";
    if (water && (needMovingLeft || needMovingRight) && _waterBoy && _waterBoy->isCollision())
        return needMovingLeft ? "Side_idle_l" : "Side_idle_r";
    const double r = draw();
    return r <= 0.33 ? "idle_1" : r <= 0.66 ? "idle_2" : "idle_3";
}

// Takes the full animation name. _speed must be set beforehand, because it is copied to the new
// track entry here. The completion handler runs once, so every play registers it again; without a
// picture nothing is registered, and the chain moves on only when onAnimationComplete() is called
// directly.
void FaceHero::play(const std::string& name) {
    _played = name;
    _hasPlayed = true;
    _face.play(name, false);
    if (_face.hasPicture()) {
        if (auto entry = _face.display()->state().getCurrent(0)) entry->timeScale = static_cast<float>(_speed);
        _face.onTrackComplete([this] { onAnimationComplete(); });
    }
}

// The returned reference points into _nameBuffer, so the next call overwrites the name it refers
// to.
const std::string& FaceHero::prefixed(std::string_view name) {
    _nameBuffer.assign(_animState);
    _nameBuffer.append(name);
    return _nameBuffer;
}

void FaceHero::playPrefixed(std::string_view name) { play(prefixed(name)); }

// Picks the follower when a state starts, not when it ends, so a wish raised in the middle of an
// animation normally shows one animation later. Both names go through choose() for the player and
// through a coin toss for the enemy.
void FaceHero::changeState(std::optional<std::string> state, bool forced) {
    _speed = 1;
    if (_isDie) {
        if (state.value_or("") != "Turn_to_black" && _nowState != "Turn_to_black") {
            _nowState = "Turn_to_black";
            // With no follower queued, onAnimationComplete() returns at once, and this makes the
            // death animation the last one.
            _nextState.clear();
            play("Turn_to_black");
        }
        return;
    }
    const std::string s = state.value_or("");
    if (_isAngry) {
        // The enemy's prefix has no trailing underscore, so its states carry a leading one:
        // "WATER_ANGRY" + "_idle1" gives "WATER_ANGRY_idle1".
        auto pick = [] { return draw() < 0.5 ? std::string("_idle1") : std::string("_idle2"); };
        std::string shown = s;
        if (s == "_idle1" || s == "_idle2" || s == "_baffled" || s == "_divide_end") {
            _nextState = pick();
        } else if (s == "_divide_start" || s == "_divide_idle") {
            // The divide idle queues itself and so repeats until another state is requested.
            _nextState = "_divide_idle";
        } else {
            shown = pick();
            _nextState = pick();
        }
        playPrefixed(shown);
        _nowState = shown;
        return;
    }
    if (isIdleName(s)) {
        // An unforced idle request is dropped while an idle is already showing, so repeated calls
        // don't restart it. The chain passes forced = true to get from one idle to the next.
        if (!(forced || !_hasPlayed || isNoNewIdle())) return;
        _nextState = choose();
        if (s == "idle_3") {
            _speed = 4;
            // "idle_3" runs at four times the speed and never follows itself; a second draw
            // replaces it with one of the other two.
            if (_nextState == "idle_3") _nextState = draw() < 0.5 ? "idle_1" : "idle_2";
        }
        playPrefixed(s);
        _nowState = s;
        return;
    }
    if (s == "anticipate" || s == "joy" || s == "Side_idle_l" || s == "Side_idle_r") {
        _nextState = choose();
        play(s);
        _nowState = s;
        return;
    }
    const std::string chosen = choose();
    _nextState = choose();
    const std::string& name = prefixed(chosen);
    // A prefixed name that the skeleton lacks falls back to plain "idle_1", while _nowState still
    // records the chosen state.
    if (!_face.hasPicture() || _face.hasAnimation(name)) play(name);
    else play("idle_1");
    _nowState = chosen;
}

void FaceHero::onAnimationComplete() {
    if (_nextState.empty()) return;
    // The name is copied into the by-value parameter, so changeState() can overwrite _nextState
    // while using it.
    changeState(_nextState, true);
}

void FaceHero::setNeedJoy(bool v) {
    if (_needJoy == v) return;
    _needJoy = v;
    // Joy is cut short at once. The new state gets through unforced even if it is an idle, because
    // _nowState is still "joy" at the check.
    if (_nowState == "joy") changeState(choose());
}

void FaceHero::setNeedAnticipate(bool v) {
    if (_needAnticipate == v) return;
    _needAnticipate = v;
    // Only the queued follower is chosen again; an anticipation already on screen plays to its
    // end.
    if (_nextState == "anticipate") _nextState = choose();
}

void FaceHero::update(std::optional<std::string> prefix) {
    if (!_termometr || _isDie || _disposed) return;
    std::string p;
    if (_isAngry) p = "WATER_ANGRY";
    else if (prefix) p = *prefix;
    else {
        const int state = _termometr->currentState();
        p = state == TermometrState::ICE ? "frozen_" : state == TermometrState::GAS ? "cloud_" : "";
    }
    // The overlays are refreshed on every update, even when the prefix is unchanged and the face's
    // chain goes on undisturbed.
    updateBoil();
    if (p != _animState || !_hasPlayed) {
        _animState = p;
        // The old follower and track are dropped and the pose reset before the new prefix starts,
        // so nothing of the former state carries over.
        _nextState.clear();
        _face.clearTracks();
        if (_face.hasPicture()) _face.display()->skeleton().setToSetupPose();
        changeState();
    }
}

void FaceHero::clearBoils() {
    for (std::size_t i = 0; i < _boils.size(); ++i) {
        auto& boil = _boils[i];
        boil.clearTracks();
        boil.slotsToSetupPose();
        if (boil.hasPicture()) {
            boil.display()->setVisible(false);
            if (auto* f = engine::display::Framework::current()) f->juggler().remove(boil.display().get());
        }
        _boilNames[i].clear();
        _boilY[i] = 0;
    }
    _boilCount = 0;
}

// Turns the thermometer's distance from zero into an overlay level. On the way back to water the
// count is mirrored: a health of 4 or -4 gives 6 - 4 = 2, so the level grows as the health nears
// zero.
void FaceHero::updateBoil() {
    if (!_termometr) return;
    int n = 0;
    if (!_isDie) {
        n = std::abs(_termometr->nowHealth);
        const bool relaxing = _termometr->isGasToWater() || _termometr->isIceToWater();
        if (relaxing) n = 6 - n;
        _faceInFront = !relaxing;
        // While returning to water the face goes to index 0, behind the overlays; otherwise it is
        // moved to the end, in front of them.
        if (_face.hasPicture()) setChildIndex(_face.display().get(), relaxing ? 0 : numChildren() - 1);
    }
    // Reaching a full state clears everything and sets _boilCount to 0, so the comparison below
    // starts from an empty set.
    if (_isDie || _boilCount == 0 || _termometr->valueIsWater() || _termometr->valueIsIce() || _termometr->valueIsGas())
        clearBoils();
    if (_isDie || n == _boilCount) return;
    if (n < _boilCount) {
        // Going from level 4 to 3 gives index 3, the fourth overlay. Clearing its name lets
        // changeBoil() start it again later.
        const auto i = static_cast<std::size_t>(n);  // overlay n + 1
        _boils[i].clearTracks();
        if (_boils[i].hasPicture()) _boils[i].display()->setVisible(false);
        _boilNames[i].clear();
    }
    if (n > 0) {
        changeBoil(n);
        _boilY[static_cast<std::size_t>(n - 1)] = _termometr->isToIce() ? 15 : _termometr->isGasToWater() ? 20 : 0;
        if (_boils[static_cast<std::size_t>(n - 1)].hasPicture())
            _boils[static_cast<std::size_t>(n - 1)].display()->setY(static_cast<float>(_boilY[static_cast<std::size_t>(n - 1)]));
    }
    _boilCount = n;
}

void FaceHero::changeBoil(int n) {
    std::string name;
    // The sweat names stop at 5, so the sixth overlay shows the fifth sweat animation.
    const int five = std::min(n, 5);
    if (_termometr->isToGas()) name = "boil" + std::to_string(n);
    else if (_termometr->isToIce()) name = "freeze_idle" + std::to_string(n);
    else if (_termometr->isGasToWater()) name = "sweat_gas" + std::to_string(five);
    else if (_termometr->isIceToWater()) name = "sweat_ice" + std::to_string(five);
    if (name.empty()) return;
    auto& boil = _boils[static_cast<std::size_t>(n - 1)];
    auto& shown = _boilNames[static_cast<std::size_t>(n - 1)];
    // An overlay already showing this animation keeps its loop running instead of jumping back to
    // the start.
    if (shown == name) return;
    shown = name;
    boil.play(name, true);
    if (boil.hasPicture()) {
        if (auto* f = engine::display::Framework::current()) f->juggler().add(boil.display());
        boil.slotsToSetupPose();
        boil.display()->setVisible(true);
    }
}

void FaceHero::doDie() {
    if (_isDie) return;
    // Set before changeState(), which then takes its death branch whatever state is asked for;
    // update() also stops working from here on.
    _isDie = true;
    clearBoils();
    changeState();
}

void FaceHero::onPauseAnim() {
    // _rate records the pause even without pictures. The overlays are stopped whether visible or
    // not.
    _rate = 0;
    if (_face.hasPicture()) _face.display()->setPlaybackRate(0);
    for (auto& b : _boils)
        if (b.hasPicture()) b.display()->setPlaybackRate(0);
}

void FaceHero::onResumeAnim() {
    _rate = 1;
    if (_face.hasPicture()) _face.display()->setPlaybackRate(1);
    for (auto& b : _boils)
        if (b.hasPicture()) b.display()->setPlaybackRate(1);
}

// Also reached from the destructor, so the flag keeps the data holds from being given back twice.
// The thermometer is disposed together with the face, so the caller must not go on using it as a
// live one.
void FaceHero::dispose() {
    if (_disposed) return;
    _disposed = true;
    HeroLevel::pauseRemove(this);
    if (_termometr) _termometr->dispose();
    // _faceName is still empty if init() never ran.
    _face.release(_faceName.empty() ? "DropFace" : _faceName);
    for (auto& b : _boils) b.release("Boil");
    DisplayObjectContainer::dispose();
}

}  // namespace tristate
