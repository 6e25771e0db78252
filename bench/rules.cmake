tavrin_add_bench(rules_bench SOURCES rules_bench.cpp LIBS tavrin_rules)
