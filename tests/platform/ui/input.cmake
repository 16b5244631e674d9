orbwell_test(platform_input SOURCES tst_input.cpp)
orbwell_test(platform_messagebox SOURCES tst_messagebox.cpp)
orbwell_test(platform_error_report SOURCES tst_error_report.cpp)
orbwell_test(platform_date_button SOURCES tst_date_button.cpp)
orbwell_test(platform_window_fit SOURCES tst_window_fit.cpp)
# A form's fields bound to a list's rows: a row of NULLs empties them, as each engine hands them.
orbwell_test(platform_field_mapper SOURCES tst_field_mapper.cpp LABELS db)
orbwell_test(platform_work_progress SOURCES tst_work_progress.cpp)
# A drop-down's long list of plain texts in one buffer, found and shown as a list of strings.
orbwell_test(platform_text_list SOURCES tst_text_list.cpp)
# Works off the window's thread, on one thread kept between them.
orbwell_test(platform_off_window_thread SOURCES tst_off_window_thread.cpp)
# The program's file dialogs show a file's date whole, in Chinese under any system locale.
orbwell_test(platform_file_dialog SOURCES tst_file_dialog.cpp)
orbwell_test_locales(platform_file_dialog C.UTF-8)
