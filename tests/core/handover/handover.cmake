# The hand-over picks read and write the database: they run again on PostgreSQL.
orbwell_test(core_handover SOURCES tst_handover.cpp LABELS db)
