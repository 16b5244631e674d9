# The new-order dialog: its service (saves per mode, the tracker, raw data), the dialog offscreen
# and the myorders report. They read and write the database, so they run again on PostgreSQL.
orbwell_test(orders_new_order SOURCES tst_new_order.cpp LABELS db)
orbwell_test(orders_new_order_dialog SOURCES tst_new_order_dialog.cpp LABELS db)
orbwell_test(orders_new_order_openers SOURCES tst_new_order_openers.cpp LABELS db)
