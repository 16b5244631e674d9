# `cmake --install` of this build into a temp prefix, and the installed Orbwell started there; the
# programs are built first.
if(ORBWELL_WITH_WEBENGINE)
  set(ORBWELL_INSTALL_TEST_FERNHOOK 1)
  set(ORBWELL_INSTALL_TEST_PROGRAMS orbwell fernhook)
else()
  set(ORBWELL_INSTALL_TEST_FERNHOOK 0)
  set(ORBWELL_INSTALL_TEST_PROGRAMS orbwell)
endif()
orbwell_test(app_install SOURCES tst_install.cpp
  DEFINITIONS ORBWELL_CMAKE="${CMAKE_COMMAND}" ORBWELL_BUILD_DIR="${PROJECT_BINARY_DIR}"
    ORBWELL_SOURCE_DIR="${PROJECT_SOURCE_DIR}" ORBWELL_WITH_FERNHOOK=${ORBWELL_INSTALL_TEST_FERNHOOK}
  DEPENDS ${ORBWELL_INSTALL_TEST_PROGRAMS})
