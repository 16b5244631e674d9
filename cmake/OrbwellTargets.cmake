# Shared settings for every target of the project.

# Compiler warnings; the build is kept warning-free.
add_library(orbwell_warnings INTERFACE)
target_compile_options(orbwell_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor -Wcast-qual -Woverloaded-virtual)
target_compile_definitions(orbwell_warnings INTERFACE QT_NO_FOREACH)

# Precompiled headers: only the headers that most files include, so that each translation unit
# maps a small file. Services get no widget header.
set(ORBWELL_PCH_SERVICES
  <QString> <QStringList> <QList> <QHash> <QVariant> <QDate> <QSqlQuery>
  <memory> <functional> <optional> <stdexcept>)
set(ORBWELL_PCH_FORMS ${ORBWELL_PCH_SERVICES}
  <QWidget> <QLabel> <QLineEdit> <QPushButton> <QToolButton> <QComboBox>)

# orbwell_library(<name> SERVICES|FORMS [SOURCES <files…>] [LINKS <targets…>])
# A shared library of one layer. SERVICES libraries build without Qt Widgets: a widget header
# included there fails to compile.
function(orbwell_library name)
  cmake_parse_arguments(L "SERVICES;FORMS" "" "SOURCES;LINKS" ${ARGN})
  add_library(${name} SHARED ${L_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${L_LINKS} orbwell_warnings)
  target_link_options(${name} PRIVATE -Wl,--no-undefined)
  if(L_SERVICES)
    target_include_directories(${name} BEFORE PRIVATE ${PROJECT_SOURCE_DIR}/cmake/no-widgets)
    target_precompile_headers(${name} PRIVATE ${ORBWELL_PCH_SERVICES})
  elseif(L_FORMS)
    target_precompile_headers(${name} PRIVATE ${ORBWELL_PCH_FORMS})
  else()
    message(FATAL_ERROR "orbwell_library(${name}): say SERVICES or FORMS")
  endif()
endfunction()
