#pragma once
// A spider web: a horizontal strip across a gap. Its bodies, all placed at the web's
// top-left corner without rotation:
//   around sensor  static sensor over the upper half plus 10 on the left, right and top;
//   end sensor     static sensor over the web but its bottom 10, in the world only while
//                  the web is torn and grows back;
//   trampoline     kinematic solid below the top 10 (droplets stand on it);
//   sticky strip   kinematic fluid over the top 10 (drag, and the balls' webJump mark).
// The around sensor, trampoline and strip form one compound that a tear takes out of the
// world and a regrowth puts back.
//
// Pre-contact answers last as long as the contact: only a liquid droplet that is not big
// stands on the web; ice, gas, big droplets and objects pass. A gas cloud whose ball meets
// a trampoline while droplet balls are inside this web's around sensor is caught
// (inSpiderNet holds its state changes back) until 0.1 s after its last trampoline
// contact. Ice, big droplets and the level's dynamic objects tear the web; with regrowth
// on it grows back 3 s later, once no droplet ball is inside the end sensor.
//
// While the liquid player is inside the around sensor the web writes the touch surfaces'
// aim channel (TouchManager::touchAngle, touchIterAngle, deltaWebY) at every step and aims
// its aim dots. The skeleton bounces ("jump2", or "jump" after a web jump) when the first
// droplet ball arrives and when the last one leaves.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/DisplayObjectContainer.h"
#include "engine/physics/Body.h"
#include "engine/physics/Compound.h"
#include "engine/physics/World.h"
#include "engine/runtime/Subscription.h"
#include "engine/tween/TweenManager.h"
#include "events/EventCallback.h"
#include "game/Objects/floor/FloorSkeletons.h"

namespace tristate {

class WaterBoy;
class WaterTermometr;

class Spiderweb : public engine::display::DisplayObjectContainer {
public:
    using BodyPtr = std::shared_ptr<engine::physics::Body>;
    using SkeletonPtr = std::shared_ptr<HeldSkeletonDisplay>;

    inline static int ALL_THIS_QUANTITY = 0;
    static constexpr const char* DEFAULT_ANIM = "default";
    static constexpr const char* BREAK_ANIM = "break";
    static constexpr const char* NONE_ANIM = "none";
    static constexpr const char* RESTORE_ANIM = "restore";
    static constexpr const char* JUMP_ANIM = "jump";
    static constexpr const char* JUMP_2_ANIM = "jump2";
    static constexpr double AROUND_OFFSET = 10;
    static constexpr double STRIP_HEIGHT = 10;
    static constexpr double LIQUID_RELEASE = 0.25, GAS_RELEASE = 0.1, REGROWTH_DELAY = 3;
    static constexpr const char* SKELETON = "Web";

    // Builds the web and puts it on the level's sensor layer (when a level runs).
    static std::shared_ptr<Spiderweb> make(double x = 0, double y = 0, double width = 100, double height = 10,
                                           double rotation = 0, std::optional<std::string> imgId = std::nullopt,
                                           bool needAutoUnDestroy = true);
    Spiderweb(double x, double y, double width, double height, double rotation, std::optional<std::string> imgId,
              bool needAutoUnDestroy);
    ~Spiderweb() override;

    static void setDefault() { ALL_THIS_QUANTITY = 0; }
    static void resetStatics() { setDefault(); }
    // The skin base: "web1" for "web1" and "web3", "web2" for "web2" and "web4".
    std::string imgID() const;
    const std::string& imgId() const { return _imgId; }

    void changeState(std::string stateType);
    void dispose() override;

    // ---- reads -------------------------------------------------------------------
    int thisQuantity() const { return _thisQuantity; }
    bool isDestroy() const { return _isDestroy; }
    bool canUnDestroy() const { return _canUnDestroy; }
    bool needUnDestroy() const { return _needUnDestroy; }
    bool needAutoUnDestroy() const { return _needAutoUnDestroy; }
    bool regrowthPending() const { return _tweenUnDestroy.active(); }
    int bodyAroundQuantity() const { return _bodyAroundQuantity; }
    int bodyAroundEndQuantity() const { return _bodyAroundEndQuantity; }
    int bodyQuantity(int dropletId) const;
    bool hasPendingRelease(int dropletId) const { return _outDelayDic.count(dropletId) != 0; }
    std::size_t pendingReleases() const { return _outDelayDic.size(); }
    const std::vector<WaterBoy*>& droplets() const { return waterBoyArr; }
    const std::string& nextState() const { return _nextState; }
    bool isDisposed() const { return _disposed; }
    const SkeletonPtr& skeleton() const { return _skeleton; }
    const BodyPtr& stickyBody() const { return _stickyBody; }
    const BodyPtr& aroundSensor() const { return _aroundSensor; }
    const BodyPtr& aroundEndSensor() const { return _aroundEndSensor; }
    double x() const { return _x; }
    double y() const { return _y; }
    double width() const { return _width; }
    double height() const { return _height; }

    BodyPtr body;  // the trampoline
    std::string nowState;

private:
    using Callback = engine::physics::InteractionCallback;
    void construct();
    void initBodies();
    void initSkeleton();
    void initListeners();
    bool mine(const Callback& cb) const;
    std::optional<engine::physics::PreFlag> preListenerHandler(const engine::physics::PreCallback& cb);
    void sensorBeginHandler(const Callback& cb);
    void sensorEndHandler(const Callback& cb);
    void stickyHandler(const Callback& cb, int delta);
    void aroundSensorBeginHandler(const Callback& cb);
    void aroundSensorOngoingHandler(const Callback& cb);
    void aroundSensorEndHandler(const Callback& cb);
    void aroundEndSensorBeginHandler(const Callback& cb);
    void aroundEndSensorEndHandler(const Callback& cb);
    void bounceArroundWeb(WaterTermometr* termometr);
    void destroy();
    void unDestroy();
    void addEndSensorListeners();
    void removeEndSensorListeners();
    void cancelRelease(int dropletId);
    void startRelease(WaterBoy* droplet, double delay, bool gas);
    void onOut(WaterBoy* droplet);
    void updateChange(WaterBoy* droplet);
    void onSkeletonComplete();
    void onPauseAnim();
    void onResumeAnim();

    double _x, _y, _width, _height;
    std::string _imgId;
    bool _needAutoUnDestroy;
    bool _isDestroy = false, _canUnDestroy = true, _needUnDestroy = false;
    engine::tween::TweenHandle _tweenUnDestroy;
    BodyPtr _stickyBody, _aroundSensor, _aroundEndSensor;
    std::shared_ptr<engine::physics::Compound> _compound;
    std::map<int, int> _bodyQuantityDic;
    struct Release {
        engine::tween::TweenHandle delay;
        WaterBoy* droplet = nullptr;
    };
    std::map<int, Release> _outDelayDic;
    int _bodyAroundQuantity = 0, _bodyAroundEndQuantity = 0;
    std::vector<WaterBoy*> waterBoyArr;
    std::vector<int> waterBoyArrCount;
    SkeletonPtr _skeleton;
    std::string _nextState;
    int _thisQuantity;
    // The around sensor's three listeners, and those of the trampoline, the strip and the
    // pre-contact decisions; the end sensor's pair is made once and joins the world while the
    // web is torn with regrowth on.
    engine::runtime::Subscription _aroundBegin, _aroundOngoing, _aroundEnd;
    std::vector<engine::runtime::Subscription> _webListeners;
    std::shared_ptr<engine::physics::InteractionListener> _aroundEndBegin, _aroundEndEnd;
    engine::runtime::Subscription _aroundEndBeginSub, _aroundEndEndSub;
    EventCallback _pause, _resume;
    bool _constructed = false;
    bool _disposing = false;
    bool _disposed = false;
};

}  // namespace tristate
