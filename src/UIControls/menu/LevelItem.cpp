/*
 * Draws one level's button with its caption and a star, and keeps the star in step with the levels
 * model. The constructor only chooses a picture name; init creates the parts and subscribes to the
 * model, so it has to run before anything shows. The button may live in a separate parent sprite
 * while the caption and star are children of the item, so dispose has to take the button out
 * itself. Lock and active changes swap the picture on the existing button, while the star is
 * thrown away and made anew.
 */
#include "UIControls/menu/LevelItem.h"

#include <set>

#include "Options.h"
#include "engine/runtime/Log.h"
#include "engine/tween/TweenManager.h"
#include "models/LevelsModel.h"
#include "storage/AssetsStorage.h"

namespace tristate {

namespace display = engine::display;

namespace {
// Picture names already reported missing, so a map of eighty buttons logs each once.
std::set<std::string>& missingLogged() {
    static std::set<std::string> names;
    return names;
}
}  // namespace

const std::vector<std::string> LevelItem::OPEN_BUTTON_NAME = {"button_green_001", "button_green_002", "button_green_003"};
const std::vector<std::string> LevelItem::CLOSE_BUTTON_NAME = {"closed_blue_button_001", "closed_blue_button_002",
                                                               "closed_blue_button_003"};
// Open and closed purple buttons share one picture, so a locked one differs only by its
// half-transparent caption and the missing star.
const std::vector<std::string> LevelItem::OPEN_PURPLE_BUTTON_NAME = {"button_purple"};
const std::vector<std::string> LevelItem::CLOSE_PURPLE_BUTTON_NAME = {"button_purple"};

// Returns null for a missing picture; the caller supplies the placeholder. The log key joins atlas
// and name, so the same name missing from two atlases is reported twice.
display::TexturePtr LevelItem::texture(const std::string& name, const char* atlas) {
    auto t = AssetsStorage::getTextureFromAtlasOfManager(name, atlas);
    if (!t && missingLogged().insert(std::string(atlas) + "/" + name).second)
        engine::logLine("[LevelItem] no picture \"" + name + "\" in atlas \"" + atlas +
                        "\"; an empty placeholder takes its place");
    return t;
}

// Never returns null: a missing picture becomes a transparent square of 32 by 32, so callers can
// use its size and pivot without a test.
std::shared_ptr<display::DisplayObject> LevelItem::picture(const std::string& name, const char* atlas) {
    auto t = texture(name, atlas);
    if (!t) return std::make_shared<display::Image>(display::Texture::fromColor(32, 32, 0x00000000));
    return std::make_shared<display::Image>(t);
}

std::shared_ptr<display::DisplayObject> Atom::make(bool type, int index, int scaleType) {
    auto t = AssetsStorage::getTextureFromAtlasOfManager(type ? "star_light_02" : "star_dark", LevelItem::ATLAS);
    auto image = std::make_shared<display::Image>(t ? t : display::Texture::fromColor(32, 32, 0x00000000));
    image->setName(type ? "star_light_02" : "star_dark");
    // The pivot is in unscaled pixels, while width() includes the scale, so it has to be set
    // before setScale. A star 40 wide needs pivot 20; read after a scale of 0.5 it would come out
    // as 10.
    image->setPivot(image->width() / 2, image->height() / 2);
    image->setScale(scaleType == 1 ? SCALE_1 : scaleType == 2 ? SCALE_2 : SCALE_0);
    image->setTouchable(false);
    // An index outside 0 to 4 falls back to slot 0 and so never reads past the position table.
    const int slot = index >= 0 && index < 5 ? index : 0;
    image->setPosition(POSITION[slot][0], POSITION[slot][1]);
    return image;
}

LevelItem::LevelItem(std::string upStateName, std::string text, std::string lvlName, std::shared_ptr<display::Sprite> parentBg,
                     bool isSmallLight)
    : _text(std::move(text)),
      _lvlName(std::move(lvlName)),
      level_(LevelRef::parse(_lvlName)),
      _isSmallLight(isSmallLight),
      _parentBg(std::move(parentBg)) {
    _upStateName = upStateName.empty() ? randomName(OPEN_BUTTON_NAME) : std::move(upStateName);
    // A small-light item ignores the name passed in and takes a purple picture.
    if (_isSmallLight) _upStateName = randomName(OPEN_PURPLE_BUTTON_NAME);
}

LevelItem::~LevelItem() = default;

std::string LevelItem::randomName(const std::vector<std::string>& names) {
    if (names.empty()) return {};
    // The random number is a double and is cut to an index. Three names ask for 0 to 2, and should
    // 3 come back, the next line still picks the last name.
    auto i = static_cast<std::size_t>(Options::randomMinMax(0, static_cast<double>(names.size() - 1)));
    return names[i < names.size() ? i : names.size() - 1];
}

// The old subscription is dropped first, so a repeated init does not leave two. The caption takes
// its size from the button's picture and must follow initButton; updateAtoms comes last, which
// puts the star above the caption.
void LevelItem::init() {
    _onLevelsChange.reset();
    initBg();
    initButton();
    initAtomBg();
    initLockBg();
    initTextField(_text);
    if (Options::levelsModel) {
        _onLevelsChange = Options::levelsModel->subscribe("change", EventCallback([this](const EventArgs& args) {
                                                              // The model announces changes for all levels; only
                                                              // one that carries this item's name rebuilds the
                                                              // star.
                                                              const auto* id = eventArg<std::string>(args, 0);
                                                              if (id && *id == _lvlName) updateAtoms();
                                                          }));
    }
    updateAtoms();
}

// Creates the button, or replaces the present one in the same parent and at the same depth. A
// first button goes to _parentBg when there is one, else to the item itself.
void LevelItem::makeButton(const std::string& pictureName, bool touchable) {
    display::DisplayObjectContainer* holder = _parentBg ? static_cast<display::DisplayObjectContainer*>(_parentBg.get()) : this;
    int index = -1;
    if (button) {
        if (auto* p = button->parent()) {
            holder = p;
            // The index has to be read before the old button is removed, or the new one would land
            // on top of its siblings.
            index = p->childIndex(button.get());
        }
        button->removeFromParent(true);
    }
    auto t = texture(pictureName);
    button = std::make_shared<display::Button>(t ? t : display::Texture::fromColor(64, 64, 0x00000000));
    button->setName(_lvlName);
    button->setPivot(button->width() / 2, button->height() / 2);
    button->setTouchable(touchable);
    if (index >= 0) holder->addChildAt(button, index);
    else holder->addChild(button);
    // A new button has no listeners, so the stored handler is hooked up again. The callback holds
    // the item weakly because a button in _parentBg can outlive it; this needs the item to be
    // owned by a shared_ptr.
    if (_eventListener) {
        std::weak_ptr<display::DisplayObject> weak = weak_from_this();
        _triggeredId = button->addEventListener(display::events::kTriggered, [weak](display::Event&) {
            if (auto self = weak.lock()) static_cast<LevelItem*>(self.get())->trigger();
        });
    }
}

void LevelItem::initButton() { makeButton(_upStateName); }

void LevelItem::styleText(display::TextField& field, const std::string& text) {
    field.setText(text);
    field.setHAlign(display::HAlign::Center);
    field.setVAlign(display::VAlign::Center);
    field.setTouchable(false);
    field.setAutoScale(true);
    field.setBatchable(true);
    field.setFontName("Bomba");
    field.setFontSize(54);
    field.setColor(0xFFFFFF);
    // Centres the caption on the item's origin, so the field must have its final size before
    // styleText is called.
    field.setPivot(field.width() / 2, field.height() / 2);
    field.setY(6);
}

void LevelItem::initTextField(const std::string& text) {
    // Without a button picture the caption gets a field of 128 by 128. An existing field is
    // resized and styled again, which also renews its pivot.
    const float w = button && button->upState() ? button->upState()->width() : 128;
    const float h = button && button->upState() ? button->upState()->height() : 128;
    if (!textField) {
        textField = std::make_shared<display::TextField>(w, h);
        addChild(textField);
    } else {
        textField->setWidth(w);
        textField->setHeight(h);
    }
    styleText(*textField, text);
}

void LevelItem::initAtomBg() {
    disposeAtomBg();
    _atomBg = picture(_atomBgName);
    _atomBg->setTouchable(false);
    _atomBg->setAlpha(0.75f);
    _atomBg->setPivot(_atomBg->width() / 2, _atomBg->height() / 2);
    _atomBg->setY(32);
}

void LevelItem::addAtom(bool lit, int index, int scaleType) {
    auto star = Atom::make(lit, index, scaleType);
    star->setX(star->x() + _offsetAtomX);
    star->setY(star->y() + _offsetAtomY);
    addChild(star);
    _atoms.push_back(star);
    // Holds the state of the star added last.
    _atomLit = lit;
}

// Rebuilds the star from scratch. A locked item or one with hidden atoms ends up with none.
// Otherwise there is one, lit when the normal or the small-light count is exactly 1, and dark when
// there is no model or the level name did not parse.
void LevelItem::updateAtoms() {
    removeAtoms();
    if (_isLock || _isHideAtoms) return;
    bool lit = false;
    if (Options::levelsModel && level_)
        lit = Options::levelsModel->getNormalStarsCount(*level_) == 1 ||
              Options::levelsModel->getSmallLightStarsCount(*level_) == 1;
    addAtom(lit, 0, 0);
}

void LevelItem::removeAtoms() {
    for (auto& star : _atoms) {
        // Tweens are stopped before the star is disposed, or they would go on changing an object
        // that has left the screen.
        engine::tween::TweenManager::shared().killTweensOf(star.get());
        star->removeFromParent(true);
    }
    _atoms.clear();
    _atomLit = false;
}

// Affects only the stars present now: the next updateAtoms creates a visible one. setIsHideAtoms
// is the setting that lasts.
void LevelItem::hideAtoms() {
    for (auto& star : _atoms) star->setVisible(false);
}

void LevelItem::showAtoms() {
    for (auto& star : _atoms) star->setVisible(true);
}

// Picks at random again, so locking and unlocking an item can leave it with another of the three
// green pictures.
void LevelItem::updateButtonLock() {
    if (_isLock) {
        _upStateName = randomName(_isSmallLight ? CLOSE_PURPLE_BUTTON_NAME : CLOSE_BUTTON_NAME);
        if (textField) textField->setAlpha(0.5f);
    } else {
        _upStateName = randomName(_isSmallLight ? OPEN_PURPLE_BUTTON_NAME : OPEN_BUTTON_NAME);
        if (textField) textField->setAlpha(1);
    }
    updateButtonUpState();
}

void LevelItem::updateActive() {
    if (_isLock) _upStateName = randomName(_isSmallLight ? CLOSE_PURPLE_BUTTON_NAME : CLOSE_BUTTON_NAME);
    else _upStateName = _isSmallLight ? randomName(OPEN_PURPLE_BUTTON_NAME) : std::string(ACTIVE_BUTTON_NAME);
    updateButtonUpState();
}

void LevelItem::updateButtonUpState() {
    if (!button) return;
    // A missing picture leaves the old one in place. Changing only the up state keeps the button's
    // listener, position and depth.
    if (auto t = texture(_upStateName)) button->setUpState(t);
}

void LevelItem::setIsLock(bool value) {
    if (_isLock == value) return;
    _isLock = value;
    // Set before updateAtoms reads it. The lock overwrites an earlier setIsHideAtoms: hide the
    // atoms, lock, then unlock, and the star is back.
    _isHideAtoms = value;
    if (_atomBg) _atomBg->setVisible(!value);
    updateAtoms();
    if (button) button->setTouchable(!value);
    updateButtonLock();
}

void LevelItem::setIsActive(bool value) {
    if (_isActive == value) return;
    _isActive = value;
    updateActive();
}

void LevelItem::setIsHideAtoms(bool value) {
    if (_isHideAtoms == value) return;
    _isHideAtoms = value;
    updateAtoms();
}

void LevelItem::setEnabled(bool value) {
    if (_enabled == value) return;
    _enabled = value;
    if (_atomBg) _atomBg->setVisible(value);
}

// Replaces the handler, and null removes it. The old listener is taken off by its id first, so one
// press never calls two handlers; id 0 means none is attached. Without a button the handler is
// only stored, and makeButton attaches it later.
void LevelItem::setEventListener(Listener listener) {
    if (button && _triggeredId) button->removeEventListener(display::events::kTriggered, _triggeredId);
    _triggeredId = 0;
    _eventListener = nullptr;
    if (!listener) return;
    _eventListener = std::move(listener);
    if (button) {
        std::weak_ptr<display::DisplayObject> weak = weak_from_this();
        _triggeredId = button->addEventListener(display::events::kTriggered, [weak](display::Event&) {
            if (auto self = weak.lock()) static_cast<LevelItem*>(self.get())->trigger();
        });
    }
}

void LevelItem::trigger() {
    if (!_eventListener) return;  // dispose drops the handler with its button's listener
    // Keeps the item alive until the handler returns, as the handler may release the last other
    // reference to it.
    auto keep = weak_from_this().lock();
    auto listener = _eventListener;  // the handler may replace itself
    listener(*this);
}

void LevelItem::disposeTextField() {
    if (!textField) return;
    engine::tween::TweenManager::shared().killTweensOf(textField.get());
    textField->removeFromParent(true);
    textField.reset();
}

void LevelItem::disposeAtomBg() {
    if (!_atomBg) return;
    engine::tween::TweenManager::shared().killTweensOf(_atomBg.get());
    _atomBg->removeFromParent(true);
    _atomBg.reset();
}

// The item's own parts are released once, while the base dispose runs on each call. The handler
// has to go before the button, because setEventListener detaches it through the button.
void LevelItem::dispose() {
    if (!_disposed) {
        _disposed = true;
        _onLevelsChange.reset();
        engine::tween::TweenManager::shared().killTweensOf(this);
        setEventListener(nullptr);
        removeAtoms();
        if (button) {
            engine::tween::TweenManager::shared().killTweensOf(button.get());
            button->removeFromParent(true);
            button.reset();
        }
        _parentBg.reset();
        disposeTextField();
        disposeAtomBg();
        if (_lockBg) {
            engine::tween::TweenManager::shared().killTweensOf(_lockBg.get());
            _lockBg->removeFromParent(true);
            _lockBg.reset();
        }
    }
    display::Sprite::dispose();
}

// After this, a picture that is still missing is logged once more.
void LevelItem::resetStatics() { missingLogged().clear(); }

}  // namespace tristate
