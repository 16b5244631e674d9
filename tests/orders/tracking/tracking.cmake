# The order tracking dialog: its notes, totals and modes, on the database and offscreen. They read
# and write the database, so they run again on PostgreSQL.
orbwell_test(orders_tracking SOURCES tst_order_tracking.cpp LABELS db)
