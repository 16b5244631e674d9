# The column editor 显视列设置 and the save of a grid's column list.
orbwell_test(core_displayeditor SOURCES tst_displayeditor.cpp LABELS db)
