# A page whose list read nothing for a lost connection: its next action reads the list again.
# Through a relay to the PostgreSQL test server.
orbwell_test(app_list_read_again SOURCES tst_list_read_again.cpp LABELS db)
