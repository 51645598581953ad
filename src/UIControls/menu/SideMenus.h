#pragma once
// The side menus the back key closes, one at a time each: the fact page, the
// puzzle gallery, about, settings, cross-promotion and rate-us. Each keeps its
// open instance in its class's static `inst`; close() takes it off the display
// and disposes it.
#include "UIControls/menu/AboutUsMenu.h"
#include "UIControls/menu/CrossPromoMenu.h"
#include "UIControls/menu/PlayPuzzlePage.h"
#include "UIControls/menu/PuzzleMenu.h"
#include "UIControls/menu/RateUsMenu.h"
#include "UIControls/menu/SettingsMenu.h"
