# The page 报表设计 offscreen: the choices, each choice's field list and preview rows, the right
# e2, a missing template, and a designed template used by the next statistics preview.
orbwell_test(reports_designer SOURCES tst_report_design_page.cpp LABELS db)
