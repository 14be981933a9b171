// csv_reader.cpp: the RFC 4180 reader, one byte at a time.
#include "csv_reader.h"

std::optional<std::vector<CsvRecord>> readCsv(const std::string& text) {
    std::vector<CsvRecord> records;
    CsvRecord record;
    size_t at = 0;
    const size_t n = text.size();
    while (at < n) {
        std::string field;
        if (text[at] == '"') {
            for (++at;; ++at) {
                if (at == n) return std::nullopt;  // the quote is never closed
                if (text[at] != '"') {
                    field += text[at];
                } else if (at + 1 < n && text[at + 1] == '"') {
                    field += '"';
                    ++at;
                } else {
                    ++at;
                    break;
                }
            }
        } else {
            for (; at < n && text[at] != ',' && text[at] != '\r' && text[at] != '\n'; ++at) {
                if (text[at] == '"') return std::nullopt;
                field += text[at];
            }
        }
        record.push_back(std::move(field));
        if (at == n) break;
        if (text[at] == ',') {
            ++at;
            if (at == n) record.emplace_back();  // a comma at the very end leaves an empty field
            continue;
        }
        if (text.compare(at, 2, "\r\n") != 0) return std::nullopt;
        at += 2;
        records.push_back(std::move(record));
        record.clear();
    }
    if (!record.empty()) records.push_back(std::move(record));
    return records;
}
