#pragma once
// The one reset of all process state: every static registry of the game and
// the engine back to its state at load. `Main`'s teardown ends with it, the
// binary calls it before it exits, and the game tests' main runs it after
// every test, so no test sees what an earlier one left behind.
//
// Each class with static state offers `static void resetStatics()` (instance
// counters named by the game keep their `setDefault`), and this function calls
// them: a class that adds static state adds its reset here.
namespace tristate {

void resetProcessState();

}  // namespace tristate
