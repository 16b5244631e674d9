orbwell_test(core_startup SOURCES tst_startup.cpp)
# Qt's own texts follow the system's locale; in the C locale they fall back to Chinese.
set_property(TEST core_startup APPEND PROPERTY ENVIRONMENT "LC_ALL=C.UTF-8" "LANGUAGE=")
