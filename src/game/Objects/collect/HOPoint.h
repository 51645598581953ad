#pragma once
// One atom of a normal-mode level (H or O): a molecule over its glow with a kinematic
// circle sensor. A player droplet that touches it takes it ("collectAnyAtom" on the
// bus, the atom panel's slot fills, the professor may comment) and the molecule flies
// into the droplet; an enemy droplet that touches it first spoils it (it flies into the
// enemy and is lost for the result). An atom created taken (isDie) stands for an atom
// the level does not place: it fills its panel slot at once and counts as collected.
#include <memory>
#include <string>
#include <string_view>

#include "engine/physics/World.h"
#include "engine/tween/TweenManager.h"
#include "events/EventCallback.h"
#include "events/Subscription.h"
#include "game/Objects/ImageIsoObject.h"
#include "game/Objects/seed/SeedSkeleton.h"

namespace tristate {

class WaterBoy;

class HOPoint : public ImageIsoObject {
public:
    static constexpr const char* IDLE = "idle_active";
    static constexpr const char* PICKED_UP = "picked_up";
    static constexpr const char* DISPOSE = "dispose";
    // Only unique within a level; the process reset restarts it.
    inline static int ALL_THIS_QUANTITY = 0;
    static void resetStatics();

    // The top panel's atom slots a taken atom lights, filled by the panel's file when it is
    // loaded; a hook not filled does nothing (and counts no atom).
    struct AtomSlots {
        void (*setAtom)(std::string_view type) = nullptr;
        int (*atomCount)() = nullptr;
    };
    static AtomSlots atomSlots;

    // Use BaseObject::create<HOPoint>(...).
    HOPoint(bool isDie, std::string hoType, double x = 0, double y = 0, double width = 1, double height = 1);
    ~HOPoint() override;

    void initGraphics() override;
    void initBody() override;
    void afterConstruct() override;
    void dispose() override;

    void changeState(const std::string& stateType, WaterBoy* droplet = nullptr);
    bool isEnd() const { return nowState == PICKED_UP || nowState == DISPOSE; }
    const std::string& hoType() const { return _hoType; }
    void setHoType(std::string value) { _hoType = std::move(value); }
    const std::string& state() const { return nowState; }
    void setState(const std::string& value) {
        if (value != nowState) changeState(value);
    }
    const std::string& personalName() const { return _personalName; }
    bool disposed() const { return _disposed; }
    const SeedSkeleton::Ptr& visual() const { return _skeleton; }
    const SeedSkeleton::Ptr& visualBg() const { return _bgEffectSkeleton; }
    // The contact of one step with a droplet (the listeners call it; tests too).
    void touchedBy(WaterBoy* droplet, bool isEnemy);

    bool isDie;
    bool isAngryPick = false;
    std::string nowState = IDLE;

private:
    void onSensor(const engine::physics::InteractionCallback& cb, bool isEnemy);
    void onMoleculeComplete();
    void pickUp(WaterBoy* droplet);

    std::string _hoType;
    double _mainX, _mainY, _mainWidth, _mainHeight;
    SeedSkeleton::Ptr _skeleton, _bgEffectSkeleton;
    engine::tween::TweenHandle _tween;
    Subscription _sensorBeginListener, _sensorAngryBeginListener;
    std::string _nextState;
    std::string _personalName;
    EventCallback _pause, _resume;
    Subscription _pauseSub;
    Subscription _moleculeDone;  // the molecule's track completions
    bool _disposed = false;
};

}  // namespace tristate
