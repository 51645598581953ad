#pragma once
// The star gates of the level map. This build configures no gates, so init()
// switches the gate flags off and no gate ever stops the player.
namespace tristate {

class BlockerManager {
public:
    // With no star gate in the configuration (its gate count is 0), turns
    // Options::needShowBlocker and Options::needLockWithBlocker off.
    void init();
    // Shows the gate window when a locked gate stands at the frontier; the gate
    // window belongs to the level map's screens, so here it never stops the map.
    bool applyCurrentBlocker();
};

}  // namespace tristate
