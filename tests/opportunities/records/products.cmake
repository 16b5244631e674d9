# Opportunity and order records and their product lines. They read and write the database, so
# they run again on PostgreSQL.
orbwell_test(opportunities_lines SOURCES tst_product_lines.cpp LABELS db)
orbwell_test(opportunities_records SOURCES tst_opportunity_records.cpp LABELS db)
orbwell_test(opportunities_line_editor SOURCES tst_line_editor.cpp LABELS db)
