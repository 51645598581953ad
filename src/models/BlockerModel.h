#pragma once
// Star-gate states by gate id: "locked" (the default, stored on first read) or "Unlocked".
#include <string>
#include <string_view>

#include "models/SharedObjectModel.h"

namespace tristate {

class BlockerModel : public SharedObjectModel {
public:
    static constexpr std::string_view OFFLINE_BLOCKERS = "Tovrel/offline/blocker";
    static constexpr std::string_view LOCKED = "locked";
    static constexpr std::string_view UNLOCKED = "Unlocked";

    explicit BlockerModel(engine::runtime::LocalStores& stores);
    BlockerModel();

    std::string getStateBlocker(std::string_view blockerID);
    void saveStateBlocker(std::string_view blockerID, std::string_view state);
};

}  // namespace tristate
