#pragma once
// The energy and crystals counters. Their defaults come from the
// configuration's game section (maxEnergy, startCrystals), read when a counter
// is first read, so the configuration may be bound after the model is made.
#include <string_view>

#include "models/SharedObjectModel.h"

namespace tristate {

class ConfigModel;

class ResoursesModel : public SharedObjectModel {
public:
    static constexpr std::string_view OFFLINE_RESOURSES = "Tovrel/offline/resourses";
    static constexpr std::string_view CRYSTALS = "crystals";

    // config may be null: the defaults are then 0.
    ResoursesModel(engine::runtime::LocalStores& stores, const ConfigModel* config);
    explicit ResoursesModel(const ConfigModel* config);

    int energy();
    void setEnergy(int energy);
    // Setting crystals raises "crystals" (no data).
    int crystals();
    void setCrystals(int crystals);

private:
    const ConfigModel* config_;
};

}  // namespace tristate
