# After-sales feedback: the list query and the writes. They read and write the database, so they
# run again on PostgreSQL.
orbwell_test(orders_feedback SOURCES tst_feedback.cpp LABELS db)
orbwell_test(orders_aftersales_panel SOURCES tst_aftersales_panel.cpp LABELS db)
orbwell_test(orders_feedinfo SOURCES tst_feedinfo.cpp LABELS db)
