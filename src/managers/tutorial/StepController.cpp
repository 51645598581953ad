/*
 * Checks the step's status before each move and then lets setStatus() run the step's actions; a
 * missing parent or a wrong status gives false.
 */
#include "managers/tutorial/StepController.h"

#include "constants/StepStatus.h"
#include "managers/tutorial/Step.h"

namespace tristate {

bool StepController::onStart() {
    if (!parent || parent->status() != StepStatus::READY_TO_USE) return false;
    parent->setStatus(StepStatus::USE);
    return true;
}

bool StepController::onComplete() {
    if (!parent || parent->status() != StepStatus::USE) return false;
    parent->setStatus(StepStatus::DONE);
    return true;
}

}  // namespace tristate
