# The universal search's statements on a small company of two groups: scopes, rows, typed
# comparisons and hostile values, each checked by the rows the statement returns.
orbwell_test(reports_search_query SOURCES tst_search_query.cpp LABELS db)
