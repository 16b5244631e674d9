# Install-time part of OrbwellInstall.cmake: each program's menu entry with its installed path.
# Each prefix gets its own work copy, so that two installs at once do not share one.
set(ORBWELL_BINDIR "${CMAKE_INSTALL_PREFIX}/bin")
string(MD5 work "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
foreach(program IN LISTS ORBWELL_DESKTOP_PROGRAMS)
  set(entry "${ORBWELL_DESKTOP_WORK}/${work}/${program}.desktop")
  configure_file("${ORBWELL_DESKTOP_TEMPLATES}/${program}.desktop.in" "${entry}" @ONLY)
  file(INSTALL "${entry}" DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications")
endforeach()
