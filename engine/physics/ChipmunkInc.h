#pragma once
// Chipmunk's public header declares C++ operators for cpVect under __cplusplus, so it
// is included on its own; the private headers (structs, solver helpers) are C only.
#include <chipmunk/chipmunk.h>
extern "C" {
#include <chipmunk/chipmunk_private.h>
#include <chipmunk/chipmunk_unsafe.h>
}
