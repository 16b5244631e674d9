# The fax dialog and its back-end, with fake sendfax and converter scripts.
orbwell_test(customers_fax SOURCES tst_fax.cpp)
