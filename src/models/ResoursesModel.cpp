/*
 * Keeps two integer counters in one local store; a getter writes its configuration default on the
 * first read, and from then on the stored number wins over the configuration.
 */
#include "models/ResoursesModel.h"

#include "com/utility/JsValue.h"
#include "models/ConfigModel.h"

namespace tristate {

ResoursesModel::ResoursesModel(engine::runtime::LocalStores& stores, const ConfigModel* config)
    : SharedObjectModel(std::string(OFFLINE_RESOURSES), stores), config_(config) {}
ResoursesModel::ResoursesModel(const ConfigModel* config) : SharedObjectModel(std::string(OFFLINE_RESOURSES)), config_(config) {}

int ResoursesModel::energy() { return js::toInt(readOrStore("energy", config_ ? config_->game.maxEnergy : 0)); }
void ResoursesModel::setEnergy(int energy) { flushData("energy", energy); }

int ResoursesModel::crystals() { return js::toInt(readOrStore(CRYSTALS, config_ ? config_->game.startCrystals : 0)); }

void ResoursesModel::setCrystals(int crystals) {
    flushData(CRYSTALS, crystals);
    // Raised after the write, so a listener that calls crystals() already gets the new number.
    dispatchEvent("crystals");
}

}  // namespace tristate
