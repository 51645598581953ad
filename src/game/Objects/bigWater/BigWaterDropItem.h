#pragma once
// One drop of a drop source: a small dynamic ball with its picture. The drop is made
// once and flies many times: between flights it waits in its source's pool with its
// body, image and listener kept (the listener stays in the world for the drop's life and
// acts only while the drop is in play), so a launch allocates nothing. The first collision of
// a flight takes it back into the pool; a drop that hits the player's droplet feeds its
// growth, and every hit plays a drop sound that fades with the distance to the player.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/display/DisplayObjectContainer.h"
#include "engine/physics/Types.h"
#include "events/Subscription.h"

namespace engine::display {
class Image;
class Texture;
}  // namespace engine::display
namespace engine::physics {
class Body;
class InteractionListener;
struct InteractionCallback;
}  // namespace engine::physics

namespace tristate {

class BigWaterItem;

class BigWaterDropItem : public engine::display::DisplayObjectContainer {
public:
    static constexpr const char* DROP_NAME[6] = {"Drop01", "Drop02", "Drop03", "Drop04", "Drop05", "Drop06"};
    static constexpr double SOUND_FULL_DISTANCE = 175;
    static constexpr double SOUND_MAX_DISTANCE = 475;
    static constexpr double IMAGE_SCALE = 0.9;
    static constexpr double GROW_TIME = 0.15;

    // Built through make(): the sprite must be shared before its body names it.
    static std::shared_ptr<BigWaterDropItem> make(double x = 0, double y = 0, double angle = 0, double radius = 1);
    BigWaterDropItem(double angle, double radius);
    ~BigWaterDropItem() override;

    static void setDefault() { ALL_THIS_QUANTITY = 0; }
    static void resetStatics();

    // Puts the drop into play at a point (body into the world, picture grown in, listener on).
    void init(double x, double y, double angle);
    // Takes the drop out of play; it keeps its body, image and listener.
    void clear();
    void dispose() override;

    // The share of a drop sound's base volume heard at a distance from the player:
    // (1 - (d - 175) / 300)^3 beyond 175, 1 up to it, none beyond 475.
    static std::optional<double> soundShare(double distance);
    // The level's picture sync of the drop's body: while in use the drop's motion since the
    // last sync decides the rotation (the picture's up axis along the motion), and the
    // picture grows from 0 to its scale in the first 0.15 s of the flight. The grow-in
    // follows the physics world's clock, so it stands still while the level is paused,
    // and a launch starts no tween.
    void updateGraphic(double bodyRotation);

    engine::physics::Body* body() const { return _body.get(); }
    int thisQuantity() const { return _thisQuantity; }
    bool canUse = true;
    bool isClear = true;
    BigWaterItem* bigWaterItem = nullptr;

private:
    void onHit(const engine::physics::InteractionCallback& cb);
    void makeBody(double x, double y);
    void makeImage();

    inline static int ALL_THIS_QUANTITY = 0;
    inline static std::shared_ptr<engine::display::Texture> _texture;
    inline static bool _textureLooked = false;

    double _angle;
    double _radius;
    std::shared_ptr<engine::physics::Body> _body;
    std::shared_ptr<engine::display::Image> _image;
    engine::physics::Vec2 _prevPos;
    double _launchTime = 0;
    bool _growing = false;
    std::shared_ptr<engine::physics::InteractionListener> _sensorBeginListener;
    Subscription _hit;  // the listener above, in the world from the first launch
    int _thisQuantity;
    bool _disposed = false;
};

}  // namespace tristate
