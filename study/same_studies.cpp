// same_studies.cpp: scans of the chart's list of studies by name and by ID.
#include "same_studies.h"

#include "host_string.h"
#include "log_file.h"

#include <cstring>

namespace {

// The name at a position, copied before it is tested or compared, as the host's text may not
// outlive the next callback.
HostString nameAt(StudyInterface* record, int32_t position) { return HostString(record->studyNameAt(position)); }

bool listEndsAt(StudyInterface* record, int32_t position) { return nameAt(record, position).empty(); }

// Calls visit(position) for every position of the list whose name is this study's own name as
// studyNameById gives it.
template <typename Visit>
void forEachSameName(StudyInterface* record, Visit visit) {
    for (int32_t i = 0; !listEndsAt(record, i); ++i) {
        HostString own = record->studyNameById(record->chartNumber, record->studyId);
        if (nameAt(record, i) == own) visit(i);
    }
}

}  // namespace

// The scan ends where the name scans end, tested on the host's own text: a copy that cannot be
// had would end it early and so lose the study its own position, and the master its menu item.
int32_t findOwnPosition(StudyInterface* record) {
    for (int32_t p = 0;; ++p) {
        const char* name = record->studyNameAt(p);
        if (name == nullptr || name[0] == '\0') return -1;
        if (record->studyIdAt(record->chartNumber, p) == record->studyId) return p;
    }
}

bool isMasterStudy(StudyInterface* record) {
    int32_t own = findOwnPosition(record);
    if (own < 0) return false;
    for (int32_t j = 0;; ++j) {
        if (listEndsAt(record, j) || j >= own) return true;
        HostString ownName = nameAt(record, own);
        if (nameAt(record, j) == ownName) return false;
    }
}

bool hasSameStudies(StudyInterface* record) {
    int32_t count = 0;
    forEachSameName(record, [&count](int32_t) { ++count; });
    return count > 1;
}

std::vector<int32_t> getSameStudies(StudyInterface* record, HANDLE log) {
    std::vector<int32_t> positions;
    forEachSameName(record, [&](int32_t i) {
        logLine(record, log, "getSameStudies for study id=%i,i=%i", record->studyId, i);
        positions.push_back(i);
    });
    return positions;
}
