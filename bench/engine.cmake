tavrin_add_bench(engine_bench SOURCES engine_bench.cpp LIBS tavrin_engine)
