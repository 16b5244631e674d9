# The 流程定义 editor on the main window; it writes the rule tables, so it runs again on PostgreSQL.
orbwell_test(core_flowrules SOURCES tst_flowrules.cpp LABELS db)
