orbwell_test(platform_db_layer SOURCES tst_db_layer.cpp LABELS db)
orbwell_test(platform_db_dataset SOURCES tst_db_dataset.cpp LABELS db)
# A server connection lost and replaced (through a proxy the test cuts), the embedded file gone
# or its disk full.
orbwell_test(platform_db_connection_loss SOURCES tst_db_connection_loss.cpp LABELS db waits)
# A server that says nothing, with the program's own times: a read ends within 30 s, and a save on
# a route taken away (as root); the close's bound ends with the close, and allows one connect, to
# the address the connection had. A test of its own: it waits half a minute at a time.
orbwell_test(platform_db_server_silence SOURCES tst_server_silence.cpp LABELS db waits)
# Every round trip to a server watched, the driver's own too (a DEALLOCATE, rows after the
# statement, the statements after a connect), held by a relay with shortened times; a long answer
# cut part-way is never a whole list or export.
orbwell_test(platform_db_round_trips SOURCES tst_round_trips.cpp LABELS db waits)
# A server that works slowly, on a server of the test's own: stopped for 16 s; nothing is cut.
orbwell_test(platform_db_server_under_load SOURCES tst_server_under_load.cpp LABELS db waits)
# Title sorts of paged lists done by the database, against the same sorts in memory.
orbwell_test(platform_db_paged_sort SOURCES tst_db_paged_sort.cpp LABELS db)
# The embedded database's settings for a piece of work, and its log bounded while a long write
# runs in parts.
orbwell_test(platform_db_sqlite_log SOURCES tst_sqlite_log.cpp)
# The watch in place: the client library's calls that wait for the server, as the Qt driver and
# the program's own library are bound to them, reach the watch; in a process where a library is
# preloaded ahead of the program's (the client library, or one defining a single such call) the
# check names each call that does not.
add_library(orbwell_test_waiting_call_ahead SHARED ${CMAKE_CURRENT_LIST_DIR}/WaitingCallAhead.cpp)
target_link_libraries(orbwell_test_waiting_call_ahead PRIVATE ${CMAKE_DL_LIBS} orbwell_warnings)
orbwell_test(platform_db_watch_in_place SOURCES tst_watch_in_place.cpp
  DEFINITIONS ORBWELL_WAITING_CALL_AHEAD="$<TARGET_FILE:orbwell_test_waiting_call_ahead>"
  DEPENDS orbwell_test_waiting_call_ahead)
