# The order console: its statements on the database, and the console offscreen with its delete,
# printout, export and screenshot. They read and write the database, so they run again on
# PostgreSQL.
orbwell_test(orders_console_query SOURCES tst_order_console_query.cpp LABELS db)
orbwell_test(orders_console SOURCES tst_order_console.cpp LABELS db)
