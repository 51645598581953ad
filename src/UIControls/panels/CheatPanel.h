#pragma once
// The hidden debug panel: a dimmed backdrop with six buttons that switch the
// debug drawing and rewrite the stored progress, gates and puzzle pieces. The
// root opens it on the fifth quick tap of its version text, which takes touches
// only while it is shown (Options::needShowStats), so a player cannot open it
// by accident. A double tap on the backdrop closes it.
//
// "resetProgress" clears the progress, results, gates, settings, counters and
// flags stores but keeps the device store and the puzzle store, and stores the
// current data version again, so the next start converts nothing: results won
// after the reset stay as they are.
#include <memory>
#include <string>
#include <vector>

#include "engine/display/Button.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Quad.h"

namespace tristate {

class CheatPanel : public engine::display::Sprite {
public:
    static std::shared_ptr<CheatPanel> create();
    ~CheatPanel() override;

    // The six buttons, top to bottom.
    const std::vector<std::shared_ptr<engine::display::Button>>& buttons() const { return _buttons; }
    engine::display::Quad* backdrop() const { return _backdrop.get(); }
    // A tap on row i (0 to 5); does nothing while the panel is not shown.
    void tapRow(std::size_t i);
    void close();
    void dispose() override;

    void onDebug();
    void onResetProgress();
    void onUnlockAllLevel();
    void onUnlockOneLevel();
    void onLockOneLevel();
    void onResetPuzzle();

private:
    CheatPanel() = default;
    void build();
    bool shown() const;

    std::shared_ptr<engine::display::Quad> _backdrop;
    std::shared_ptr<engine::display::Texture> _texture;
    std::vector<std::shared_ptr<engine::display::Button>> _buttons;
    bool _resetDone = false, _unlockDone = false, _disposed = false;
};

}  // namespace tristate
