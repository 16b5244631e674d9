# Contact records and contact persons: the services on a small company, the dialogs and the
# console's contact-person tab offscreen. All of them read and write the database, so they run
# again on PostgreSQL.
orbwell_test(customers_contact_records SOURCES tst_contact_service.cpp LABELS db)
orbwell_test(customers_contact_persons SOURCES tst_person_service.cpp LABELS db)
orbwell_test(customers_contact_dialogs SOURCES tst_contact_dialogs.cpp LABELS db)
orbwell_test(customers_persons_tab SOURCES tst_persons_tab.cpp LABELS db)
