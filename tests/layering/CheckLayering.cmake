# Fails when the layers leak into each other:
#  - a file under engine/ includes anything but engine headers (game, app or tool headers);
#  - SDL, SDL_mixer, OpenGL or curl headers are included outside their backend files;
#  - a file of the game (src/) includes a header of a package on a higher floor of the package
#    order (CONVENTIONS.md), unless the exceptions file names that package and header;
#  - an entry of the exceptions file is no longer used (the list only shrinks).
# cmake -DROOT=<source tree> [-DEXCLUDE=<relative folder>] [-DEXCEPTIONS=<file>] -P CheckLayering.cmake

cmake_minimum_required(VERSION 3.25)

# Backend headers and the only files allowed to include them (relative to ROOT).
set(sdl_files engine/runtime/SdlDriver.cpp engine/audio/MixerBackend.cpp
              tests/engine/runtime/SdlDriverTest.cpp tests/engine/audio/MixerBackendTest.cpp)
set(mixer_files engine/audio/MixerBackend.cpp tests/engine/audio/MixerBackendTest.cpp)
set(gl_files engine/render/GlRenderer.cpp)
set(curl_files engine/services/CurlTransport.cpp)

if(NOT ROOT)
  message(FATAL_ERROR "layering: ROOT is not set")
endif()

# Sets <prefix><name> to the index of the floor each name stands on (a floor: names apart by
# spaces), in the caller's scope.
macro(number_floors prefix floor_list)
  set(floor_index 0)
  foreach(floor IN ITEMS ${floor_list})
    string(REPLACE " " ";" names "${floor}")
    foreach(name IN LISTS names)
      set(${prefix}${name} ${floor_index})
    endforeach()
    math(EXPR floor_index "${floor_index} + 1")
  endforeach()
endmacro()

# The floors of the game's packages, lowest first. A package may include headers of its own
# floor and of the floors below it. The top-level files of src/ belong to the package of their
# class: Version to the lowest floor, Options* to Options, Main, Launcher and ProcessReset to Main.
# managers/tutorial/ stands on the floor of tutorial.
set(floors
  "constants utils events com Version"
  "models svgUtil"
  "Options storage statistic"
  "managers"
  "game physicConverter"
  "tutorial UIControls"
  "page"
  "Main")
number_floors(floor_of_ "${floors}")

# The floors of the engine's modules, lowest first, with no exceptions: a module includes
# headers of the floors below its own (and its own).
set(engine_floors
  "formats"
  "runtime"
  "tween audio physics particles skeleton services"
  "display"
  "render particledisplay skeletondisplay")
number_floors(engine_floor_of_ "${engine_floors}")

# The package of a path below src/ (relative to src/), or "" for a path outside the game.
function(game_package path out)
  set(package "")
  if(path MATCHES "^com/physicConverter/")
    # The picture-outline converter is level geometry, beside the floor it serves.
    set(package physicConverter)
  elseif(path MATCHES "^managers/tutorial/")
    # The tutorial and hint step machines show the tutorial pictures and trigger boxes.
    set(package tutorial)
  elseif(path MATCHES "^([^/]+)/")
    set(package "${CMAKE_MATCH_1}")
  elseif(path MATCHES "^(Options[A-Za-z]*)\\.(h|cpp)$")
    set(package Options)
  elseif(path MATCHES "^(Main|Launcher|ProcessReset)\\.(h|cpp)$")
    set(package Main)
  elseif(path MATCHES "^Version\\.(h|cpp)$")
    set(package Version)
  endif()
  if(package AND NOT DEFINED floor_of_${package})
    set(package "")
  endif()
  set(${out} "${package}" PARENT_SCOPE)
endfunction()

# Exceptions to the package order, one a line: "<from> -> <to>: why". <from> is a package, a
# file or a folder ending in "/" below src/, or * (any package); <to> is a header below src/, or
# a folder ending in "/" for every header below it. # starts a comment. An entry that matches no include fails the
# check, so the list only shrinks.
set(exception_count 0)
if(EXCEPTIONS)
  file(STRINGS "${EXCEPTIONS}" exception_lines)
  foreach(entry IN LISTS exception_lines)
    if(entry MATCHES "^[ \t]*([^ \t#]+)[ \t]*->[ \t]*([^: \t]+)[ \t]*:")
      set(exception_from_${exception_count} "${CMAKE_MATCH_1}")
      set(exception_to_${exception_count} "${CMAKE_MATCH_2}")
      set(exception_used_${exception_count} 0)
      math(EXPR exception_count "${exception_count} + 1")
    elseif(NOT entry MATCHES "^[ \t]*(#.*)?$")
      message(STATUS "${EXCEPTIONS}: not an exception line: ${entry}")
      message(FATAL_ERROR "layering: the exceptions file has a bad line")
    endif()
  endforeach()
endif()
if(exception_count GREATER 0)
  math(EXPR last_exception "${exception_count} - 1")
endif()

# Sets <out> to the index of the first exception that allows <own> (path below src/, of
# package <from>) to include <header>, or -1.
function(find_exception own from header out)
  set(found -1)
  if(exception_count GREATER 0)
    foreach(i RANGE ${last_exception})
      set(f "${exception_from_${i}}")
      set(t "${exception_to_${i}}")
      string(LENGTH "${f}" flen)
      string(SUBSTRING "${own}" 0 ${flen} own_head)
      if(NOT (f STREQUAL "*" OR f STREQUAL from OR f STREQUAL own OR (f MATCHES "/$" AND own_head STREQUAL f)))
        continue()
      endif()
      string(LENGTH "${t}" tlen)
      string(SUBSTRING "${header}" 0 ${tlen} head)
      if(header STREQUAL t OR (t MATCHES "/$" AND head STREQUAL t))
        set(found ${i})
        break()
      endif()
    endforeach()
  endif()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

set(sources "")
foreach(top engine src app tools tests bench fuzz)
  file(GLOB_RECURSE found RELATIVE "${ROOT}" "${ROOT}/${top}/*.h" "${ROOT}/${top}/*.hpp" "${ROOT}/${top}/*.cpp" "${ROOT}/${top}/*.cc")
  list(APPEND sources ${found})
endforeach()
list(SORT sources)

set(violations 0)
foreach(file IN LISTS sources)
  if(EXCLUDE AND file MATCHES "^${EXCLUDE}/")
    continue()
  endif()
  file(STRINGS "${ROOT}/${file}" lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    set(problem "")
    if(line MATCHES "#[ \t]*include[ \t]*<(SDL2/)?SDL_mixer")
      if(NOT file IN_LIST mixer_files)
        set(problem "SDL_mixer outside its backend")
      endif()
    elseif(line MATCHES "#[ \t]*include[ \t]*<(SDL2/)?SDL")
      if(NOT file IN_LIST sdl_files)
        set(problem "SDL outside the platform backend")
      endif()
    elseif(line MATCHES "#[ \t]*include[ \t]*<(epoxy|GL|GLES[0-9]*|EGL)/")
      if(NOT file IN_LIST gl_files)
        set(problem "OpenGL outside the renderer")
      endif()
    elseif(line MATCHES "#[ \t]*include[ \t]*<curl/")
      if(NOT file IN_LIST curl_files)
        set(problem "curl outside its transport")
      endif()
    elseif(file MATCHES "^engine/" AND line MATCHES "#[ \t]*include[ \t]*\"" AND NOT line MATCHES "#[ \t]*include[ \t]*\"engine/")
      set(problem "engine includes a header from outside engine/")
    elseif(file MATCHES "^engine/([a-z]+)/" AND line MATCHES "#[ \t]*include[ \t]*\"engine/([a-z]+)/")
      set(to "${CMAKE_MATCH_1}")
      string(REGEX MATCH "^engine/([a-z]+)/" from_dir "${file}")
      set(from "${CMAKE_MATCH_1}")
      if(DEFINED engine_floor_of_${from} AND DEFINED engine_floor_of_${to}
         AND engine_floor_of_${to} GREATER engine_floor_of_${from})
        set(problem "module order: engine/${from} includes engine/${to}, a higher floor")
      endif()
    elseif(file MATCHES "^src/(.*)$" AND line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
      set(header "${CMAKE_MATCH_1}")
      string(REGEX REPLACE "^src/" "" own "${file}")
      game_package("${own}" from)
      game_package("${header}" to)
      if(from AND to AND floor_of_${to} GREATER floor_of_${from})
        find_exception("${own}" "${from}" "${header}" allowed)
        if(allowed GREATER -1)
          set(exception_used_${allowed} 1)
        else()
          set(problem "package order: ${from} includes ${to}, a higher floor")
        endif()
      endif()
    endif()
    if(problem)
      string(STRIP "${line}" shown)
      message(STATUS "${file}: ${problem}: ${shown}")
      math(EXPR violations "${violations} + 1")
    endif()
  endforeach()
endforeach()

if(exception_count GREATER 0)
  foreach(i RANGE ${last_exception})
    if(NOT exception_used_${i})
      message(STATUS "${EXCEPTIONS}: ${exception_from_${i}} -> ${exception_to_${i}} is no longer needed: remove it")
      math(EXPR violations "${violations} + 1")
    endif()
  endforeach()
endif()

if(violations GREATER 0)
  message(FATAL_ERROR "layering: found ${violations} violation(s)")
endif()
list(LENGTH sources count)
message(STATUS "layering: ${count} files, no violation")
