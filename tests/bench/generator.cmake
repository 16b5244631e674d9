# The benchmark's generated team database.
orbwell_test(bench_generator SOURCES tst_generator.cpp LABELS db LINKS orbwell_benchdata)
