// The same-named studies of a chart, its master and the positions found, over a chart whose
// names and IDs the test lays out.
#include "same_studies.h"
#include "file_handle.h"
#include "log_file.h"
#include "study_fixture.h"

namespace {

// The chart the callbacks answer from: a NULL name, or a position past the last, ends the list.
struct FakeChart {
    std::vector<const char*> names;
    std::vector<int32_t> ids;
    const char* ownName = nullptr;  // what studyNameById answers
};
const FakeChart* chart = nullptr;

const char* nameAt(int32_t position) {
    return position >= 0 && static_cast<size_t>(position) < chart->names.size() ? chart->names[position] : nullptr;
}
int32_t idAt(int32_t, int32_t position) {
    return position >= 0 && static_cast<size_t>(position) < chart->ids.size() ? chart->ids[position] : 0;
}
HostString nameById(int32_t, int32_t) { return HostString(chart->ownName); }

struct Answers {
    bool master;
    bool same;
    std::vector<int32_t> positions;
    std::string logged;
};

// The answers for the study of that ID, with "Log to file" Yes, and the lines getSameStudies logged.
Answers answersFor(const FakeChart& layout, int32_t studyId) {
    chart = &layout;
    StudyInterface record;
    record.chartNumber = 1;
    record.studyId = studyId;
    record.studyNameAt = &nameAt;
    record.studyIdAt = &idAt;
    record.studyNameById = &nameById;
    record.inputs.defaultElement.setIntValue(YesNoInput, 1);
    Answers answers;
    answers.master = isMasterStudy(&record);
    answers.same = hasSameStudies(&record);
    writeFile("exporttavimor.log", "");
    {
        FileHandle log(openLogForAppend());
        answers.positions = getSameStudies(&record, log.handle);
    }
    answers.logged = readFile("exporttavimor.log").value_or("<no log>");
    chart = nullptr;
    return answers;
}

struct SameStudies : ::testing::Test {
    TemporaryDirectory scratch;
};

using Positions = std::vector<int32_t>;

TEST_F(SameStudies, ABACountsPositionsZeroAndTwoWithPositionZeroAsMaster) {
    FakeChart abA{{"A", "B", "A"}, {4, 6, 9}, "A"};
    Answers last = answersFor(abA, 9);
    EXPECT_FALSE(last.master);
    EXPECT_TRUE(last.same);
    EXPECT_EQ(last.positions, (Positions{0, 2}));
    EXPECT_EQ(last.logged, "getSameStudies for study id=9,i=0\r\ngetSameStudies for study id=9,i=2\r\n");

    Answers first = answersFor(abA, 4);
    EXPECT_TRUE(first.master);
    EXPECT_TRUE(first.same);
    EXPECT_EQ(first.positions, (Positions{0, 2}));
}

TEST_F(SameStudies, AStudyAloneIsMasterWithItsOwnPositionOnly) {
    Answers alone = answersFor({{"A"}, {9}, "A"}, 9);
    EXPECT_TRUE(alone.master);
    EXPECT_FALSE(alone.same);
    EXPECT_EQ(alone.positions, (Positions{0}));
    EXPECT_EQ(alone.logged, "getSameStudies for study id=9,i=0\r\n");
}

// The list ends at the first empty name, whatever stands behind it. A study there is not found
// in the list, and so is no master.
TEST_F(SameStudies, AnEmptyNameEndsTheList) {
    for (const char* end : {"", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(end == nullptr ? "NULL" : "empty");
        Answers behind = answersFor({{"A", end, "A"}, {4, 5, 9}, "A"}, 9);
        EXPECT_FALSE(behind.master);
        EXPECT_FALSE(behind.same);
        EXPECT_EQ(behind.positions, (Positions{0}));
        EXPECT_FALSE(answersFor({{"B", end, "A"}, {4, 5, 9}, "A"}, 9).master);
    }
}

TEST_F(SameStudies, NamesMatchByteForByte) {
    for (const char* other : {"a", "A ", " A"}) {
        SCOPED_TRACE(other);
        Answers answers = answersFor({{other, "A"}, {4, 9}, "A"}, 9);
        EXPECT_TRUE(answers.master);
        EXPECT_FALSE(answers.same);
        EXPECT_EQ(answers.positions, (Positions{1}));
    }
}

TEST_F(SameStudies, AnEmptyOwnNameMatchesNoPosition) {
    Answers answers = answersFor({{"A", "A"}, {4, 9}, ""}, 9);
    EXPECT_FALSE(answers.same);
    EXPECT_TRUE(answers.positions.empty());
    EXPECT_EQ(answers.logged, "");
}

// At position 2 this study would follow an A; at position 1 no B stands before it.
TEST_F(SameStudies, TheLowestPositionAnsweringTheIdIsTheOwnOne) {
    EXPECT_TRUE(answersFor({{"A", "B", "A"}, {4, 9, 9}, "B"}, 9).master);
}

TEST_F(SameStudies, PositionZeroIsMasterWhateverTheOtherNames) {
    EXPECT_TRUE(answersFor({{"A", "A", "A"}, {9, 4, 5}, "A"}, 9).master);
    EXPECT_FALSE(answersFor({{"A", "A", "A"}, {9, 4, 5}, "A"}, 4).master);
}

}  // namespace
