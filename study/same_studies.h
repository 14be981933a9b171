// same_studies.h: the studies of this study's name on its chart, and which of them is master.
//
// Every answer asks the host anew, position by position; nothing is cached. A chart's list of
// studies ends at the first position whose name is NULL or "".
#pragma once

#include "platform.h"
#include "study_interface.h"

#include <cstdint>
#include <vector>

// This study's position: the lowest position before the end of the list at which studyIdAt
// answers its ID; -1 when the list ends first.
int32_t findOwnPosition(StudyInterface* record);
// True when no study before this one has its name; false when this study is not in the list.
bool isMasterStudy(StudyInterface* record);
// True when the list holds more than one study of this study's name, itself counted when it
// stands in the list.
bool hasSameStudies(StudyInterface* record);
// The positions of every study of this study's name, ascending, with one log-file line each.
std::vector<int32_t> getSameStudies(StudyInterface* record, HANDLE log);
