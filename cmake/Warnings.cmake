# Project-wide warning set; applied per target through tristate_warnings().
add_library(tristate_warnings INTERFACE)
target_compile_options(tristate_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Wcast-align
  -Woverloaded-virtual -Wnull-dereference -Wformat=2
  -Wimplicit-fallthrough)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(tristate_warnings INTERFACE -Wshadow=local)
endif()
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  target_compile_options(tristate_warnings INTERFACE -Wno-gnu-zero-variadic-macro-arguments)
endif()
if(TRISTATE_WERROR)
  target_compile_options(tristate_warnings INTERFACE -Werror)
endif()
