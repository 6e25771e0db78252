# Frame cost and memory of the single-player table under the SDL renderer (offscreen or dummy).
if(TARGET tavrin_client_scenes AND TARGET tavrin_engine_sdl)
  add_executable(table_view_bench ${CMAKE_CURRENT_LIST_DIR}/table_view_bench.cpp)
  target_link_libraries(table_view_bench PRIVATE tavrin_client_scenes tavrin_engine_sdl)
endif()
