#pragma once
// The level's tutorial: the chain of the level document's "TutorialStep" + n
// layers and "TutorialTrigger" rects, shown on the level's tutorial layer
// (Options::tutorialStepManager while a level runs).
#include "managers/tutorial/StepManager.h"

namespace tristate {

class TutorialStepManager : public StepManager {
public:
    TutorialStepManager() : StepManager("tutorial") {}
    ~TutorialStepManager() override { dispose(); }
    bool isUseTutorial() const { return isRunning(); }
    void dispatchTutorialEvent(const EventArgs& nameAndArgs) { dispatchStepEvent(nameAndArgs); }
    void endTutorial() { endChain(); }

protected:
    engine::display::DisplayObjectContainer* pictureLayer() const override;
};

}  // namespace tristate
