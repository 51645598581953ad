#pragma once
// The 2D rigid-body physics layer over Chipmunk2D 7. See World.h for the rules it decides
// (interaction kinds, defaults, material combination, event timing, deferred changes).
#include "engine/physics/Body.h"
#include "engine/physics/Compound.h"
#include "engine/physics/Geometry.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Shape.h"
#include "engine/physics/Types.h"
#include "engine/physics/World.h"
