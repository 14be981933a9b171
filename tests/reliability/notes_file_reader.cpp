// notes_file_reader.cpp: the notes file read back through the CSV reader, then its columns.
#include "notes_file_reader.h"

namespace {

// The bytes are judged from the whole file down to single fields: their ending, the CSV form, the
// header, then the rows in order. The first failure ends the reading with its reason in `fault`;
// on success `fault` keeps what it held.
const CsvRecord header = {"Symbol",
                          "Price Level",
                          "Note",
                          "Foreground Color",
                          "Background Color",
                          "Text Alignment",
                          "Notification Enabled",
                          "Sound Notification Enabled",
                          "Notification Is Repeatable",
                          "Delay Before Repeating",
                          "Subscribing Offset",
                          "Notification Sound"};

// Hex letters must be lower case: "#ff00aa" passes, "#FF00AA" does not.
bool isColour(const std::string& field) {
    if (field.size() != 7 || field[0] != '#') return false;
    for (size_t i = 1; i < 7; ++i)
        if (!((field[i] >= '0' && field[i] <= '9') || (field[i] >= 'a' && field[i] <= 'f'))) return false;
    return true;
}

}  // namespace

std::optional<std::vector<CsvRecord>> readNotesFile(const std::string& bytes, std::string& fault) {
    // readCsv accepts a last record without CR LF, so a file cut short inside its last field could
    // pass there. The size is tested first because size() - 2 would wrap around on shorter input.
    if (bytes.size() < 2 || bytes.compare(bytes.size() - 2, 2, "\r\n") != 0) {
        fault = "the file does not end with CR LF";
        return std::nullopt;
    }
    std::optional<std::vector<CsvRecord>> records = readCsv(bytes);
    if (!records) {
        fault = "the file is no well-formed CSV";
        return std::nullopt;
    }
    if (records->empty() || records->front() != header) {
        fault = "the first record is not the header";
        return std::nullopt;
    }
    std::vector<CsvRecord> rows(records->begin() + 1, records->end());
    for (size_t i = 0; i < rows.size(); ++i) {
        const CsvRecord& row = rows[i];
        // Rows count from 1 after the header; this is no line number, since a quoted field may
        // hold line breaks.
        std::string where = "row " + std::to_string(i + 1) + ": ";
        // This comes before the fixed indexes below, which need all 12 fields to exist.
        if (row.size() != 12) {
            fault = where + std::to_string(row.size()) + " fields";
            return std::nullopt;
        }
        if (!isColour(row[3]) || !isColour(row[4])) {
            fault = where + "a colour is not #rrggbb";
            return std::nullopt;
        }
        for (size_t f = 6; f < 12; ++f) {
            if (!row[f].empty()) {
                fault = where + "a notification field is not empty";
                return std::nullopt;
            }
        }
        // The levels compare as text, so "100.00" comes before "5.00" and "95.00" comes last. The
        // strict comparison also refuses equal neighbours.
        if (i > 0 && !(rows[i - 1][1] < row[1])) {
            fault = where + "its price level does not follow the one before in byte order";
            return std::nullopt;
        }
    }
    return rows;
}
