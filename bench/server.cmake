# The server's load program (not a Google Benchmark: it drives a real server over HTTP).
# Run it with scripts/bench-server, which builds the release preset and starts a PostgreSQL cluster.
tavrin_add_bench(tavrin-server-load SOURCES server_load.cpp LIBS tavrin_server_core)
