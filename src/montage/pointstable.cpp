// The points table's cells: formats, reading rules, backup and row drops.
#include "montage/pointstable.h"

#include <cmath>
#include <utility>

// Entries follow tpointcolumn: name, index, then flag, x, y for left and right.
const std::array<const char*, kTableColumns> PointTableHeaders = {"Nom", "Index", "dfg", "xg",
                                                                  "yg",  "dfd",   "xd",  "yd"};

QString PointFlagText(bool placed) {
    return placed ? QStringLiteral("T") : QStringLiteral("F");
}

// Width 5 is a minimum: 123.456 gives "123.46", unclipped.
QString PointCoordText(double v) {
    return QString::asprintf("%5.2f", v);
}

// Only an unplaced point with both coordinates negative is reset. For example, (false, -0.5, -0.5)
// becomes (-1, -1), while (false, -0.5, 3) and placed points stay as they are.
trealpoint TablePoint(const trealpoint& p) {
    trealpoint t = p;
    if (!p.d && p.x < 0 && p.y < 0) t.x = t.y = -1.0;
    return t;
}

// "true" and "t" read as placed; an empty cell or "F" does not.
bool ReadPointFlag(const QString& text) {
    return !text.isEmpty() && text.at(0).toUpper() == QLatin1Char('T');
}

// "abc", "nan", "inf" and "2,5" all read as 0; " 2.5 " reads as 2.5.
double ReadPointCoord(const QString& text) {
    bool ok = false;
    // QString::toDouble reads the C locale: the point is the separator.
    const double v = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

int PairForIndexCell(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : 1;
}

namespace {

// `flag` is the flag column; x and y are the next two columns, as tpointcolumn lays them out.
trealpoint ReadPoint(const tpointrow& row, int flag) {
    trealpoint p;
    p.d = ReadPointFlag(row[flag]);
    p.x = ReadPointCoord(row[flag + 1]);
    p.y = ReadPointCoord(row[flag + 2]);
    return p;
}

void WritePoint(tpointrow& row, int flag, const trealpoint& p) {
    row[flag] = PointFlagText(p.d);
    row[flag + 1] = PointCoordText(p.x);
    row[flag + 2] = PointCoordText(p.y);
}

void WriteHead(tpointrow& row, int i) {
    row[ColName] = PointDisplayName(i);
    row[ColIndex] = QString::number(i);
}

} // namespace

tpointstable::tpointstable() {
    for (int i = 0; i < kTablePoints; ++i) {
        tpointrow& row = Rows[i];
        WriteHead(row, i);
        for (int flag : {ColLeftFlag, ColRightFlag}) {
            row[flag] = QStringLiteral("F");
            row[flag + 1] = row[flag + 2] = QStringLiteral("0");
        }
    }
}

// Because the backup is read back from the cells, an x of 1.234 is kept as 1.23. Restore then
// rewrites exactly the text Fill wrote.
void tpointstable::Fill(const tviewpair& pair) {
    for (int i = 0; i < kTablePoints; ++i) {
        tpointrow& row = Rows[i];
        WriteHead(row, i);
        WritePoint(row, ColLeftFlag, TablePoint(pair.ImgLeft.GetPoint(i)));
        WritePoint(row, ColRightFlag, TablePoint(pair.ImgRight.GetPoint(i)));
        // The backup holds what the cells say, not the views' exact values.
        backupLeft_[i] = ReadPoint(row, ColLeftFlag);
        backupRight_[i] = ReadPoint(row, ColRightFlag);
    }
}

// Every row is written, unchanged ones included, so coordinates come back rounded to two decimals.
// Point 13 is not touched.
void tpointstable::Apply(tviewpair& pair) const {
    for (int i = 0; i < kTablePoints; ++i) {
        pair.ImgLeft.SetPoint(i, ReadPoint(Rows[i], ColLeftFlag));
        pair.ImgRight.SetPoint(i, ReadPoint(Rows[i], ColRightFlag));
    }
}

void tpointstable::Restore() {
    for (int i = 0; i < kTablePoints; ++i) {
        WriteHead(Rows[i], i);
        WritePoint(Rows[i], ColLeftFlag, backupLeft_[i]);
        WritePoint(Rows[i], ColRightFlag, backupRight_[i]);
    }
}

// Columns from ColLeftFlag on are moved, so the name and index stay put. Without `copy`, dropping
// row 2 on row 5 exchanges their six cells. A drop on itself leaves the row as it was.
void tpointstable::Drop(int from, int to, bool copy) {
    if (from < 0 || from >= kTablePoints || to < 0 || to >= kTablePoints) return;
    tpointrow& source = Rows[from];
    tpointrow& target = Rows[to];
    for (int col = ColLeftFlag; col < kTableColumns; ++col) {
        QString saved = target[col];
        target[col] = source[col];
        if (!copy && from != to) source[col] = std::move(saved);
    }
}
