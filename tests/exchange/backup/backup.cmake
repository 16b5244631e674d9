# Backup and restore of the database on both engines, without windows; the 数据处理 page.
orbwell_test(exchange_backup_service SOURCES tst_backup_service.cpp LABELS db)
orbwell_test(exchange_data_processing_page SOURCES tst_data_processing_page.cpp LABELS db)
