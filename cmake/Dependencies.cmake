# Every external library comes from Debian packages (scripts/setup installs them).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
pkg_check_modules(PUGIXML REQUIRED IMPORTED_TARGET pugixml)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
find_package(nlohmann_json 3 REQUIRED)

# LAME encodes the sample pack's placeholder sounds as MP3 (the format the
# game's sound table names). Debian ships no pkg-config file for it.
find_path(MP3LAME_INCLUDE_DIR lame/lame.h REQUIRED)
find_library(MP3LAME_LIBRARY NAMES mp3lame REQUIRED)
add_library(mp3lame UNKNOWN IMPORTED GLOBAL)
set_target_properties(mp3lame PROPERTIES
  IMPORTED_LOCATION "${MP3LAME_LIBRARY}"
  INTERFACE_INCLUDE_DIRECTORIES "${MP3LAME_INCLUDE_DIR}")

# Chipmunk2D: Debian ships the static library; take it explicitly so the
# game never picks up the shared object by accident.
find_path(CHIPMUNK_INCLUDE_DIR chipmunk/chipmunk.h REQUIRED)
find_library(CHIPMUNK_STATIC_LIBRARY NAMES libchipmunk.a REQUIRED)
# The game links a copy made here whose calls of calloc, realloc and free go to the physics
# layer's pooled heap (engine/physics/ChipmunkMemory.cpp, the library engine_chipmunk_memory),
# so that what Chipmunk frees and makes again while a level runs (the contacts it copies for
# each body that falls asleep) does not reach malloc each time. Its filter of hash sets is the
# layer's too (engine/physics/ChipmunkPairs.cpp): the removal of a shape finds the shape's pairs
# in the space's cache from the shape's own list instead of walking the whole cache. The linker
# sends Chipmunk's call of its pass over the contact graph in every step to the layer's
# (engine/physics/ChipmunkComponents.cpp), which reaches Chipmunk's own as __real_.
if(NOT CMAKE_OBJCOPY)
  message(FATAL_ERROR "objcopy is needed to link Chipmunk with the physics layer's heap")
endif()
set(CHIPMUNK_POOLED_LIBRARY "${CMAKE_BINARY_DIR}/chipmunk/libchipmunk_pooled.a")
file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/chipmunk")
execute_process(
  COMMAND "${CMAKE_OBJCOPY}" --redefine-sym calloc=engine_physics_cp_calloc
    --redefine-sym realloc=engine_physics_cp_realloc --redefine-sym free=engine_physics_cp_free
    --localize-symbol cpHashSetFilter
    "${CHIPMUNK_STATIC_LIBRARY}" "${CHIPMUNK_POOLED_LIBRARY}"
  RESULT_VARIABLE CHIPMUNK_OBJCOPY_RESULT)
if(NOT CHIPMUNK_OBJCOPY_RESULT EQUAL 0)
  message(FATAL_ERROR "objcopy could not make ${CHIPMUNK_POOLED_LIBRARY}")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${CHIPMUNK_STATIC_LIBRARY}")
add_library(chipmunk_static STATIC IMPORTED GLOBAL)
set_target_properties(chipmunk_static PROPERTIES
  IMPORTED_LOCATION "${CHIPMUNK_POOLED_LIBRARY}"
  INTERFACE_INCLUDE_DIRECTORIES "${CHIPMUNK_INCLUDE_DIR}"
  INTERFACE_LINK_LIBRARIES "engine_chipmunk_memory;m"
  INTERFACE_LINK_OPTIONS "LINKER:--wrap=cpSpaceProcessComponents")

if(TRISTATE_TESTS)
  find_package(GTest REQUIRED)
endif()
if(TRISTATE_BENCH)
  find_package(benchmark REQUIRED)
endif()
