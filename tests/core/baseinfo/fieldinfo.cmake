# User-defined fields: captions, value lists, the page 自定义字段 and the query-item lists.
orbwell_test(core_fieldinfo SOURCES tst_fieldinfo.cpp LABELS db)
