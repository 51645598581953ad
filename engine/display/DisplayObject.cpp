/*
 * Turns a node's stored position, pivot, scale and rotation into matrices, and derives bounds,
 * sizes and hit-tests from them. Only the sine and cosine of the rotation are cached; matrices are
 * rebuilt on request from the current fields and parent chain. Setting a size runs the chain
 * backwards, from measured bounds to a scale. Enter-frame listener counts travel upwards, from the
 * node that changed to its root.
 */
#include "engine/display/DisplayObject.h"

#include <cmath>
#include <numbers>

#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Stage.h"

namespace engine::display {

void DisplayObject::setRotation(float r) {
    constexpr float kPi = std::numbers::pi_v<float>;
    if (std::isfinite(r)) {
        // fmod keeps the sign and leaves a value strictly between -2pi and 2pi, so one correction
        // is enough: 3.5 becomes about -2.78.
        r = std::fmod(r, 2 * kPi);
        if (r < -kPi) r += 2 * kPi;
        if (r > kPi) r -= 2 * kPi;
    } else {
        r = 0;
    }
    rotation_ = r;
    // transformationMatrix() reads these two and not rotation_, so all three must change together.
    sin_ = std::sin(r);
    cos_ = std::cos(r);
}

Stage* DisplayObject::stage() const {
    // The cast gives null when the topmost object is not a Stage, as in a detached tree.
    const DisplayObject* r = root();
    return const_cast<Stage*>(dynamic_cast<const Stage*>(r));
}

const DisplayObject* DisplayObject::root() const {
    const DisplayObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

EventDispatcher* DisplayObject::bubbleParent() const { return parent_; }

void DisplayObject::listenersChanged(EventTypeId type, int delta) {
    if (type == eventTypes::kEnterFrame) addEnterFrameListeners(delta);
}

void DisplayObject::addEnterFrameListeners(int delta) {
    if (delta == 0) return;
    DisplayObject* o = this;
    // Leaves o at the root, which is the object to be told. When a branch is attached or detached,
    // delta is the count of that whole branch.
    for (;; o = o->parent_) {
        o->enterFrameBelow_ += delta;
        if (!o->parent_) break;
    }
    o->enterFrameOrderChanged();
}

Matrix DisplayObject::transformationMatrix() const {
    Matrix m;
    m.a = scaleX_ * cos_;
    m.b = scaleX_ * sin_;
    m.c = -scaleY_ * sin_;
    m.d = scaleY_ * cos_;
    // The offset puts the pivot at (x, y). With x 100, pivotX 10, scaleX 2 and no rotation, tx is
    // 80, and the local x 10 lands on 80 + 20 = 100.
    m.tx = x_ - pivotX_ * m.a - pivotY_ * m.c;
    m.ty = y_ - pivotX_ * m.b - pivotY_ * m.d;
    return m;
}

Matrix DisplayObject::transformationMatrixTo(const DisplayObject* target) const {
    if (target == this) return Matrix{};
    if (target == parent_ && target) return transformationMatrix();
    Matrix toRoot;
    for (const DisplayObject* o = this; o; o = o->parent_) {
        // The root's own transform counts as well (the stage's is the identity).
        toRoot = Matrix::concat(toRoot, o->transformationMatrix());
    }
    if (!target) return toRoot;
    Matrix targetToRoot;
    for (const DisplayObject* o = target; o; o = o->parent_)
        targetToRoot = Matrix::concat(targetToRoot, o->transformationMatrix());
    // Goes up to the root and back down into the target, so both objects must share a root. concat
    // applies its first matrix first.
    return Matrix::concat(toRoot, targetToRoot.inverted());
}

Rect DisplayObject::bounds(const DisplayObject* target) const {
    Matrix m = transformationMatrixTo(target);
    Rect r = localBounds();
    // Any corner can be the outermost one after a rotation: a 10 by 10 square turned by 45 degrees
    // is about 14.1 wide.
    BoundsBuilder b;
    b.add(m.apply(r.x, r.y));
    b.add(m.apply(r.right(), r.y));
    b.add(m.apply(r.x, r.bottom()));
    b.add(m.apply(r.right(), r.bottom()));
    return b.rect();
}

Rect DisplayObject::boundsInParent() const { return bounds(parent_); }

float DisplayObject::width() const { return bounds(parent_).width; }
float DisplayObject::height() const { return bounds(parent_).height; }

void DisplayObject::setWidth(float w) {
    float actual;
    // A zero or non-finite scale cannot be divided out, so the width is measured at scale 1
    // instead.
    if (scaleX_ == 0 || !std::isfinite(scaleX_)) {
        scaleX_ = 1;
        actual = width();
    } else {
        // The unrotated width at scale 1: 50 wide at scale 0.5 gives 100, so a request for 200
        // sets scale 2. fabs drops the mirroring, so a positive width gives a positive scale.
        actual = std::fabs(width() / scaleX_);
    }
    if (actual != 0) scaleX_ = w / actual;
}

void DisplayObject::setHeight(float h) {
    float actual;
    if (scaleY_ == 0 || !std::isfinite(scaleY_)) {
        scaleY_ = 1;
        actual = height();
    } else {
        actual = std::fabs(height() / scaleY_);
    }
    // An object with no extent keeps its scale, as no factor could give it a height.
    if (actual != 0) scaleY_ = h / actual;
}

DisplayObject* DisplayObject::hitTest(Point p) {
    if (!visible_ || !touchable_) return nullptr;
    return localBounds().contains(p.x, p.y) ? this : nullptr;
}

void DisplayObject::removeFromParent(bool dispose) {
    if (parent_) {
        parent_->removeChild(this, dispose);
    } else if (dispose) {
        this->dispose();
    }
}

void DisplayObject::dispose() {
    disposed_ = true;
    // Each removal is reported through listenersChanged, so the enter-frame counts of the
    // ancestors fall too. The object stays attached to its parent.
    removeEventListeners();
}

void DisplayObject::render(Painter&, const Matrix&, float, BlendMode) {}

bool DisplayObject::getProperty(std::string_view n, double& out) const {
    // An unknown name leaves out untouched and returns false. "scale" reads the x scale only,
    // though setting it writes both.
    if (n == "x") out = static_cast<double>(x_);
    else if (n == "y") out = static_cast<double>(y_);
    else if (n == "scaleX") out = static_cast<double>(scaleX_);
    else if (n == "scaleY") out = static_cast<double>(scaleY_);
    else if (n == "scale") out = static_cast<double>(scaleX_);
    else if (n == "rotation") out = static_cast<double>(rotation_);
    else if (n == "alpha") out = static_cast<double>(alpha_);
    else if (n == "pivotX") out = static_cast<double>(pivotX_);
    else if (n == "pivotY") out = static_cast<double>(pivotY_);
    else if (n == "width") out = static_cast<double>(width());
    else if (n == "height") out = static_cast<double>(height());
    else if (n == "visible") out = visible_ ? 1.0 : 0.0;
    else return false;
    return true;
}

bool DisplayObject::setProperty(std::string_view n, double v) {
    auto f = static_cast<float>(v);
    // Names with a range or derived state go through their setters, so alpha is clamped and
    // rotation wrapped; a tween may read back another angle than it wrote.
    if (n == "x") x_ = f;
    else if (n == "y") y_ = f;
    else if (n == "scaleX") scaleX_ = f;
    else if (n == "scaleY") scaleY_ = f;
    else if (n == "scale") setScale(f);
    else if (n == "rotation") setRotation(f);
    else if (n == "alpha") setAlpha(f);
    else if (n == "pivotX") pivotX_ = f;
    else if (n == "pivotY") pivotY_ = f;
    else if (n == "width") setWidth(f);
    else if (n == "height") setHeight(f);
    else if (n == "visible") visible_ = v != 0;
    else return false;
    return true;
}

}  // namespace engine::display
