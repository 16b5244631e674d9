# SIGTERM and SIGINT: in the test's own process (the close handler's writes) and on the program
# itself (its exit status), so the program is built first.
orbwell_test(app_cleanexit SOURCES tst_cleanexit.cpp
  DEFINITIONS ORBWELL_PROGRAM="$<TARGET_FILE:orbwell>" DEPENDS orbwell)
# SIGTERM while a message box is open and the close handler fails: the program still ends at once.
# A process of its own: the signal's handling is installed once and ends the event loop.
orbwell_test(app_cleanexit_box SOURCES tst_cleanexit_box.cpp)
# A server that stops answering, behind a relay the test freezes or whose route it takes away (as
# root): a list read ends with a word at the bound, and the program (a second process) ends within
# 3 s of SIGTERM or a confirmed 退出.
# PostgreSQL only.
orbwell_test(app_silent_server SOURCES tst_silent_server.cpp LABELS db waits)
