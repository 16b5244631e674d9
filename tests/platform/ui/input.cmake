orbwell_test(platform_input SOURCES tst_input.cpp)
orbwell_test(platform_messagebox SOURCES tst_messagebox.cpp)
orbwell_test(platform_error_report SOURCES tst_error_report.cpp)
