# The sales scripts: the lead platform's script tree and content look-up, its document titles and
# roots, the document open policy; and both lead platform tabs offscreen. They read the database,
# so they run again on PostgreSQL.
orbwell_test(teamwork_sales_scripts SOURCES tst_sales_scripts.cpp LABELS db)
orbwell_test(teamwork_lead_script_tabs SOURCES tst_lead_script_tabs.cpp LABELS db)
# The script panel's trees and filters, the content look-up, the editor's saves and the delete
# dialog's list (two writers at once included).
orbwell_test(teamwork_script_service SOURCES tst_script_service.cpp LABELS db)
orbwell_test(teamwork_script_panel SOURCES tst_script_panel.cpp)
# The sales document panel's saves and deletes (two writers at once included).
orbwell_test(teamwork_sales_doc_service SOURCES tst_sales_doc_service.cpp LABELS db)
# The motivation texts: a rep's own row added once (two sessions at once included), and saves.
orbwell_test(teamwork_motivation_service SOURCES tst_motivation_service.cpp LABELS db)
# The sales document panel and viewer, and the motivation panel, offscreen.
orbwell_test(teamwork_sales_doc_panel SOURCES tst_sales_doc_panel.cpp)
orbwell_test(teamwork_motivation_panel SOURCES tst_motivation_panel.cpp)
