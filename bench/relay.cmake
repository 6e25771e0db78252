# The room relay's load program (drives a running tavrin-server over WebSockets). Run it with
# scripts/bench-relay, which builds the release preset, starts the servers and prints the table.
find_package(CLI11 REQUIRED)
tavrin_add_bench(tavrin-relay-load SOURCES relay_load.cpp LIBS tavrin_services CLI11::CLI11)
