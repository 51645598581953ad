#pragma once
// The base of every node of the display list: transform, opacity, visibility,
// touchability, bounds, hit-testing, point conversion and disposal. Every
// display object is a target of the tweening library (engine/tween).
#include <memory>
#include <string>
#include <string_view>

#include "engine/display/EventDispatcher.h"
#include "engine/display/Geometry.h"
#include "engine/display/Painter.h"
#include "engine/tween/PropertyTarget.h"

namespace engine::display {

class DisplayObjectContainer;
class Stage;

class DisplayObject : public EventDispatcher, public tween::PropertyTarget, public std::enable_shared_from_this<DisplayObject> {
public:
    DisplayObject() = default;
    ~DisplayObject() override = default;

    float x() const { return x_; }
    float y() const { return y_; }
    void setX(float v) { x_ = v; }
    void setY(float v) { y_ = v; }
    void setPosition(float px, float py) { x_ = px, y_ = py; }
    float pivotX() const { return pivotX_; }
    float pivotY() const { return pivotY_; }
    void setPivotX(float v) { pivotX_ = v; }
    void setPivotY(float v) { pivotY_ = v; }
    void setPivot(float px, float py) { pivotX_ = px, pivotY_ = py; }
    // Negative scales mirror.
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    void setScaleX(float v) { scaleX_ = v; }
    void setScaleY(float v) { scaleY_ = v; }
    void setScale(float v) { scaleX_ = scaleY_ = v; }
    // Radians, normalised to [-pi, pi].
    float rotation() const { return rotation_; }
    void setRotation(float radians);
    float alpha() const { return alpha_; }
    void setAlpha(float v) { alpha_ = v < 0 ? 0 : (v > 1 ? 1 : v); }
    bool visible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }
    // Untouchable objects (and their children) are passed over by hit-tests.
    bool touchable() const { return touchable_; }
    void setTouchable(bool v) { touchable_ = v; }
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    BlendMode blendMode() const { return blendMode_; }
    void setBlendMode(BlendMode m) { blendMode_ = m; }

    DisplayObjectContainer* parent() const { return parent_; }
    // The stage this object is on, or null.
    Stage* stage() const;
    const DisplayObject* root() const;

    // Maps this object's space into its parent's.
    Matrix transformationMatrix() const;
    // Maps this object's space into `target`'s (null: the root's space, i.e. stage space).
    Matrix transformationMatrixTo(const DisplayObject* target) const;
    // The bounding box in `target`'s space (null: stage space). Containers cover all children.
    virtual Rect bounds(const DisplayObject* target) const;
    Rect boundsInParent() const;
    // Width and height in the parent's space; setting them scales the object.
    float width() const;
    float height() const;
    virtual void setWidth(float w);
    virtual void setHeight(float h);

    Point localToGlobal(Point p) const { return transformationMatrixTo(nullptr).apply(p.x, p.y); }
    Point globalToLocal(Point p) const { return transformationMatrixTo(nullptr).inverted().apply(p.x, p.y); }

    // The object under a point of this object's space, or null. Invisible and
    // untouchable objects are never hit; transparent ones are.
    virtual DisplayObject* hitTest(Point local);

    void removeFromParent(bool dispose = false);
    // Removes every listener (containers dispose their children too). Safe to call twice.
    virtual void dispose();
    bool isDisposed() const { return disposed_; }

    // Draws the object; `parentMatrix` maps the parent's space to the stage.
    virtual void render(Painter& painter, const Matrix& parentMatrix, float parentAlpha, BlendMode parentBlend);

    // Numeric properties by name, for tweens: x, y, scaleX, scaleY, scale, rotation, alpha,
    // pivotX, pivotY, width, height, visible (0 hidden, anything else shown). Subclasses
    // add their own.
    bool getProperty(std::string_view name, double& out) const override;
    bool setProperty(std::string_view name, double value) override;

    std::shared_ptr<DisplayObject> self() { return shared_from_this(); }

    // Enter-frame listeners of this object and all its descendants: the stage walks only
    // into branches that hold some.
    int enterFrameListenersBelow() const { return enterFrameBelow_; }

protected:
    EventDispatcher* bubbleParent() const override;
    void listenersChanged(EventTypeId type, int delta) override;
    // Called on the root of a tree whose enter-frame listeners were added, removed or
    // moved in the display order (the stage keeps its list of them in that order).
    virtual void enterFrameOrderChanged() {}
    std::shared_ptr<void> keepAlive() override { return weak_from_this().lock(); }
    // The object's own rectangle in its space (leaves); empty for containers.
    virtual Rect localBounds() const { return {}; }
    static BlendMode resolveBlend(BlendMode own, BlendMode parent) { return own == BlendMode::Auto ? parent : own; }

private:
    friend class DisplayObjectContainer;
    // Adds delta to the counts of this object and its ancestors and tells the root.
    void addEnterFrameListeners(int delta);
    int enterFrameBelow_ = 0;
    float x_ = 0, y_ = 0, pivotX_ = 0, pivotY_ = 0, scaleX_ = 1, scaleY_ = 1, rotation_ = 0;
    float sin_ = 0, cos_ = 1;
    float alpha_ = 1;
    bool visible_ = true, touchable_ = true, disposed_ = false;
    BlendMode blendMode_ = BlendMode::Auto;
    std::string name_;
    DisplayObjectContainer* parent_ = nullptr;
};

using DisplayObjectPtr = std::shared_ptr<DisplayObject>;

}  // namespace engine::display
