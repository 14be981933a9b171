// export_run.cpp: the export run.
#include "export_run.h"

void exportLevels(StudyInterface*, int32_t, int32_t) {}
