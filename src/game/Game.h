#pragma once
// The running level (stand-in): shows its name once its asset groups have
// loaded (the level document and the art set's main group, each only when
// asked to), then counts as played (Options::inGame). The groups are released
// by the root's closeLevel, not here.
#include <string>

#include "page/StandInScreen.h"

namespace tristate {

class Game : public StandInScreen {
public:
    Game(std::string gameModeType, bool loadBaseAsset, bool loadMainAsset);
    ~Game() override;
    void open();
    void dispose() override;

    // Pauses the level and opens the pause window, unless one is open or the
    // level is not being played.
    void onMenuTap();

    const std::string& gameModeType() const { return gameModeType_; }
    bool loadsBaseAsset() const { return loadBase_; }
    bool loadsMainAsset() const { return loadMain_; }

    inline static Game* inst = nullptr;
    inline static bool isDispose = true;

protected:
    void onBuilt() override;

private:
    std::string gameModeType_;
    bool loadBase_, loadMain_;
};

}  // namespace tristate
