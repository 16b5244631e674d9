# The customer console: its statements on a fixture company, and the panel offscreen. Both read
# the database, so they run again on PostgreSQL.
orbwell_test(customers_console_query SOURCES tst_console_query.cpp LABELS db)
orbwell_test(customers_console SOURCES tst_console_panel.cpp LABELS db)
# The console's actions: the state update as a service, and the buttons offscreen.
orbwell_test(customers_state_update SOURCES tst_state_update.cpp LABELS db)
orbwell_test(customers_console_actions SOURCES tst_console_actions.cpp LABELS db)
# The list printouts and .xlsx exports of both tabs.
orbwell_test(customers_list_outputs SOURCES tst_list_outputs.cpp LABELS db)
