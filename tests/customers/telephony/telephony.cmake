# The fax dialog and its back-end, with fake sendfax and converter scripts.
orbwell_test(customers_fax SOURCES tst_fax.cpp)
# The dial window and the dial buttons, on a modem over a pseudo-terminal and the test line.
orbwell_test(customers_dial_window SOURCES tst_dial_window.cpp LABELS db)
# The incoming-call window on a small company, logged in.
orbwell_test(customers_callcome SOURCES tst_callcome.cpp LABELS db)
