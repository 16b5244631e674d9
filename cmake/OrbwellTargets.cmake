# Shared settings for every target of the project.

# Compiler warnings; the build is kept warning-free.
add_library(orbwell_warnings INTERFACE)
target_compile_options(orbwell_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor -Wcast-qual -Woverloaded-virtual)
target_compile_definitions(orbwell_warnings INTERFACE QT_NO_FOREACH)

# The Qt headers that nearly every file includes; compiled once per target family.
set(ORBWELL_PCH_HEADERS
  <QtCore/QtCore>
  <QtGui/QtGui>
  <QtWidgets/QtWidgets>
  <QtSql/QtSql>
  <memory> <vector> <functional> <optional> <stdexcept>)

# orbwell_sources(<var> <dir>): every .cpp/.h below <dir>.
function(orbwell_sources var dir)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS
    "${dir}/*.cpp" "${dir}/*.h")
  set(${var} ${found} PARENT_SCOPE)
endfunction()
