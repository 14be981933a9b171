// log_file.cpp: opening, emptying and writing the log file, and lines for the host's message log.
#include "log_file.h"

#include "study_inputs.h"
#include "write_text.h"

#include <cstdarg>

// Gates and formats the study's two logs. A file line passes logsToFile, which reads the setting
// from the record each time, and goes to the handle its caller holds; hostLog skips that test.
const char logFileName[] = "exporttavimor.log";

HANDLE openLogForAppend() {
    return CreateFileA(logFileName, FILE_APPEND_DATA, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Opened unshared, so this fails while a handle from openLogForAppend is still open.
void emptyLogFile() {
    FileHandle emptied(
        CreateFileA(logFileName, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
}

bool logsToFile(StudyInterface* record) { return settingInput(record, inputLogToFile).yesNoValue(); }

void writeLogLine(const HostString& message, StudyInterface* record, HANDLE log) {
    if (!logsToFile(record)) return;
    HostString line(message);
    line.append("\r\n");
    writeText(log, line);
}

void logLine(StudyInterface* record, HANDLE log, const char* format, ...) {
    // Tested here to spare the formatting; writeLogLine tests again, so a written line reads the
    // setting twice.
    if (!logsToFile(record)) return;
    HostString message;
    va_list args;
    va_start(args, format);
    message.vformat(format, args);
    va_end(args);
    writeLogLine(message, record, log);
}

void hostLog(StudyInterface* record, const char* format, ...) {
    HostString message;
    va_list args;
    va_start(args, format);
    message.vformat(format, args);
    va_end(args);
    record->logMessage(message.chars(), 0);
}
