# The universal search's statements on a small company of two groups: scopes, rows, typed
# comparisons and hostile values, each checked by the rows the statement returns.
orbwell_test(reports_search_query SOURCES tst_search_query.cpp LABELS db)
# The dialog 万能查询 offscreen over the main window: opening, the kind's captions, the result
# in each kind's console, refusals and a statement the database refuses.
orbwell_test(reports_search_form SOURCES tst_search_form.cpp LABELS db)
