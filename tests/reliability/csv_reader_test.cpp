// The CSV reader the notes file is read back with: what RFC 4180 allows, and what it refuses.
#include "csv_reader.h"

#include <gtest/gtest.h>

namespace {

using Records = std::vector<CsvRecord>;

TEST(CsvReader, ReadsQuotedFieldsWithDoubledQuotesAndLineBreaks) {
    struct Case {
        std::string text;
        Records records;
    };
    const Case cases[] = {
        {"", {}},
        {"a,b\r\n", {{"a", "b"}}},
        {"a,b", {{"a", "b"}}},
        {"\"\",\"x\"\r\n\"y\"\r\n", {{"", "x"}, {"y"}}},
        {"\"say \"\"hi\"\"\",\"a,b\r\nc\"\r\n", {{"say \"hi\"", "a,b\r\nc"}}},
        {"\"\"\"\"\r\n", {{"\""}}},
        {"a,\r\n,\r\n", {{"a", ""}, {"", ""}}},
        {"a,", {{"a", ""}}},
    };
    for (const Case& c : cases) {
        std::optional<Records> read = readCsv(c.text);
        ASSERT_TRUE(read) << c.text;
        EXPECT_EQ(*read, c.records) << c.text;
    }
}

TEST(CsvReader, RefusesWhatNoWriterOfTheFormatWrites) {
    for (const char* text : {
             "\"open",      // a quote never closed
             "a\"b\r\n",    // a quote inside an unquoted field
             "\"a\"b\r\n",  // text after the closing quote
             "\"a\" \r\n",
             "a\nb\r\n",           // a line feed alone outside quotes
             "a\rb\r\n",           // a carriage return alone
             "\"a\",\"b\"\"\r\n",  // the last field's doubled quote leaves it open
         }) {
        EXPECT_FALSE(readCsv(text)) << text;
    }
}

}  // namespace
