# The product catalogue. It reads and writes the database, so it runs again on PostgreSQL.
orbwell_test(orders_product_catalogue SOURCES tst_product_catalogue.cpp LABELS db)
orbwell_test(orders_product_panel SOURCES tst_product_panel.cpp LABELS db)
