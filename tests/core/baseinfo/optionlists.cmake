# Option lists: the readers every drop-down uses and the editor page 分类选项.
orbwell_test(core_optionlists SOURCES tst_optionlists.cpp LABELS db)
