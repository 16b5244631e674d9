# Customer records: the state machine and the writes of every creator. They read and write the
# database, so they run again on PostgreSQL.
orbwell_test(customers_service SOURCES tst_customer_service.cpp LABELS db)
