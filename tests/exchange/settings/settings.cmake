# The call-back curves and contact phrases of 我的设置, without windows; they write the
# database, so they run again on PostgreSQL.
orbwell_test(exchange_settings_stores SOURCES tst_settings_stores.cpp LABELS db)
# Pages 1 and 2 of 我的设置 and the phrase editing window, in the main window offscreen.
orbwell_test(exchange_settings_pages SOURCES tst_settings_pages.cpp LABELS db)
# The password, dialling and leave confirmations of 我的设置, without windows.
orbwell_test(exchange_user_settings SOURCES tst_user_settings.cpp LABELS db)
# Pages 0, 3, 6 and 7 of 我的设置 in the main window offscreen.
orbwell_test(exchange_account_pages SOURCES tst_account_pages.cpp LABELS db)
