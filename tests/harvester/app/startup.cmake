# What the program is given to run its first task by itself (the test runs it as root, without
# QTWEBENGINE_DISABLE_SANDBOX: the program must turn the engine's sandbox off on its own).
add_library(fernhook_run_first_task SHARED ${CMAKE_CURRENT_LIST_DIR}/RunFirstTask.cpp)
target_link_libraries(fernhook_run_first_task PRIVATE Qt6::Widgets Qt6::WebEngineCore orbwell_warnings)

# Fernhook's start, in the test process and as the program itself.
fernhook_test(harvester_startup SOURCES tst_fernhook_startup.cpp
  DEFINITIONS FERNHOOK_EXE="$<TARGET_FILE:fernhook>" ORBWELL_VERSION="${PROJECT_VERSION}"
    RUN_FIRST_TASK="$<TARGET_FILE:fernhook_run_first_task>"
  DEPENDS fernhook fernhook_run_first_task)

# One Chinese interface whatever the system's locale: the program's start under two locales.
fernhook_test(harvester_chinese_ui SOURCES tst_fernhook_chinese_ui.cpp)
orbwell_test_locales(harvester_chinese_ui C.UTF-8 en_US.UTF-8)
