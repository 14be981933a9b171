// notes_file_reader.h: reads a notes file back as its importer would and checks its shape.
#pragma once

#include "csv_reader.h"

#include <optional>
#include <string>
#include <vector>

// The rows after the header when the bytes are a whole notes file: well-formed CSV whose first
// record is the 12 column names, and every other record 12 fields with both colours as #rrggbb
// and the six notification fields empty, the price levels in ascending byte order with none
// twice. No value otherwise, with what is wrong in `fault`.
std::optional<std::vector<CsvRecord>> readNotesFile(const std::string& bytes, std::string& fault);
