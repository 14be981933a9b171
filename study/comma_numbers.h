// comma_numbers.h: the numbers of a comma-separated text, as the chart list and a config record's
// price source are read.
#pragma once

#include <cstdint>
#include <vector>

// Appends the numbers between the commas of the text, in its order, duplicates kept, each read as
// atoi reads it; empty pieces give nothing. strtok cuts a private copy on the process heap, so the
// text itself stays whole; a copy that cannot be had gives nothing and counts as a failed heap
// allocation.
void splitToIntByComma(const char* text, std::vector<int32_t>& numbers);
