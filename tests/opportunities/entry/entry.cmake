# The new-opportunity dialogs and the opportunity detail dialog: their services, and the dialogs
# offscreen. They read and write the database, so they run again on PostgreSQL.
orbwell_test(opportunities_new_entry SOURCES tst_new_opportunity.cpp LABELS db)
orbwell_test(opportunities_entry_dialogs SOURCES tst_entry_dialogs.cpp LABELS db)
orbwell_test(opportunities_entry_openers SOURCES tst_entry_openers.cpp LABELS db)
