/*
 * Gives the lock, the secret flower and the star gate of the level map their own look by
 * overriding build steps of LevelItem. The base's construct() runs init(), which reaches the
 * overrides here, so the fields they read must already be set by the constructors. The gate can be
 * built twice: toClear() flips its flag and runs init() again, so its steps must replace what an
 * earlier run left.
 */
#include "UIControls/menu/MapItems.h"

#include "engine/tween/TweenManager.h"
#include "models/BlockerModel.h"

namespace tristate {

namespace display = engine::display;
using engine::tween::TweenManager;

// ---- lock ----------------------------------------------------------------------

void LevelLockItem::init() {
    if (!isDirty()) return;  // a lock of -1 atoms builds nothing at all
    LevelItem::init();
}

void LevelLockItem::initAtomBg() {
    disposeAtomBg();
    _atomBg = picture("atom_1");
    _atomBg->setScale(0.9f);
    // width() includes the scale just set, so dividing by 0.9 gives the picture's own size and
    // half of that its centre: 100 wide reads as 90, and 90 / 0.9 / 2 = 50.
    _atomBg->setPivot(_atomBg->width() / 0.9f / 2, _atomBg->height() / 0.9f / 2);
    _atomBg->setPosition(8, 20);
    _atomBg->setTouchable(false);
    addChild(_atomBg);
}

void LevelLockItem::initTextField(const std::string& text) {
    LevelItem::initTextField(text);
    textField->setX(5);
    textField->setScale(0.7f);
}

void LevelLockItem::addLevelSecret(const std::shared_ptr<LevelSecretItem>& item) {
    if (!item) return;
    _secrets.push_back(item);
    if (isDirty()) item->changeState(LevelSecretItem::DIRTY_STATE);
}

void LevelLockItem::dispose() {
    _secrets.clear();
    LevelItem::dispose();
}

// ---- secret flower -------------------------------------------------------------

void LevelSecretItem::updateAtoms() {
    // Set before the base step, so that a star added there is moved by them.
    _offsetAtomX = -10;
    _offsetAtomY = -33;
    LevelItem::updateAtoms();
}

void LevelSecretItem::changeState(const std::string& newState) {
    if (newState == _state) return;
    _state = newState;
    const bool dirty = newState == DIRTY_STATE;
    if (button)
        if (auto t = texture(dirty ? "button_lock_2" : _nameSecret)) button->setUpState(t);
    if (dirty) hideAtoms();
    else showAtoms();
    if (button) button->setTouchable(!dirty);
}

// ---- star gate -----------------------------------------------------------------

LevelBlockerItem::LevelBlockerItem(int stars, const std::string& state, std::shared_ptr<display::Sprite> parentBg)
    : LevelItem(state == BlockerModel::LOCKED ? "blockers_1" : "blockers_2", std::to_string(stars), "", std::move(parentBg)),
      needStars(stars),
      _isDirty(state == BlockerModel::LOCKED) {}

void LevelBlockerItem::initButton() {
    _upStateName = _isDirty ? "blockers_1" : "blockers_2";
    // makeButton() names the new picture after the level, which a gate lacks; the name set by the
    // map, the gate's id, is carried over instead.
    const std::string name = button ? button->name() : std::string();
    makeButton(_upStateName, _isDirty);
    if (!name.empty()) button->setName(name);
    // A smaller pivot draws the open picture 35 of its own units lower.
    if (!_isDirty) button->setPivotY(button->pivotY() - 35);
}

void LevelBlockerItem::initAtomBg() {
    if (_starIcon) {
        _starIcon->removeFromParent(true);
        _starIcon.reset();
    }
    if (!_isDirty) return;
    _starIcon = picture("star_light");
    _starIcon->setScale(0.4f);
    _starIcon->setPivot(_starIcon->width() / 0.4f / 2, _starIcon->height() / 0.4f / 2);
    _starIcon->setPosition(42, -36);
    _starIcon->setTouchable(false);
    addChild(_starIcon);
}

void LevelBlockerItem::initTextField(const std::string& text) {
    if (!_isDirty) {
        disposeTextField();
        return;
    }
    LevelItem::initTextField(text);
    textField->setAutoScale(false);
    textField->setHAlign(display::HAlign::Right);
    textField->setFontSize(45);
    textField->setPosition(-70, -31);
}

// Flips the flag at once, so isDirty() is already false during the delay and the fade, and the
// init() at the end builds the open look.
void LevelBlockerItem::toClear(std::function<void()> callBack) {
    _isDirty = false;
    std::weak_ptr<display::DisplayObject> weak = weak_from_this();
    // Kept because the tween takes the scales to 0 and the rebuilt picture needs its place again.
    const float itemScale = scaleX();
    std::vector<engine::tween::PropertyTarget*> targets{this};
    const float pictureScale = button ? button->scaleX() : 1;
    const float px = button ? button->x() : 0, py = button ? button->y() : 0;
    if (button) targets.push_back(button.get());
    engine::tween::TweenVars vars;
    vars.to = {{"scale", 0}, {"alpha", 0}};
    vars.delay = 1;
    vars.onComplete = [weak, callBack, itemScale, pictureScale, px, py] {
        auto self = weak.lock();
        if (!self) return;
        auto* item = static_cast<LevelBlockerItem*>(self.get());
        // A disposed item can still be held by somebody, so a successful lock() is not enough.
        if (item->_disposed) return;
        item->init();
        item->setScale(itemScale);
        if (item->button) {
            item->button->setScale(pictureScale);
            item->button->setPosition(px, py);
        }
        if (callBack) callBack();
    };
    TweenManager::shared().to(targets, 0.5, std::move(vars));
}

}  // namespace tristate
