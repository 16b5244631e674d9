# What `cmake --install <build> --prefix <prefix>` puts under the prefix:
#   bin/                          the programs
#   lib/orbwell/                  their libraries, found through the programs' RUNPATH, and
#                                 orbwell-xls-reader, which the .xls reader starts beside them
#   share/orbwell/zelvofiles/     the shipped data files (DataFolder looks here first)
#   share/applications/           the menu entries
#   share/icons/hicolor/scalable/apps/   their icons

set(ORBWELL_PROGRAMS orbwell)
if(ORBWELL_WITH_WEBENGINE)
  list(APPEND ORBWELL_PROGRAMS fernhook)
endif()
get_property(ORBWELL_LIBRARIES GLOBAL PROPERTY ORBWELL_LIBRARIES)

set_target_properties(${ORBWELL_PROGRAMS} PROPERTIES INSTALL_RPATH "$ORIGIN/../lib/orbwell")
set_target_properties(${ORBWELL_LIBRARIES} PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS ${ORBWELL_PROGRAMS} RUNTIME DESTINATION bin)
install(TARGETS ${ORBWELL_LIBRARIES} LIBRARY DESTINATION lib/orbwell)
install(TARGETS orbwell-xls-reader RUNTIME DESTINATION lib/orbwell)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/zelvofiles DESTINATION share/orbwell)

foreach(program IN LISTS ORBWELL_PROGRAMS)
  install(FILES ${PROJECT_SOURCE_DIR}/data/icons/${program}.svg
    DESTINATION share/icons/hicolor/scalable/apps)
endforeach()

# The menu entries start the programs by their installed path, which only the install's prefix
# gives: they are written at install time.
install(CODE "
  set(ORBWELL_DESKTOP_PROGRAMS \"${ORBWELL_PROGRAMS}\")
  set(ORBWELL_DESKTOP_TEMPLATES \"${PROJECT_SOURCE_DIR}/data/desktop\")
  set(ORBWELL_DESKTOP_WORK \"${PROJECT_BINARY_DIR}/desktop\")")
install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/InstallDesktopEntries.cmake)
