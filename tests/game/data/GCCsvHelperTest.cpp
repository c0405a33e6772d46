/*
 * Checks the CSV reader from its helpers up to whole files: rowSplit cuts text into lines,
 * fieldSplit cuts a line into cells, and openAndResolveFile builds the table that getData reads.
 * The helper tests need no file. The file tests write data/t.csv into a temporary folder and make
 * it the search path before they open the file by its relative name.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "data/GCCsvHelper.h"
#include "engine/base/GlobalState.h"
#include "engine/services/FileUtils.h"
#include "tests/engine/TempDir.h"

namespace {

struct FieldCase {
    const char* line;
    std::vector<std::string> fields;
};

class CsvFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(m_dir / "data");
        // The old instance goes first, so that search paths set by an earlier test cannot find
        // another data/t.csv.
        engine::FileUtils::destroyInstance();
        engine::FileUtils::getInstance()->setSearchPaths({m_dir.path() + "/"});
    }
    void TearDown() override { engine::GlobalState::shutdown(); }
    void write(const std::string& bytes) { m_dir.write("data/t.csv", bytes); }
    TempDir m_dir{"korvane-csv"};
};

}  // namespace

TEST(GCCsvHelperFields, QuotingRules) {
    // A closing quote ends its field, and reading goes on behind it with a new one. In "x,y",z the
    // comma after the quote therefore ends an empty field, and z lands at index 2, not 1. One
    // trailing carriage return is removed first, so a line of nothing else has no fields at all.
    const FieldCase cases[] = {
        {"a,,b,", {"a", "", "b", ""}},
        {"\"q\"", {"q", ""}},
        {"\"x,y\",z", {"x,y", "", "z"}},
        {"\"abc", {"ab", ""}},
        {"\"", {""}},
        {"a\"b,c", {"a\"b", "c"}},       // a quote inside an unquoted field is plain text
        {"\"a\"\"b\"", {"a", "b", ""}},  // no escape: a doubled quote closes the field and opens the next
        {"h1,h2\r", {"h1", "h2"}},
        {"\r", {}},
        {" a , b", {" a ", " b"}},
    };
    GCCsvHelper csv;
    for (const FieldCase& c : cases) {
        std::vector<std::string> fields;
        csv.fieldSplit(fields, c.line);
        EXPECT_EQ(fields, c.fields) << "line: " << c.line;
    }
}

TEST(GCCsvHelperFields, LoneQuoteLogsAndQuotedHelperRejectsOtherStarts) {
    GCCsvHelper csv;
    std::string field = "junk";
    testing::internal::CaptureStderr();
    EXPECT_EQ(csv.getFieldWithQuoted("\"", field, 0), 1);
    EXPECT_EQ(csv.getFieldWithQuoted("abc", field, 0), -1);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("resoleve the line error: no pair quote"), std::string::npos);
    EXPECT_NE(log.find("start char is not quote when call getFieldWithQuoted"), std::string::npos);
    // fieldSplit meets an unclosed quote here too, but with text behind it, and that case logs
    // nothing.
    testing::internal::CaptureStderr();
    std::vector<std::string> fields;
    csv.fieldSplit(fields, "\"abc");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(GCCsvHelperFields, RowSplitSkipsRunsOfDelimiters) {
    GCCsvHelper csv;
    std::vector<std::string> rows;
    // rowSplit drops empty lines but leaves the carriage return on b; fieldSplit removes it. A
    // line holding just a carriage return is thus not empty here and survives as a row without
    // cells.
    csv.rowSplit(rows, "\n\na\n\n\nb\r\nc", '\n');
    EXPECT_EQ(rows, (std::vector<std::string>{"a", "b\r", "c"}));
}

TEST_F(CsvFile, CarriageReturnLineBecomesAnEmptyRow) {
    write("h1,h2\r\n\r\na,b\r\n");
    GCCsvHelper csv;
    ASSERT_EQ(csv.openAndResolveFile("data/t.csv"), 1);
    ASSERT_EQ(csv.getRowCount(), 3u);
    EXPECT_STREQ(csv.getData(0, 1), "h2");
    EXPECT_STREQ(csv.getData(1, 0), "");
    EXPECT_STREQ(csv.getData(2, 0), "a");
    EXPECT_STREQ(csv.getData(2, 1), "b");
}

TEST_F(CsvFile, ShortRowsAndOutOfRangeCellsReadEmpty) {
    write("a,b,c\nd");
    GCCsvHelper csv;
    ASSERT_EQ(csv.openAndResolveFile("data/t.csv"), 1);
    EXPECT_EQ(csv.getRowCount(), 2u);
    EXPECT_EQ(csv.getColumnCount(), 3u);
    EXPECT_STREQ(csv.getData(1, 0), "d");
    // A cell outside the table reads as an empty string, not as null, so callers can use the
    // result directly.
    EXPECT_STREQ(csv.getData(1, 2), "");
    EXPECT_STREQ(csv.getData(0, 3), "");
    EXPECT_STREQ(csv.getData(2, 0), "");
}

TEST_F(CsvFile, TextStopsAtNulAndEmptyFileGivesEmptyTable) {
    // The length of 11 is needed because a plain literal would end at the zero byte. The reader
    // stops there, leaving the rows x,y and z.
    write(std::string("x,y\nz\0w,v\nq", 11));
    GCCsvHelper csv;
    ASSERT_EQ(csv.openAndResolveFile("data/t.csv"), 1);
    EXPECT_EQ(csv.getRowCount(), 2u);
    EXPECT_STREQ(csv.getData(1, 0), "z");

    write("");
    ASSERT_EQ(csv.openAndResolveFile("data/t.csv"), 1);
    EXPECT_EQ(csv.getRowCount(), 0u);
    EXPECT_EQ(csv.getColumnCount(), 2u);  // a second open keeps the larger count
    EXPECT_STREQ(csv.getData(0, 0), "");
}

TEST_F(CsvFile, MissingFileAnswersZeroAndDropsOldRows) {
    write("a,b\n");
    GCCsvHelper csv;
    ASSERT_EQ(csv.openAndResolveFile("data/t.csv"), 1);
    EXPECT_EQ(csv.openAndResolveFile("data/none.csv"), 0);
    EXPECT_EQ(csv.getRowCount(), 0u);
    EXPECT_EQ(csv.openAndResolveFile(nullptr), 0);
}
