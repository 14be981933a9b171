// csv_reader.h: a strict reader of comma-separated text as RFC 4180 writes it, to read the notes
// file back the way an importing application would.
#pragma once

#include <optional>
#include <string>
#include <vector>

using CsvRecord = std::vector<std::string>;

// The records of the text: fields split at commas, records at CR LF; a field between double
// quotes may hold commas, CR, LF and doubled quotes ("" for one "). No value when the text is
// not well formed: a quote inside an unquoted field, anything but a comma or CR LF after a
// closing quote, a quote left open, or a CR or LF outside quotes that is not one CR LF. A last
// record may end without CR LF; nothing after the last CR LF makes no record.
std::optional<std::vector<CsvRecord>> readCsv(const std::string& text);
