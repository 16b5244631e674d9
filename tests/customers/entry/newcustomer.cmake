# New-customer entry and its duplicate checks. All of them read and write the database, so they
# run again on PostgreSQL.
orbwell_test(customers_duplicates SOURCES tst_duplicate_check.cpp LABELS db)
orbwell_test(customers_entry SOURCES tst_newcustomer_entry.cpp LABELS db)
orbwell_test(customers_dialog SOURCES tst_newcustomer_dialog.cpp LABELS db)
# Eight writers at once on their own connections: saves land once, with consecutive ids.
orbwell_test(customers_concurrent_saves SOURCES tst_concurrent_saves.cpp LABELS db)
