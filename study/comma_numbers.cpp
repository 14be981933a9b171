// comma_numbers.cpp: the split of a comma-separated text into numbers.
#include "comma_numbers.h"

#include "host_string.h"
#include "whole_number.h"

#include <cstring>

void splitToIntByComma(const char* text, std::vector<int32_t>& numbers) {
    // The copy counts its own failure; an empty text has nothing to split.
    HostString copy(text);
    if (copy.empty()) return;
    for (char* piece = strtok(copy.data, ","); piece != nullptr; piece = strtok(nullptr, ","))
        numbers.push_back(readWholeNumber(piece));
}
