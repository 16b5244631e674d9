# SIGTERM and SIGINT: in the test's own process (the close handler's writes) and on the program
# itself (its exit status), so the program is built first.
orbwell_test(app_cleanexit SOURCES tst_cleanexit.cpp
  DEFINITIONS ORBWELL_PROGRAM="$<TARGET_FILE:orbwell>" DEPENDS orbwell)
