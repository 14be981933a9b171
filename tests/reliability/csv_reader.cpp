// csv_reader.cpp: the RFC 4180 reader, a field at a time.
#include "csv_reader.h"

std::optional<std::vector<CsvRecord>> readCsv(const std::string& text) {
    std::vector<CsvRecord> records;
    CsvRecord record;
    size_t at = 0;
    const size_t n = text.size();
    while (at < n) {
        std::string field;
        if (text[at] == '"') {
            for (++at;;) {
                size_t quote = text.find('"', at);
                if (quote == std::string::npos) return std::nullopt;  // the quote is never closed
                field.append(text, at, quote - at);
                at = quote + 1;
                if (at < n && text[at] == '"') {
                    field += '"';
                    ++at;
                    continue;
                }
                break;
            }
        } else {
            size_t end = text.find_first_of(",\r\n\"", at);
            if (end == std::string::npos) end = n;
            if (end < n && text[end] == '"') return std::nullopt;  // a quote inside an unquoted field
            field.assign(text, at, end - at);
            at = end;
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
