/*
 * Keeps one borrowed pointer, currentBlocker_, to the gate that holds the progress frontier, and
 * answers the map from it. updateCurrentBlocker() has to run first: levelIsLock(),
 * applyCurrentBlocker() and unlockCurrentBlocker() read the pointer it left and do not look the
 * gate up again. The stored state of a gate lives in Options::blockerModel, its level and
 * questions in Options::configModel. Windows and map are reached through the hooks in screens,
 * each tested before its call.
 */
#include "managers/BlockerManager.h"

#include "Options.h"
#include "com/utility/LevelRef.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Trace.h"
#include "models/BlockerModel.h"
#include "models/ConfigModel.h"
#include "models/ProgressModel.h"

namespace tristate {

// Constant-initialised, so the screens' files may fill it during their own initialisation.
constinit BlockerManager::Screens BlockerManager::screens{};

namespace {

// Without a progress model the frontier counts as level 0.
int frontier() { return Options::progressModel ? Options::progressModel->currentLevelInt() : 0; }

// The id of an answer as text: a number and its decimal text count as equal.
std::string idText(const engine::formats::Value& v) {
    // A configured 3, 3.0 or "3" gives "3", so ids written differently still match; 3.5 has no
    // whole form and keeps its dumped text.
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number_integer() || v.is_number_unsigned()) return std::to_string(v.get<long long>());
    if (v.is_number_float()) {
        const double d = v.get<double>();
        if (d == static_cast<double>(static_cast<long long>(d))) return std::to_string(static_cast<long long>(d));
        return v.dump();
    }
    return v.dump();
}

}  // namespace

void BlockerManager::init() {
    if (Options::configModel && Options::configModel->blocker.count == 0) {
        Options::needShowBlocker = false;
        Options::needLockWithBlocker = false;
    }
}

int BlockerManager::count() const { return Options::configModel ? Options::configModel->blocker.count : 0; }

// The pointers belong to the configuration model and the caller must not outlive it with them. An
// id listed twice in the gate gives the question twice.
std::vector<const QuestionData*> BlockerManager::questionsOf(const BlockerItemData& gate) {
    std::vector<const QuestionData*> out;
    if (!Options::configModel || !gate.questions.is_array()) return out;
    for (const auto& id : gate.questions) {
        const auto* q = Options::configModel->questions.getQuestionDataByID(idText(id));
        if (!q || !q->answers.is_array()) continue;
        bool answerable = false;
        for (const auto& a : q->answers)
            if (a.is_object() && a.contains("id") && idText(a["id"]) == q->answer) answerable = true;
        if (answerable) out.push_back(q);
    }
    return out;
}

const BlockerItemData* BlockerManager::getCurrentBlocker() const {
    if (!Options::configModel) return nullptr;
    return Options::configModel->blocker.getBlockerByLevel(frontier());
}

void BlockerManager::updateCurrentBlocker() {
    // Cleared first, so that every early return below leaves no gate holding a level.
    currentBlocker_ = nullptr;
    const auto* gate = getCurrentBlocker();
    if (!gate || !Options::blockerModel) return;
    if (Options::blockerModel->getStateBlocker(gate->id) != BlockerModel::LOCKED) return;
    if (questionsOf(*gate).empty()) {
        // Nothing the player could answer: such a gate would hold the game for ever.
        engine::logLine("[BlockerManager] gate " + gate->id + " has no answerable question; it holds no level");
        return;
    }
    // Set after both checks: from here levelIsLock() reports the gate's level as locked.
    currentBlocker_ = gate;
    if (screens.dropPendingMapLevel) screens.dropPendingMapLevel(frontier());
}

bool BlockerManager::levelIsLock(std::string_view lvlName) const {
    if (!currentBlocker_) return false;
    return LevelRef::numberOf(lvlName) == currentBlocker_->lvl;
}

bool BlockerManager::applyCurrentBlocker() {
    if (!currentBlocker_) return false;
    // A gate at level 12 with the stored position on 12 moves the position to "11"; a position on
    // another level is left alone.
    if (Options::progressModel && Options::progressModel->currentPositionInt() == currentBlocker_->lvl)
        Options::progressModel->saveCurrentPosition(std::to_string(currentBlocker_->lvl - 1));
    showBlockerWindow();
    return false;
}

void BlockerManager::showBlockerWindow() {
    // The frontier is compared again because the pointer dates from the last
    // updateCurrentBlocker().
    if (!currentBlocker_ || frontier() != currentBlocker_->lvl) return;
    showBlockerWindowByID(currentBlocker_->id);
}

// Looks at neither the stored state nor the frontier: a configured gate opens its quiz even when
// it is already unlocked.
void BlockerManager::showBlockerWindowByID(std::string_view id) {
    if (!Options::configModel) return;
    const auto* gate = Options::configModel->blocker.getBlockerByID(id);
    if (!gate) {
        engine::logLine("[BlockerManager] no gate \"" + std::string(id) + "\"");
        return;
    }
    if (screens.openQuiz) screens.openQuiz(*gate);
}

// Changes the stored state alone. The pointer stays, so levelIsLock() still answers true until
// updateCurrentBlocker() or onQuizComplete() clears it.
void BlockerManager::unlockCurrentBlocker() {
    if (!currentBlocker_ || !Options::blockerModel) return;
    Options::blockerModel->saveStateBlocker(currentBlocker_->id, BlockerModel::UNLOCKED);
}

void BlockerManager::onQuizComplete(const std::string& gateID) {
    engine::trace("gateOpened", {{"gate", gateID}});
    engine::logLine("[BlockerManager] gate " + gateID + " answered: it opens");
    // The order matters: the gate is stored as unlocked and dropped as current before the hooks
    // run, so a map that asks levelIsLock() while unlocking finds the level free. gateID is not
    // read after closeQuiz, which may end the window that owns the text.
    const BlockerItemData* gate = Options::configModel ? Options::configModel->blocker.getBlockerByID(gateID) : nullptr;
    if (Options::blockerModel) Options::blockerModel->saveStateBlocker(gateID, BlockerModel::UNLOCKED);
    if (currentBlocker_ && currentBlocker_->id == gateID) currentBlocker_ = nullptr;
    if (screens.closeQuiz) screens.closeQuiz();
    // A gate beyond the frontier is stored as open, but its level stays closed on the map until
    // progress gets there.
    if (gate && gate->lvl <= frontier() && screens.unlockMapLevel) screens.unlockMapLevel(gate->lvl);
}

}  // namespace tristate
