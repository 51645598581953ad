#pragma once
// A spoken-hint zone: an invisible static sensor rectangle. The first time the player's
// droplet enters it, every zone of the level with the same id goes away and the
// professor says the voice line the id names, so each line is said at most once per
// level however many zones carry it.
#include <memory>
#include <string>

#include "engine/physics/World.h"
#include "events/Subscription.h"

namespace tristate {

class HeadSoundCollider : public std::enable_shared_from_this<HeadSoundCollider> {
public:
    inline static int ALL_THIS_QUANTITY = 0;
    static void setDefault() { ALL_THIS_QUANTITY = 0; }
    static void resetStatics() { setDefault(); }

    HeadSoundCollider(std::string id = "", double x = 0, double y = 0, double width = 100, double height = 10,
                      double rotation = 0);
    ~HeadSoundCollider();
    HeadSoundCollider(const HeadSoundCollider&) = delete;
    HeadSoundCollider& operator=(const HeadSoundCollider&) = delete;
    void dispose();

    // A begin contact of a droplet's ball (the listener calls it; tests too).
    void entered();
    const std::string& id() const { return _id; }
    int thisQuantity() const { return _thisQuantity; }
    bool disposed() const { return _disposed; }
    const std::shared_ptr<engine::physics::Body>& body() const { return _body; }

private:
    void initPhysic();
    void initSensorListener();

    int _thisQuantity;
    std::string _id;
    double _x, _y, _width, _height, _rotation;
    int _bodyAroundQuantity = 0;
    std::shared_ptr<engine::physics::Body> _body;
    Subscription _sensorBeginListener;
    bool _disposed = false;
};

}  // namespace tristate
