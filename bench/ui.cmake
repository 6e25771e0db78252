tavrin_add_bench(ui_bench SOURCES ui_bench.cpp LIBS tavrin_ui tavrin_engine_sdl)
