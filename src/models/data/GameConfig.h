#pragma once
// The configuration's game numbers ("game").
#include "models/data/BaseVO.h"

namespace tristate {

class GameConfig : public BaseVO {
public:
    int startEnergy = 0;     // the stored energy on the first run
    int maxEnergy = 0;       // the stored energy's default
    int countForRateUs = 0;  // ended levels before the win window offers the rate-us screen
    int startCrystals = 0;   // the stored crystals' default
    double energyRecoveryTime = 0;
    double energyForGame = 0;
    int energyRecoveryForCrystals = 0;

protected:
    std::vector<Field> fields() override {
        return {{"startEnergy", &startEnergy},
                {"maxEnergy", &maxEnergy},
                {"countForRateUs", &countForRateUs},
                {"startCrystals", &startCrystals},
                {"energyRecoveryTime", &energyRecoveryTime},
                {"energyForGame", &energyForGame},
                {"energyRecoveryForCrystals", &energyRecoveryForCrystals}};
    }
    std::string_view recordName() const override { return "GameConfig"; }
};

}  // namespace tristate
