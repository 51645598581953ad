/*
 * Declares the goal tab whose picture is a molecule built from a list of atoms, which it owns
 * alongside the title and cups of its base.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "UIControls/window/result/AtomsHOHView.h"
#include "UIControls/window/result/GameModeTabView.h"

namespace tristate {

// "NormalGameMode": the molecule of the atoms list, "Collect 3 atoms".
class NormalGameModeTabView : public GameModeTabView {
public:
    explicit NormalGameModeTabView(const std::vector<std::string>& endHO, bool needShowStarNormal = false,
                                   const LevelRef& levelID = {}, int prevCupType = 0);
    void dispose() override;
    AtomsHOHView* atomsHOHView() const { return atomsHOHView_.get(); }
    // The tab keeps ownership; the pointer is null once dispose has run.
    engine::display::DisplayObject* goalPicture() const override { return atomsHOHView_.get(); }

private:
    std::shared_ptr<AtomsHOHView> atomsHOHView_;
};

}  // namespace tristate
