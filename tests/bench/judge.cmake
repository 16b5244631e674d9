# The benchmark's verdicts: runs, medians and budgets.
orbwell_test(bench_judge SOURCES tst_judge.cpp LINKS orbwell_benchdata)
