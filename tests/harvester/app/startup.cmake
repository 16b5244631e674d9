# Fernhook's start, in the test process and as the program itself.
fernhook_test(harvester_startup SOURCES tst_fernhook_startup.cpp)
target_compile_definitions(harvester_startup PRIVATE FERNHOOK_EXE="$<TARGET_FILE:fernhook>")
add_dependencies(harvester_startup fernhook)
