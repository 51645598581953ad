#pragma once
// The level map's items other than the level buttons, each a LevelItem that
// replaces some of its build and state steps:
// - LevelScienceItem: the professor's screen and the science pictures, a single
//   button picture named after its level name, without number or star;
// - LevelLockItem: a decorative lock with an atom count ("atoms" -1: nothing at all);
// - LevelSecretItem: a decorative secret flower (the map keeps it locked);
// - LevelBlockerItem: the picture of a star gate, closed or open.
#include <memory>
#include <string>
#include <vector>

#include "UIControls/menu/LevelItem.h"

namespace tristate {

class LevelScienceItem : public LevelItem {
public:
    LevelScienceItem(std::string nameState, std::string lvlName = "", std::shared_ptr<engine::display::Sprite> parentBg = nullptr)
        : LevelItem(std::move(nameState), "", std::move(lvlName), std::move(parentBg)) {}

protected:
    void initTextField(const std::string&) override {}
    void initAtomBg() override {}
    void updateAtoms() override {}
    void updateButtonLock() override {}
    void updateActive() override {}
};

class LevelSecretItem;

class LevelLockItem : public LevelItem {
public:
    explicit LevelLockItem(int atoms, std::shared_ptr<engine::display::Sprite> parentBg = nullptr)
        : LevelItem("button_lock", std::to_string(atoms), "", std::move(parentBg)), _atomsCount(atoms) {}
    bool isDirty() const { return _atomsCount != -1; }
    // Appends a flower; a dirty lock switches it to its dirty look.
    void addLevelSecret(const std::shared_ptr<LevelSecretItem>& item);
    void dispose() override;

protected:
    void init() override;
    void initButton() override { makeButton("button_lock", false); }
    void initAtomBg() override;
    void initTextField(const std::string& text) override;
    void updateButtonLock() override {}
    void updateActive() override {}

private:
    int _atomsCount;
    std::vector<std::weak_ptr<LevelSecretItem>> _secrets;
};

class LevelSecretItem : public LevelItem {
public:
    static constexpr const char* NORMAL_STATE = "normalState";
    static constexpr const char* DIRTY_STATE = "dirtyState";

    LevelSecretItem(std::string nameSecret, std::string lvlName = "", std::shared_ptr<engine::display::Sprite> parentBg = nullptr)
        : LevelItem(nameSecret, "", std::move(lvlName), std::move(parentBg)), _nameSecret(std::move(nameSecret)) {}
    void changeState(const std::string& newState);
    const std::string& state() const { return _state; }

protected:
    void updateAtoms() override;
    void updateButtonLock() override {}
    void updateActive() override {}

private:
    std::string _nameSecret, _state = NORMAL_STATE;
};

class LevelBlockerItem : public LevelItem {
public:
    LevelBlockerItem(int needStars, const std::string& state, std::shared_ptr<engine::display::Sprite> parentBg = nullptr);
    bool isDirty() const { return _isDirty; }
    int needStars;
    // Opens the gate: after 1 s the item and its picture shrink and fade over 0.5 s,
    // then the item rebuilds open and calls the callback.
    void toClear(std::function<void()> callBack = nullptr);

protected:
    void initButton() override;
    void initAtomBg() override;
    void initTextField(const std::string& text) override;
    void updateAtoms() override {}
    void updateButtonLock() override {}
    void updateActive() override {}

private:
    bool _isDirty;
    std::shared_ptr<engine::display::DisplayObject> _starIcon;
};

}  // namespace tristate
