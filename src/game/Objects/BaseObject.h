#pragma once
// Base of every physical level object: one sprite tied to one body, or to a compound of
// bodies. Construction is two-phase: the constructor only stores its arguments; create()
// then runs the object's own initGraphics, initBody and initCompound in that order, so a
// subclass's hooks see its fully built state.
#include <memory>
#include <string>
#include <utility>

#include "engine/display/DisplayObjectContainer.h"
#include "engine/physics/Body.h"
#include "engine/physics/Compound.h"
#include "engine/physics/Types.h"

namespace tristate {

class BaseObject : public engine::display::DisplayObjectContainer {
public:
    using Vec2 = engine::physics::Vec2;
    using BodyPtr = std::shared_ptr<engine::physics::Body>;
    using CompoundPtr = std::shared_ptr<engine::physics::Compound>;
    using MaterialPtr = std::shared_ptr<engine::physics::Material>;
    using FilterPtr = std::shared_ptr<engine::physics::InteractionFilter>;

    static constexpr const char* PATTERN_OBJECT = "_pattern";

    // Makes an object and runs its construction hooks.
    template <class T, class... Args>
    static std::shared_ptr<T> create(Args&&... args) {
        auto object = std::make_shared<T>(std::forward<Args>(args)...);
        object->construct();
        return object;
    }

    BaseObject(std::string path = "", Vec2 position = {}, bool animate = false, Vec2 offset = {}, MaterialPtr material = nullptr,
               CompoundPtr compound = nullptr);
    ~BaseObject() override;

    // Runs initGraphics, initBody, initCompound (once). create() calls it.
    void construct();

    virtual void initGraphics() {}
    virtual void initBody() {}
    // Puts the compound, when there is one, into the level's physics world.
    virtual void initCompound();
    // Runs after the three hooks: where a subclass goes on (listeners, first position).
    virtual void afterConstruct() {}
    // Releases body, compound and display part. Safe to call twice.
    void dispose() override;

    const BodyPtr& body() const { return _body; }
    const CompoundPtr& compound() const { return _compound; }
    // Stores the compound, takes the body out of the world and puts it into the compound.
    void setCompound(CompoundPtr compound);
    engine::display::DisplayObjectPtr graphic() const;
    void setGraphic(engine::display::DisplayObjectPtr graphic);
    // The compound's user-data name when there is a compound, else the body's ("" when absent).
    std::string objectName() const;
    void setObjectName(const std::string& name);
    bool isLive() const { return _isLive; }
    void setIsLive(bool live) { _isLive = live; }
    bool isBullet() const { return _body && _body->isBullet(); }
    void setIsBullet(bool bullet) {
        if (_body) _body->setBullet(bullet);
    }
    const std::string& className() const { return _className; }
    const MaterialPtr& material() const { return _material; }

    void collisionMaskGroup(std::uint32_t mask, std::uint32_t group);
    void collisionGroup(std::uint32_t group);
    void collisionMask(std::uint32_t mask);

protected:
    BodyPtr _body;
    FilterPtr _collisionFilter;
    Vec2 _position;
    bool _animate = false;
    Vec2 _offset;
    std::string _path;
    CompoundPtr _compound;
    MaterialPtr _material;
    bool _sleep = false;
    bool _isLive = false;
    std::string _className;

private:
    bool constructed_ = false;
    bool released_ = false;
};

}  // namespace tristate
