# The benchmark's generated team database.
orbwell_test(bench_generator SOURCES tst_generator.cpp LABELS db)
target_link_libraries(bench_generator PRIVATE orbwell_benchdata)
