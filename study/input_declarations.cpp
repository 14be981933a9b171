// input_declarations.cpp: the defaults call: the display name, the description and the 99 inputs.
#include "input_declarations.h"

const char studyDisplayNameText[] = "Export Tavimor";
const char studyDescriptionText[] =
    "use the control button 1 (renamed 'EXP' by the study) to create a file in data directory that can be "
    "imported in Tavimor as notes";

namespace {

void declareText(StudyInput& input, const char* name, const char* text) {
    input.name = name;
    input.setText(text);
}

void declareValue(StudyInput& input, const char* name, InputKind kind, int32_t value) {
    input.name = name;
    input.setIntValue(kind, value);
}

// Bytes that Windows reads in a file name as a folder, a drive or a wildcard, or that no file
// name may hold.
bool unsafeInFileName(unsigned char byte) {
    switch (byte) {
    case '\\':
    case '/':
    case ':':
    case '*':
    case '?':
    case '"':
    case '<':
    case '>':
    case '|': return true;
    default: return byte < 0x20;
    }
}

// The symbol as the default file name holds it, each unsafe byte written as '_', so that a
// symbol such as EUR/USD or ..\x still names a file in the current directory. A copy the heap
// cannot give is empty.
HostString fileNameSymbol(const char* symbol) {
    HostString safe(symbol);
    if (safe.empty()) return safe;
    for (char* c = safe.data; *c != '\0'; ++c)
        if (unsafeInFileName(static_cast<unsigned char>(*c))) *c = '_';
    return safe;
}

void declareSettings(StudyInterface* record, const SettingInputs& inputs) {
    const char* symbol = record->chartSymbol != nullptr ? record->chartSymbol : "";
    HostString fileName;
    fileName.format("%s-ExportTavimor.csv", fileNameSymbol(symbol).chars());

    declareText(inputs[inputSymbol], "Symbol", symbol);
    declareText(inputs[inputExportFileName], "Export File Name (Data directory)", fileName.chars());
    declareValue(inputs[inputForegroundColor], "Foreground Text Color", ColorInput, 0xffffff);

    StudyInput& textAlign = inputs[inputTextAlign];
    textAlign.name = "Text Align";
    // The host takes the options before the kind is written.
    if (textAlign.setListOptions != nullptr) textAlign.setListOptions(textAlign.setListOptionsArg, "left;center;right");
    textAlign.setIntValue(CustomListInput, 0);

    declareText(inputs[inputChartsWithGraph], "Charts with graph", "");
    declareText(inputs[inputHighSuffix], "Single Print High Suffix", " UP");
    declareText(inputs[inputLowSuffix], "Single Print Low Suffix", " DOWN");
    declareText(inputs[inputFillText], "Single Print Text Fill", "*");
    declareValue(inputs[inputImportSinglePrint], "Import Single Print", YesNoInput, 1);
    declareValue(inputs[inputImportLine], "Import Line", YesNoInput, 1);
    declareValue(inputs[inputFillSinglePrint], "Fill Single Print", YesNoInput, 1);
    declareText(inputs[inputMultilevelSeparator], "Multilevel separator", "/");
    declareValue(inputs[inputLogToFile], "Log to file", YesNoInput, 0);
    declareValue(inputs[inputScheduledTask], "Scheduled task", YesNoInput, 1);

    StudyInput& interval = inputs[inputScheduleInterval];
    declareValue(interval, "Schedule interval", IntegerInput, 5);
    interval.lowerBound = 5;
    interval.upperBound = 300;
}

void declareLevelSlots(StudyInterface* record) {
    HostString note;
    for (int32_t k = 1; k < levelSlotLimit; ++k) {
        LevelSlot slot = levelSlot(record, levelInputBase, k);
        slot.note.name.format("Level No %i", k);
        note.format("Title No %i", k);
        slot.note.setText(note.chars());
        slot.color.name.format("Color No %i", k);
        slot.color.setIntValue(ColorInput, 0xff00ff);
        slot.priceSource.name.format("Value No %i", k);
        slot.priceSource.setSubgraphRef({0, 0, 0});
    }
}

}  // namespace

void declareStudy(StudyInterface* record, const SettingInputs& inputs) {
    record->studyDisplayName = studyDisplayNameText;
    record->studyDescription = studyDescriptionText;
    record->initSetting1 = 0;
    record->initSetting2 = 0;
    declareSettings(record, inputs);
    declareLevelSlots(record);
}
