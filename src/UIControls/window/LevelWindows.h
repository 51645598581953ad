#pragma once
// The level's win, lose and pause windows, each in its slot of Options.
#include "UIControls/window/LoseWindow.h"
#include "UIControls/window/PauseWindow.h"
#include "UIControls/window/WinWindow.h"
