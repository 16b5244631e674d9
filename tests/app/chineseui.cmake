# One Chinese interface whatever the system's locale: the program's start under two locales.
orbwell_test(app_chinese_ui SOURCES tst_chinese_ui.cpp)
orbwell_test_locales(app_chinese_ui C.UTF-8 en_US.UTF-8)
