// The notes CSV row: its fields, the colour notation and the quoting of texts.
#include "export_fixture.h"

#include "log_file.h"
#include "notes_csv.h"

namespace {

class NotesCsvTest : public ExportTest {
protected:
    // The row that writeLine writes for the level into a new file.
    std::string rowOf(const char* key, const char* note, int32_t color) {
        run([&](StudyInterface* record) {
            FileHandle out(
                CreateFileA("row.csv", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
            FileHandle log(openLogForAppend());
            EXPECT_TRUE(writeLine(record, takeSettingInputs(record), out.handle, note, key, color, log.handle));
        });
        return readFile("row.csv").value_or("");
    }
};

TEST_F(NotesCsvTest, ARowHoldsTwelveQuotedFields) {
    struct Case {
        const char* symbol;  // NULL: the input holds no text
        const char* align;   // NULL: the host keeps no option text
        const char* key;
        const char* note;
        int32_t color;
        const char* row;
    };
    const Case cases[] = {
        {"XYZ", "left", "4500.25", "Title No 1", 0x0000ff,
         "\"XYZ\",\"4500.25\",\"Title No 1\",\"#ffffff\",\"#ff0000\",\"left\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n"},
        {"XYZ", "right", "1.00", "A", static_cast<int32_t>(0xff000000u),
         "\"XYZ\",\"1.00\",\"A\",\"#ffffff\",\"#000000\",\"right\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n"},
        {nullptr, nullptr, "", "", 0x123456,
         "\"Unset\",\"\",\"\",\"#ffffff\",\"#563412\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n"},
        // A double quote is doubled; commas and line ends stay inside the quotes.
        {"X\"Y", "\"c\"", "1,5", "say \"hi\", A,B\r\nC", 0,
         "\"X\"\"Y\",\"1,5\",\"say \"\"hi\"\", A,B\r\nC\",\"#ffffff\",\"#000000\",\"\"\"c\"\"\","
         "\"\",\"\",\"\",\"\",\"\",\"\"\r\n"},
    };
    for (const Case& c : cases) {
        setText(inputSymbol, c.symbol);
        input(inputTextAlign).selectedOption = c.align;
        EXPECT_EQ(rowOf(c.key, c.note, c.color), c.row);
    }
    setText(inputSymbol, "XYZ");
    input(inputTextAlign).selectedOption = "left";
    EXPECT_EQ(rowOf("4500.25", "Title No 1", 0x0000ff).size(), 75u);
}

TEST_F(NotesCsvTest, TheForegroundColourIsTheInputs) {
    input(inputForegroundColor).setIntValue(ColorInput, 0x00ff80);
    EXPECT_EQ(rowOf("1", "A", 0).substr(0, 26), "\"XYZ\",\"1\",\"A\",\"#80ff00\",\"#");
}

TEST_F(NotesCsvTest, EachRowIsLoggedFirstAsItCame) {
    emptyLogFile();
    rowOf("4500.25", "say \"hi\"", 0xff00ff);
    EXPECT_EQ(logLines(), std::vector<std::string>{"writeLine level[4500.25] color[16711935] text[say \"hi\"]"});
}

}  // namespace
