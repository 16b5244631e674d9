# The raw-data editor offscreen on its own data module, and its openers in the program. They read
# and write the database, so they run again on PostgreSQL.
orbwell_test(prospects_material_form SOURCES tst_material_form.cpp LABELS db)
orbwell_test(prospects_material_openers SOURCES tst_material_openers.cpp LABELS db)
