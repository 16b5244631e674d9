# Order records. They read and write the database, so they run again on PostgreSQL.
orbwell_test(orders_records SOURCES tst_order_records.cpp LABELS db)
