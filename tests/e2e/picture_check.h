#pragma once
// Reads back a screenshot that a test run of the game wrote.

#include <cstddef>
#include <string>

// The number of distinct colours in a PNG (every other pixel), 0 when it cannot be read.
std::size_t DistinctColours(const std::string& path);
