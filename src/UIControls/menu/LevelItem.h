#pragma once
// One level's button on the level map: a button picture showing the level's
// state (open, current or locked; firefly levels purple in every state), the
// level number over it and one star below it, lit once the level's star is won.
// The body (number and star) lives in the item; the button picture lives in a
// separate layer under every item body when the map passes one (`parentBg`).
//
// LevelItem is also the base of the map's other items, which override its build
// and state steps. Items are built in two phases (create()): the constructor
// stores the fields, construct() then runs the overridable steps.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "com/utility/LevelRef.h"
#include "engine/display/Button.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Quad.h"
#include "engine/display/TextField.h"
#include "events/EventCallback.h"
#include "events/Subscription.h"

namespace tristate {

// The star under a level button: lit or dark, in one of three sizes.
class Atom : public engine::display::Image {
public:
    static constexpr float SCALE_0 = 0.75f, SCALE_1 = 0.5f, SCALE_2 = 0.35f;
    static constexpr float OFFSET_X = 0, OFFSET_Y = 68;
    // Slot places in the item's units.
    static constexpr float POSITION[5][2] = {{0, 68}, {-43.75f, 68}, {43.75f, 68}, {-31.25f, 68}, {31.25f, 68}};

    // A lit ("star_light_02") or dark ("star_dark") star; a placeholder quad when the atlas lacks it.
    static std::shared_ptr<engine::display::DisplayObject> make(bool type, int index, int scaleType = 0);
};

class LevelItem : public engine::display::Sprite {
public:
    using Listener = std::function<void(LevelItem&)>;

    static const std::vector<std::string> OPEN_BUTTON_NAME, CLOSE_BUTTON_NAME, OPEN_PURPLE_BUTTON_NAME, CLOSE_PURPLE_BUTTON_NAME;
    static constexpr const char* ACTIVE_BUTTON_NAME = "active_green_button";
    static constexpr const char* ATLAS = "MainMenu";

    template <class T, class... A>
    static std::shared_ptr<T> create(A&&... args) {
        auto item = std::shared_ptr<T>(new T(std::forward<A>(args)...));
        item->construct();
        return item;
    }
    ~LevelItem() override;

    const std::string& lvlName() const { return _lvlName; }
    bool haveParentBg() const { return _parentBg != nullptr; }
    bool isLock() const { return _isLock; }
    void setIsLock(bool value);
    bool isActive() const { return _isActive; }
    void setIsActive(bool value);
    bool isHideAtoms() const { return _isHideAtoms; }
    void setIsHideAtoms(bool value);
    bool enabled() const { return _enabled; }
    void setEnabled(bool value);
    // Detaches the previous tap handler; attaches the new one (null: none).
    void setEventListener(Listener listener);
    bool hasEventListener() const { return static_cast<bool>(_eventListener); }

    // The up-state picture name in use.
    const std::string& upStateName() const { return _upStateName; }
    // The stars shown (none or one for a level button).
    const std::vector<std::shared_ptr<engine::display::DisplayObject>>& atoms() const { return _atoms; }
    // Whether the shown star is lit (false without a star).
    bool atomLit() const { return _atomLit; }

    // The button picture (null for an item that builds none) and the number.
    std::shared_ptr<engine::display::Button> button;
    std::shared_ptr<engine::display::TextField> textField;

    // A tap on the button: runs the attached handler (the map's tests call it too).
    void trigger();

    void dispose() override;
    // Forgets which missing pictures were already reported.
    static void resetStatics();

protected:
    LevelItem(std::string upStateName = "", std::string text = "", std::string lvlName = "",
              std::shared_ptr<engine::display::Sprite> parentBg = nullptr, bool isSmallLight = false);
    // Second phase: runs init().
    virtual void construct() { init(); }

    virtual void init();
    virtual void initButton();
    virtual void initTextField(const std::string& text);
    virtual void initAtomBg();
    virtual void initLockBg() {}
    virtual void initBg() {}
    virtual void updateAtoms();
    virtual void updateButtonLock();
    virtual void updateActive();
    virtual void updateButtonUpState();

    void removeAtoms();
    void hideAtoms();
    void showAtoms();
    void disposeTextField();
    void disposeAtomBg();
    // Adds a star at the slot, moved by the item's star offset.
    void addAtom(bool lit, int index, int scaleType);
    // A random name of the list (Options::randomMinMax over its indices).
    static std::string randomName(const std::vector<std::string>& names);
    // A picture of the map atlas, or an empty placeholder of the given size when the atlas lacks it.
    static std::shared_ptr<engine::display::DisplayObject> picture(const std::string& name, const char* atlas = ATLAS);
    static engine::display::TexturePtr texture(const std::string& name, const char* atlas = ATLAS);
    // Makes the button picture (pivot at its centre, named after the level) into the parent layer or the item.
    void makeButton(const std::string& pictureName, bool touchable = true);
    // The text style of the level number.
    void styleText(engine::display::TextField& field, const std::string& text);

    std::string _upStateName, _text, _lvlName;
    std::optional<LevelRef> level_;  // _lvlName read as a level once; none for other buttons
    bool _isLock = false, _isActive = false, _isHideAtoms = false, _enabled = true, _isSmallLight = false;
    std::shared_ptr<engine::display::Sprite> _parentBg;
    std::shared_ptr<engine::display::DisplayObject> _atomBg, _lockBg;
    std::string _atomBgName = "atom_off", _lockBgName = "scroller_handle2_lock";
    float _offsetAtomX = 0, _offsetAtomY = 0;
    std::vector<std::shared_ptr<engine::display::DisplayObject>> _atoms;
    bool _atomLit = false;
    Listener _eventListener;
    engine::display::ListenerId _triggeredId = 0;
    Subscription _onLevelsChange;
    bool _disposed = false;
};

}  // namespace tristate
