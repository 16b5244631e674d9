# The one writer of raw data: its record sets and transitions. They read and write the database,
# so they run again on PostgreSQL.
orbwell_test(core_rawdata SOURCES tst_rawdata.cpp LABELS db)
