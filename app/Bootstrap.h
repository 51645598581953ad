#pragma once
// The frame driver of the binary: window or offscreen GL context, the frame
// loop at 30 frames per second, scripted input and screenshots.
#include <string>

#include "app/CommandLine.h"

namespace app {

// Runs the game with the given options; returns the process exit code.
int runApp(const AppOptions& options);

}  // namespace app
