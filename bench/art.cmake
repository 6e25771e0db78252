# Start-up cost of the table's pictures: painting the whole set into a fresh cache.
tavrin_add_bench(art_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/art_bench.cpp
  LIBS tavrin_art tavrin_sound)
