/*
 * Turns a list of atom names into up to three animated atoms. The constructor decides which atoms
 * are present and one shared mood, then each Atom runs by itself: the end of one animation starts
 * the next through changeState, until an idle loops.
 */
#include "UIControls/window/result/AtomsHOHView.h"

#include "engine/skeleton/AnimationState.h"

namespace tristate {

const std::vector<std::string> AtomsHOHView::ALL_ATOMS_ARRAY = {"H", "O", "H"};

namespace {
constexpr const char* APPEAR = "appear";
constexpr const char* JOY = "joy";
constexpr const char* JOY_IDLE = "joy_idle";
constexpr const char* LONELY = "lonely_sigh";
constexpr const char* LONELY_IDLE = "lonely_idle";
}  // namespace

AtomsHOHView::Atom::Atom(const std::string& hoType, bool isJoy) : hoType_(hoType), isJoy_(isJoy) {
    setName("atom" + hoType);
    setScale(0.75f);
    setTouchable(false);
    const std::string name = "Molecula" + hoType;
    skeleton_ = WindowArt::skeleton(name, WindowArt::SOME_ALL, "seedMoleculasWindow/moleculas",
                                    {{APPEAR, JOY, 0.1f}, {APPEAR, LONELY, 0.1f}});
    if (skeleton_) {
        skeleton_->setVisible(true);
        // For a joyful atom the end of "appear" starts "joy", and the end of "joy" starts
        // "joy_idle". An idle's own Complete events match neither test, so its loop is left alone.
        // The listener holds a bare this and goes with the skeleton in dispose.
        skeleton_->state().addListener(engine::skeleton::TrackEventType::Complete,
                                       [this](engine::skeleton::TrackEntry& entry, const engine::skeleton::Event*) {
                                           if (entry.name() == APPEAR) changeState(isJoy_ ? JOY : LONELY);
                                           else if (entry.name() == JOY || entry.name() == LONELY)
                                               changeState(isJoy_ ? JOY_IDLE : LONELY_IDLE);
                                       });
        addChild(skeleton_);
    }
    changeState(APPEAR);
}

// The state is recorded even without a skeleton; as no Complete event comes then, it stays
// "appear".
void AtomsHOHView::Atom::changeState(const std::string& state) {
    state_ = state;
    if (!skeleton_) return;
    const bool loop = state == JOY_IDLE || state == LONELY_IDLE;
    skeleton_->state().setAnimation(0, state, loop);
}

void AtomsHOHView::Atom::dispose() {
    if (isDisposed()) return;
    WindowArt::removeSkeleton(skeleton_);
    engine::display::Sprite::dispose();
}

AtomsHOHView::AtomsHOHView(const std::vector<std::string>& endHO) {
    setName("AtomsHOHView");
    setTouchable(false);
    if (endHO.empty()) return;
    // The list is reduced to flags first, so the adds below fix the child order: {"O", "H"} gives
    // the first H, then the O, both lonely because the size is 2.
    bool firstH = false, secondH = false, o = false;
    for (const auto& type : endHO) {
        if (type == "O") o = true;
        else if (type == "H" && !firstH) firstH = true;
        else if (type == "H") secondH = true;
    }
    const bool joy = endHO.size() == 3;
    auto add = [&](bool present, const char* type, float x, float y) {
        if (!present) return;
        auto atom = std::make_shared<Atom>(type, joy);
        atom->setPosition(x, y);
        addChild(atom);
        atoms_.push_back(atom);
    };
    add(firstH, "H", -40, -15);
    add(o, "O", 0, 35);
    add(secondH, "H", 40, -15);
}

// Atoms are disposed as they leave the parent, so each one releases its skeleton before the list
// is cleared.
void AtomsHOHView::dispose() {
    if (isDisposed()) return;
    for (auto& atom : atoms_) atom->removeFromParent(true);
    atoms_.clear();
    engine::display::Sprite::dispose();
}

}  // namespace tristate
