// config_file.h: the per-instance config file: its name and its rewrite from the level slots.
//
// The file holds one record of three CR LF lines per set level slot, in slot order: the note,
// the colour as a signed decimal number, and "chart,study,subgraph" of the price source. A note's
// own CR and LF bytes are written as blanks, so that every record stays three lines for a reader.
#pragma once

#include "host_string.h"
#include "study_interface.h"

#include <cstdint>

// "export_tavimor_%s_%i_%i_config.cfg" with the text, the chart number and the study ID.
HostString formatConfigFileName(const HostString& text, int32_t chartNumber, int32_t studyId);
// This instance's file: the empty text, the record's chart number and study ID.
HostString configFileName(StudyInterface* record);
// The file of the study at a position of this chart, by the ID studyIdAt answers there.
HostString configFileNameAt(int32_t position, StudyInterface* record);

// Rewrites this instance's file from slots 1 while below levelSlotLimit, through a temporary
// file that replaces it only when every line reached it; a line that cannot be formatted for
// lack of memory is written empty. Nothing is reported: a file that cannot be written, or a
// write that fails, leaves the former file whole and the call going on.
void writeConfig(int32_t levelInputBase, int32_t levelSlotLimit, StudyInterface* record);
