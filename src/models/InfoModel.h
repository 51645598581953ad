#pragma once
// One-time flags: "isWinFireflies", set once level "2" has been won, so the
// firefly tutorial is scheduled only once.
#include <string_view>

#include "models/SharedObjectModel.h"

namespace tristate {

class InfoModel : public SharedObjectModel {
public:
    static constexpr std::string_view OFFLINE_INFO = "Tovrel/offline/ad";

    explicit InfoModel(engine::runtime::LocalStores& stores);
    InfoModel();

    // Default false, stored on first read.
    bool isWinFireflies();
    void setIsWinFireflies(bool won);
};

}  // namespace tristate
