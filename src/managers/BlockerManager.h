#pragma once
// The star gates of the level map. A gate of the configuration stands in front
// of a level; while it is stored "locked" and the progress frontier has reached
// that level, the level stays locked on the map, the map's droplet is held on
// the level before it and the gate's quiz opens over the map.
//
// A completed quiz opens its gate for good (stored "Unlocked"), so a gate never
// ends the game: the map then unlocks the level and its droplet steps onto it.
// A gate whose questions offer nothing answerable (no configured question, or
// no question whose right answer is among its answers) never holds a level.
// The quiz opens at every map build while the frontier's gate is locked, also
// after the app was restarted.
#include <string>
#include <string_view>
#include <vector>

namespace tristate {

class BlockerItemData;
class QuestionData;

class BlockerManager {
public:
    // With no star gate in the configuration (its gate count is 0), turns
    // Options::needShowBlocker and Options::needLockWithBlocker off.
    void init();
    int count() const;

    // The map's build starts with it: the gate at the frontier while it is stored
    // "locked" becomes current, and a pending Menu::openLevelID on that level is dropped.
    void updateCurrentBlocker();
    // The first configured gate at the frontier, or null.
    const BlockerItemData* getCurrentBlocker() const;
    const BlockerItemData* currentBlocker() const { return currentBlocker_; }
    // True while a current gate stands in front of the level named.
    bool levelIsLock(std::string_view lvlName) const;
    // After the map has placed its droplet: holds the stored position before the
    // gate and opens the quiz. Always false: the map then runs its pending move.
    bool applyCurrentBlocker();
    // Opens the quiz of the frontier's gate (one window at a time).
    void showBlockerWindow();
    void showBlockerWindowByID(std::string_view id);
    // Stores the current gate as "Unlocked".
    void unlockCurrentBlocker();
    // The quiz of the gate was answered to its end: the gate opens, the window
    // closes and an open map unlocks the level and moves its droplet there.
    void onQuizComplete(const std::string& gateID);

    // The questions of a gate that the quiz can ask: configured, with the right
    // answer among their answers; in the gate's order.
    static std::vector<const QuestionData*> questionsOf(const BlockerItemData& gate);

    // What the gate manager does on the screens above it, filled by the quiz window and the
    // level map when their files are loaded; a hook not filled does nothing.
    struct Screens {
        // The gate's quiz on the root's windows layer (nothing while one is open).
        void (*openQuiz)(const BlockerItemData& gate) = nullptr;
        void (*closeQuiz)() = nullptr;
        // An open map unlocks the level and moves its droplet there.
        void (*unlockMapLevel)(int level) = nullptr;
        // The map's pending level (Menu::openLevelID) is dropped when it is this one.
        void (*dropPendingMapLevel)(int level) = nullptr;
    };
    static Screens screens;

private:
    const BlockerItemData* currentBlocker_ = nullptr;
};

}  // namespace tristate
