# The customer console: its statements on a fixture company, and the panel offscreen. Both read
# the database, so they run again on PostgreSQL.
orbwell_test(customers_console_query SOURCES tst_console_query.cpp LABELS db)
orbwell_test(customers_console SOURCES tst_console_panel.cpp LABELS db)
