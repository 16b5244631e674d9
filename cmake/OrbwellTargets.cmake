# Shared settings for every target of the project.
#
# The build is kept cheap on purpose (measured on this code base): unity batches and no
# precompiled header for the libraries (eight compilers mapping a large one cost more than they
# save there), shared libraries so that the test executables link in a fraction of a second,
# line-table debug information (-g1), the gold linker. Tests compile at -O0, in unity batches,
# one executable per area (tests/CMakeLists.txt), without a precompiled header: on a busy machine
# loading the 200 MB header cost each compile about as much as parsing what it holds.

set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O2 -g1 -DNDEBUG")
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=gold ORBWELL_HAVE_GOLD)
if(ORBWELL_HAVE_GOLD)
  add_link_options(-fuse-ld=gold)
endif()

# Compiler warnings; the build is kept warning-free.
add_library(orbwell_warnings INTERFACE)
target_compile_options(orbwell_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor -Wcast-qual -Woverloaded-virtual)
target_compile_definitions(orbwell_warnings INTERFACE QT_NO_FOREACH)
# The test build (scripts/test, and so CI) fails on a warning; off by default, so that a build
# with another compiler, which may warn of other things, still goes through. Qt's headers come in
# as system headers and never trip it.
if(ORBWELL_WARNINGS_AS_ERRORS)
  target_compile_options(orbwell_warnings INTERFACE -Werror)
endif()

# Files compiled together in one unity batch must not define file-local helpers of the same name.
set(ORBWELL_UNITY_BATCH 8 CACHE STRING "Sources per unity batch of a library (0: no unity build)")

# orbwell_library(<name> SERVICES|FORMS [SOURCES <files…>] [LINKS <targets…>])
# A shared library of one layer. SERVICES libraries build without Qt Widgets: a widget header
# included there fails to compile.
function(orbwell_library name)
  cmake_parse_arguments(L "SERVICES;FORMS" "" "SOURCES;LINKS" ${ARGN})
  add_library(${name} SHARED ${L_SOURCES})
  # The programs' libraries, installed beside each other (OrbwellInstall.cmake).
  set_property(GLOBAL APPEND PROPERTY ORBWELL_LIBRARIES ${name})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${L_LINKS} orbwell_warnings)
  target_link_options(${name} PRIVATE -Wl,--no-undefined)
  if(ORBWELL_UNITY_BATCH GREATER 0)
    set_target_properties(${name} PROPERTIES
      UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ORBWELL_UNITY_BATCH})
  endif()
  if(L_SERVICES)
    target_include_directories(${name} BEFORE PRIVATE ${PROJECT_SOURCE_DIR}/cmake/no-widgets)
  elseif(NOT L_FORMS)
    message(FATAL_ERROR "orbwell_library(${name}): say SERVICES or FORMS")
  endif()
endfunction()
