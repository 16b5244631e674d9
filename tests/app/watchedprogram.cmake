# The built program as a user starts it on a team server: a typist, loaded by Qt as a generic
# plugin, logs in at its login panel. Orbwell as built waits for no silent server; Orbwell with
# the client library preloaded, or linked ahead of its own libraries (built here for the test),
# refuses the server. PostgreSQL only.
add_library(orbwell_test_typist MODULE ${CMAKE_CURRENT_LIST_DIR}/typist/LoginTypist.cpp)
target_link_libraries(orbwell_test_typist PRIVATE Qt6::Widgets orbwell_warnings)
set_target_properties(orbwell_test_typist PROPERTIES
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/typist/generic)
# The fault the refusal guards against: libpq named on the program's link line before Orbwell's
# libraries (see app/CMakeLists.txt).
pkg_check_modules(ORBWELL_TEST_PQ REQUIRED IMPORTED_TARGET libpq)
add_executable(orbwell_libpq_ahead ${PROJECT_SOURCE_DIR}/app/orbwell_main.cpp)
target_link_options(orbwell_libpq_ahead PRIVATE -Wl,--no-as-needed)
target_link_libraries(orbwell_libpq_ahead PRIVATE PkgConfig::ORBWELL_TEST_PQ orbwell_startup)
target_compile_definitions(orbwell_libpq_ahead PRIVATE ORBWELL_VERSION="${PROJECT_VERSION}")
orbwell_test(app_watched_program SOURCES tst_watched_program.cpp LABELS db
  DEFINITIONS ORBWELL_PROGRAM="$<TARGET_FILE:orbwell>"
    ORBWELL_PROGRAM_LIBPQ_AHEAD="$<TARGET_FILE:orbwell_libpq_ahead>"
    ORBWELL_TYPIST_FOLDER="${CMAKE_CURRENT_BINARY_DIR}/typist"
  DEPENDS orbwell orbwell_libpq_ahead orbwell_test_typist)
