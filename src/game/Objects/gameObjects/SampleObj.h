#pragma once
// A pushable object: a dynamic body, heavy and gripping at rest, that turns light while the
// player's droplet touches it (only a big droplet for an "isOnlyBig" object). A rotating
// object turns at a constant speed as a kinematic body. Each object owns its material.
#include "events/EventCallback.h"
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/DisplayObject.h"
#include "engine/physics/World.h"
#include "game/Objects/ImageIsoObject.h"

namespace tristate {

// What a pushable object needs of the droplet that touches it; the droplet's shapes carry
// a pointer to it as the user data "waterBoy".
class PushingDroplet {
public:
    virtual ~PushingDroplet() = default;
    virtual bool isBig() const = 0;
};

class SampleObj : public ImageIsoObject {
public:
    static void setDefault() { ALL_THIS_QUANTITY = 0; }
    static int allThisQuantity() { return ALL_THIS_QUANTITY; }
    // Writes the material's five values into the material of every shape of the body.
    static void setNewMaterial(engine::physics::Body& body, const engine::physics::Material& material);

    SampleObj();
    ~SampleObj() override;

    void initBody() override;
    void afterConstruct() override;
    void dispose() override;

    // Called once the floor has placed the shapes and the body. A body that got no shapes
    // (no template under the object's physics name) leaves the world: a dynamic body
    // without mass would fall through the solver's sums; the object then has no body.
    void updateAfterCreate();
    // Called by the floor for a rotating object once its filter is set.
    void initRotate();
    void advanceTime(double) {}

    int thisQuantity() const { return _thisQuantity; }
    int contactCount() const { return contacts_; }

    bool isOnlyBig = false;
    std::string isRotateType;
    double rotateSpeed = 0;
    engine::display::DisplayObjectPtr visualAnim;
    engine::display::DisplayObjectPtr visualImage;

protected:
    virtual void initCbType();
    virtual void initListeners();
    virtual void beginInteractionHandler(const engine::physics::InteractionCallback& cb);
    virtual void endInteractionHandler(const engine::physics::InteractionCallback& cb);
    virtual void ongoingInteractionHandler(const engine::physics::InteractionCallback&) {}

    // The object's side and the droplet's side of the contact listener.
    engine::physics::CbTypeSet _cbTypes1;
    engine::physics::CbTypeSet _cbTypes2;
    double _startInertia = 0;
    Vec2 _rotateVec;
    int _thisQuantity = 0;

private:
    bool ownsContact(const engine::physics::InteractionCallback& cb) const;
    void removeListeners();

    inline static int ALL_THIS_QUANTITY = 0;
    EventCallback pauseHandler_{[] {}}, resumeHandler_{[] {}};
    std::vector<std::shared_ptr<engine::physics::InteractionListener>> listeners_;
    engine::physics::World* listenerWorld_ = nullptr;
    int contacts_ = 0;
    bool listenersMade_ = false;
};

}  // namespace tristate
