#pragma once
// The face that rides on a droplet: a skeleton ("DropFace", or "DropFaceBlack"
// for an enemy) playing a chain of one-shot animations. Each animation queues
// its follower when it starts: a wished state (anticipation, joy, a side look)
// by priority, otherwise one of three idles at random; the player's face plays
// the idles with its state's prefix ("frozen_", "", "cloud_"). Six "Boil"
// overlays show boiling, freezing or sweating while the thermometer moves
// between states; "Turn_to_black" plays once at death and is final.
//
// Without loaded skeleton data the face keeps its states and names all the
// same (played(), overlay()), so its rules run without pictures.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/display/DisplayObjectContainer.h"
#include "game/hero/DropSkeleton.h"

namespace tristate {

class WaterBoy;
class WaterTermometr;

class FaceHero : public engine::display::DisplayObjectContainer {
public:
    static constexpr double SKELETON_SCALE = 0.225;

    FaceHero(WaterBoy* droplet, WaterTermometr* termometr, bool isAngry, std::optional<std::string> prefix = {});
    // The face's mix table: the enemy's idles with its baffled look (0.15 s), the
    // player's idles, side looks, anticipation, joy and state idles (0.1 s). Pairs
    // not listed switch without a mix. The menu droplet uses the player's table.
    static void setStateData(engine::skeleton::AnimationStateData& data, bool enemy = false);
    ~FaceHero() override;
    // Builds the pictures and starts the first animation.
    void init();

    void changeState(std::optional<std::string> state = {}, bool forced = false);
    void update(std::optional<std::string> prefix = {});
    void doDie();
    // The current animation ended: plays the queued state.
    void onAnimationComplete();
    void onPauseAnim();
    void onResumeAnim();
    void dispose() override;

    bool needAnticipate() const { return _needAnticipate; }
    void setNeedAnticipate(bool v);
    bool needJoy() const { return _needJoy; }
    void setNeedJoy(bool v);
    bool needMovingLeft = false, needMovingRight = false;

    bool isNoAnticipate() const { return _nowState != "anticipate"; }
    bool isNoJoy() const { return _nowState != "joy"; }
    bool isNoMovingLeft() const { return _nowState != "Side_idle_l"; }
    bool isNoMovingRight() const { return _nowState != "Side_idle_r"; }
    bool isNoFall() const { return true; }
    bool isNoHit() const { return true; }
    bool isNoNewIdle() const;
    const std::string& animState() const { return _animState; }
    const std::string& nowState() const { return _nowState; }
    const std::string& nextState() const { return _nextState; }
    // The animation name played last and its speed factor.
    const std::string& played() const { return _played; }
    double speedFactor() const { return _speed; }
    double playbackRate() const { return _rate; }
    bool isDie() const { return _isDie; }
    double timeToDie = 1;
    // The overlay level and the name overlay n (1..6) shows ("" when cleared) at its y.
    int overlayLevel() const { return _boilCount; }
    const std::string& overlay(int n) const { return _boilNames[static_cast<std::size_t>(n - 1)]; }
    double overlayY(int n) const { return _boilY[static_cast<std::size_t>(n - 1)]; }
    bool faceInFront() const { return _faceInFront; }

    // Uniform draw in [0, 1); the runtime's random source unless replaced (tests).
    inline static std::function<double()> random;
    static void resetStatics() { random = nullptr; }

private:
    std::string choose() const;
    void play(const std::string& name);
    // Plays the prefix followed by the name, built in a buffer that keeps its room.
    void playPrefixed(std::string_view name);
    const std::string& prefixed(std::string_view name);
    void updateBoil();
    void clearBoils();
    void changeBoil(int n);

    WaterBoy* _waterBoy;
    WaterTermometr* _termometr;
    bool _isAngry;
    bool _isDie = false;
    bool _needAnticipate = false, _needJoy = false;
    std::string _animState, _nowState, _nextState, _played;
    std::optional<std::string> _givenPrefix;
    double _speed = 1, _rate = 1;
    std::string _faceName;
    std::string _nameBuffer;
    DropSkeleton _face;
    std::array<DropSkeleton, 6> _boils;
    std::array<std::string, 6> _boilNames{};
    std::array<double, 6> _boilY{};
    int _boilCount = 0;
    bool _faceInFront = true;
    bool _hasPlayed = false;
    bool _disposed = false;
};

}  // namespace tristate
