# Adds every immediate sub-folder of the current source dir that has a CMakeLists.txt,
# so each module owns its folder and nothing above it needs editing when one is added.
function(tristate_add_subdirectories)
  file(GLOB children LIST_DIRECTORIES true RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}/*")
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}/${child}" AND EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt")
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# tristate_test(NAME SOURCES... LIBS ... [LABELS ...])
# One GoogleTest executable registered with CTest; tests are discovered at run time.
# Its main is GoogleTest's, or the library named by TRISTATE_TEST_MAIN in the
# calling folder (the game tests' main, which resets the process state after each test).
function(tristate_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  if(TRISTATE_TEST_MAIN)
    set(test_main ${TRISTATE_TEST_MAIN})
  else()
    set(test_main GTest::gtest_main)
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} tristate_test_support ${test_main} GTest::gtest tristate_warnings)
  include(GoogleTest)
  # Tests find the sources and the generated pack through these definitions.
  target_compile_definitions(${name} PRIVATE
    TRISTATE_SOURCE_DIR="${PROJECT_SOURCE_DIR}" TRISTATE_SAMPLE_ASSETS="${TRISTATE_SAMPLE_ASSETS_DIR}")
  set(props "")
  if(T_LABELS)
    set(props LABELS "${T_LABELS}")
  endif()
  if(props)
    set(props PROPERTIES ${props})
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
    ${props})
endfunction()

# tristate_bench(NAME SOURCES... LIBS ...): a Google Benchmark executable. CTest runs it
# once as a short smoke run (label "bench"); real measurements are run by hand.
function(tristate_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main tristate_warnings)
  add_test(NAME ${name}_smoke COMMAND ${name} --benchmark_min_time=0.001)
  target_compile_definitions(${name} PRIVATE
    TRISTATE_SOURCE_DIR="${PROJECT_SOURCE_DIR}" TRISTATE_SAMPLE_ASSETS="${TRISTATE_SAMPLE_ASSETS_DIR}")
  set_tests_properties(${name}_smoke PROPERTIES LABELS bench)
endfunction()

# tristate_fuzzer(NAME SOURCES... LIBS ...): a libFuzzer target (clang, TRISTATE_FUZZ=ON).
function(tristate_fuzzer name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_compile_definitions(${name} PRIVATE TRISTATE_SAMPLE_ASSETS="${TRISTATE_SAMPLE_ASSETS_DIR}")
endfunction()
