# Presence fan-out and private messages through the chat service's logic (not a Google Benchmark:
# it prints percentiles of one run). Build with the release preset for figures.
tavrin_add_bench(tavrin-chat-bench SOURCES chat_bench.cpp LIBS tavrin_chat_service)
