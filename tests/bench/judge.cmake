# The benchmark's verdicts: runs, medians and budgets.
orbwell_test(bench_judge SOURCES tst_judge.cpp)
target_link_libraries(bench_judge PRIVATE orbwell_benchdata)
