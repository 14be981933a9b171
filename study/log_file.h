// log_file.h: the log file "exporttavimor.log" and the host's message log.
//
// The log file is written only while "Log to file" is Yes, read anew for every line. Every step
// that logs opens it for appending at its start (a missing file is not created) and closes it at
// its end; the operations inside the step get that handle and never open the file themselves.
// Only an export with "Log to file" Yes empties (and so creates) the file.
#pragma once

#include "file_handle.h"
#include "host_string.h"
#include "study_interface.h"

extern const char logFileName[];  // "exporttavimor.log"

// Opens the existing log file for appending, unshared; INVALID_HANDLE_VALUE when it is missing
// or held by another opener.
HANDLE openLogForAppend();
// Cuts the log file to 0 bytes, creating it when missing; the result is not looked at.
void emptyLogFile();

// Whether "Log to file" (input 12) reads Yes now.
bool logsToFile(StudyInterface* record);
// Writes the message and CR LF with one write when "Log to file" is Yes; the result is ignored.
void writeLogLine(const HostString& message, StudyInterface* record, HANDLE log);
// Formats a log-file line and writes it; formats nothing when the line will not be written.
void logLine(StudyInterface* record, HANDLE log, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;

// A formatted line for the host's message log, whatever "Log to file" says.
void hostLog(StudyInterface* record, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
