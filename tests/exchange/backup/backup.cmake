# Backup and restore of the embedded database, without windows.
orbwell_test(exchange_backup_service SOURCES tst_backup_service.cpp)
