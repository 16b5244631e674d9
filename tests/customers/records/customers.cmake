# Customer records: the state machine and the writes of every creator. They read and write the
# database, so they run again on PostgreSQL.
orbwell_test(customers_service SOURCES tst_customer_service.cpp LABELS db)
# Deleting a customer and the id of the next one, on both engines.
orbwell_test(customers_delete SOURCES tst_customer_delete.cpp LABELS db)
