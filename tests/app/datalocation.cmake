# The program itself, copied into a folder made to look like a build's or not, started with the
# data folder named or not: where its database goes; its command line.
orbwell_test(app_data_location SOURCES tst_data_location.cpp
  DEFINITIONS ORBWELL_PROGRAM="$<TARGET_FILE:orbwell>" ORBWELL_VERSION="${PROJECT_VERSION}" DEPENDS orbwell)
