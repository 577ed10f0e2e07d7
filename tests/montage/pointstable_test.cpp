// The points table's cells: formats and reading rules, filling from the
// views, applying, the backup, and rows dragged onto rows.
#include "montage/pointstable.h"

#include <gtest/gtest.h>

namespace {

// Each row pairs a value with its expected cell: the text is right-aligned to five characters with
// two decimals, so 1.5 gains a leading space, and 12345.678 runs past the width instead of being
// cut.
TEST(PointCells, CoordinatesAreWrittenFiveWideWithTwoDecimals) {
    const std::pair<double, const char*> rows[] = {
        {123.456, "123.46"}, {1.5, " 1.50"}, {-1, "-1.00"}, {0, " 0.00"}, {12345.678, "12345.68"}};
    for (const auto& [v, text] : rows) EXPECT_EQ(PointCoordText(v), QLatin1String(text)) << v;
    EXPECT_EQ(PointFlagText(true), QStringLiteral("T"));
    EXPECT_EQ(PointFlagText(false), QStringLiteral("F"));
}

// Reading trims surrounding spaces but accepts only a dot as the separator: "1,5", "nan" and the
// out-of-range "1e400" all read as 0. A flag is true for "T", "t" and "True", while " T" with a
// leading space reads false.
TEST(PointCells, CellsAreReadWithThePointAndAnythingElseCountsAsZero) {
    const std::pair<const char*, double> coords[] = {
        {" 1.50", 1.5}, {"-1.00 ", -1}, {"abc", 0}, {"", 0}, {"1,5", 0}, {"nan", 0}, {"1e400", 0}};
    for (const auto& [text, v] : coords)
        EXPECT_DOUBLE_EQ(ReadPointCoord(QString::fromLatin1(text)), v) << text;
    const std::pair<const char*, bool> flags[] = {{"T", true},  {"t", true}, {"True", true},
                                                  {"F", false}, {"", false}, {" T", false}};
    for (const auto& [text, placed] : flags)
        EXPECT_EQ(ReadPointFlag(QString::fromLatin1(text)), placed) << text;
    EXPECT_EQ(PairForIndexCell(QStringLiteral("7")), 7);
    EXPECT_EQ(PairForIndexCell(QStringLiteral("Index")), 1) << "the header row selects pair 1";
}

// Pairs 1 and 2 are placed in both views and pair 3 only in the left one. The table is filled once
// from that pair, so each test starts from these rows.
class PointsTable : public ::testing::Test {
protected:
    void SetUp() override {
        pair.ImgLeft.PlacePoint(1, 512.25, 384.5);
        // 380.126 is shown as "380.13", and the restore test relies on that rounding.
        pair.ImgRight.PlacePoint(1, 500, 380.126);
        pair.ImgLeft.PlacePoint(2, 10, 20);
        pair.ImgRight.PlacePoint(2, 11, 21);
        pair.ImgLeft.PlacePoint(3, 30, 40);
        table.Fill(pair);
    }
    tviewpair pair;
    tpointstable table;
};

TEST_F(PointsTable, ARowShowsBothViewsPointUnderItsCaption) {
    const tpointrow expected = {"stereo0", "1", "T", "512.25", "384.50", "T", "500.00", "380.13"};
    EXPECT_EQ(table.Rows[1], expected);
    // Row 9 has no placed point: unset coordinates show as -1.00 with F flags, and the caption
    // still comes from the view's point.
    const tpointrow unset = {"win1", "9", "F", "-1.00", "-1.00", "F", "-1.00", "-1.00"};
    EXPECT_EQ(table.Rows[9], unset);
}

TEST_F(PointsTable, DroppedRowsMoveTheirValuesButNeverTheirCaptions) {
    const tpointrow a1 = table.Rows[2];
    // Row 2 dropped onto row 3: row 3 takes row 2's values, but each row keeps its own caption and
    // index cell.
    table.Drop(2, 3, false);
    EXPECT_EQ(table.Rows[2][ColName], QStringLiteral("stereo1"));
    EXPECT_EQ(table.Rows[3][ColIndex], QStringLiteral("3"));
    EXPECT_EQ(table.Rows[3][ColRightY], a1[ColRightY]);

    table.Apply(pair);
    EXPECT_EQ(pair.ImgLeft.pt[3].c, QStringLiteral("stereo2")) << "views keep their captions";

    const tpointrow before = table.Rows[4];
    // A target of 13 or a source of -1 lies outside the table, so the drop is ignored.
    table.Drop(4, 13, false);
    table.Drop(-1, 4, false);
    EXPECT_EQ(table.Rows[4], before) << "rows outside the table change nothing";
}

TEST_F(PointsTable, UnreadableCellsApplyAsZeroAndNotPlaced) {
    table.Rows[1][ColLeftX] = QStringLiteral("abc");
    // An empty flag cell reads as not placed. The Y cell, left alone, keeps its value through
    // Apply.
    table.Rows[1][ColRightFlag] = QString();
    table.Apply(pair);
    EXPECT_DOUBLE_EQ(pair.ImgLeft.pt[1].x, 0);
    EXPECT_DOUBLE_EQ(pair.ImgLeft.pt[1].y, 384.5);
    EXPECT_FALSE(pair.ImgRight.pt[1].d);
}

// Restore brings back the rows of the last Fill. The drop and the edited Y cell are discarded even
// though Apply already wrote them into the views.
TEST_F(PointsTable, RestoreReturnsToTheLastFillingEvenAfterAnApply) {
    table.Drop(1, 2, false);
    table.Rows[3][ColLeftY] = QStringLiteral("999");
    table.Apply(pair);
    table.Restore();
    table.Apply(pair);
    EXPECT_DOUBLE_EQ(pair.ImgLeft.pt[1].x, 512.25);
    EXPECT_DOUBLE_EQ(pair.ImgLeft.pt[3].y, 40);
    // The backup holds what the cells showed: two decimals.
    EXPECT_DOUBLE_EQ(pair.ImgRight.pt[1].y, 380.13);
    EXPECT_EQ(table.Rows[2][ColName], QStringLiteral("stereo1"));
}

} // namespace

// In these cases an unplaced point with both coordinates negative is written as -1.00. A placed
// point, or one with a non-negative coordinate, is written as stored.
TEST(PointsTableScaled, UnsetPointsReadMinusOneWhateverTheScaleMadeOfThem) {
    // A magnification divides every point of the view by its factor, the
    // unset marks included; the table still shows them as unset.
    struct tcase {
        trealpoint p;
        const char* x;
        const char* y;
    };
    const tcase cases[] = {
        {{-1 / 0.97, -1 / 0.97, false, {}}, "-1.00", "-1.00"},
        {{-0.5, -0.5, false, {}}, "-1.00", "-1.00"},
        {{-1.03, -1.03, true, {}}, "-1.03", "-1.03"}, // placed: shown as it is
        {{-3, 12.5, false, {}}, "-3.00", "12.50"},    // not the unset mark
        {{4732.5, 3155.25, true, {}}, "4732.50", "3155.25"},
    };
    for (const tcase& c : cases) {
        tviewpair pair;
        // Only the right view's pair 4 is set, and each case builds a fresh table from a fresh
        // pair.
        pair.ImgRight.SetPoint(4, c.p);
        tpointstable table;
        table.Fill(pair);
        EXPECT_EQ(table.Rows[4][ColRightX], QLatin1String(c.x)) << c.p.x;
        EXPECT_EQ(table.Rows[4][ColRightY], QLatin1String(c.y)) << c.p.y;
    }
}
