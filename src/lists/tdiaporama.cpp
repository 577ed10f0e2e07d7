// The list of pairs and the list window's edits on it.
#include "lists/tdiaporama.h"

#include "core/freetexts.h"
#include "core/stereokinds.h"

#include <algorithm>

namespace {

// The selection in increasing order, without repeats or indexes outside the list.
QList<int> Clean(QList<int> selected, int count) {
    // Sorting first lets std::unique drop the adjacent repeats: {4, 1, 1, -2} with count 3 becomes
    // {-2, 1, 4} and then {1}.
    std::sort(selected.begin(), selected.end());
    selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
    selected.erase(std::remove_if(selected.begin(), selected.end(),
                                  [count](int i) { return i < 0 || i >= count; }),
                   selected.end());
    return selected;
}

// With 5 entries, a drop at 5, at 7 or at -1 gives 5, the end.
int DropPosition(int dropIndex, int count) {
    return dropIndex < 0 || dropIndex > count ? count : dropIndex;
}

} // namespace

int ListKindPosition(int kind) {
    for (int i = 0; i < static_cast<int>(kListKinds.size()); ++i)
        if (kListKinds[i] == kind) return i;
    return -1;
}

QString ListCaption(int kind, const tkindnames& kindNames) {
    return FreeText("ListCaption").arg(KindNameIn(kindNames, kind));
}

// Every edit rewinds IndexL and IndexR to the first entry; IndexPrm is left as it is.
void tdiaporama::Edited() {
    IndexL = 0;
    IndexR = 0;
}

void tdiaporama::ClearLists() {
    Ready = false;
    ListL.clear();
    ListR.clear();
    IndexL = IndexR = IndexPrm = 0;
    ParamsFile.clear();
}

void tdiaporama::Append(tcolumn c, const QStringList& files) {
    if (files.isEmpty()) return;
    Column(c) += files;
    Edited();
}

void tdiaporama::TakePairs(const QStringList& left, const QStringList& right) {
    // Only n pairs are taken: 3 left and 5 right names add 3 pairs and drop the last 2 right ones.
    const int n = std::min(left.size(), right.size());
    if (n == 0) return;
    // Another kind of list, or columns out of step, would pair the new
    // entries with the wrong partners.
    if (ListKind != 1 || ListL.size() != ListR.size()) {
        ListL.clear();
        ListR.clear();
    }
    ListKind = 1;
    ListL += left.mid(0, n);
    ListR += right.mid(0, n);
    Edited();
}

bool tdiaporama::Split() {
    QStringList& source = ListL.isEmpty() ? ListR : ListL;
    QStringList& target = ListL.isEmpty() ? ListL : ListR;
    if (source.size() < 2) return false;
    target.clear();
    QStringList kept;
    // Source [a, b, c, d, e] keeps [a, c, e] and the target becomes [b, d].
    for (int i = 0; i < source.size(); ++i) (i % 2 ? target : kept) << source[i];
    source = kept;
    Edited();
    return true;
}

bool tdiaporama::Duplicate(tcolumn c, QList<int> selected) {
    QStringList& list = Column(c);
    selected = Clean(selected, list.size());
    if (selected.isEmpty()) return false;
    // Every copy goes to the same place; inserting from the last selected
    // down to the first leaves them in the order of the selection.
    const int p = selected.last() + 1;
    // With [a, b, c, d] and selection {0, 2}, p is 3: c goes in first, then a before it, giving
    // [a, b, c, a, c, d].
    for (int k = selected.size() - 1; k >= 0; --k) list.insert(p, list[selected[k]]);
    Edited();
    return true;
}

bool tdiaporama::Exchange(QList<int> selectedL, QList<int> selectedR) {
    selectedL = Clean(selectedL, ListL.size());
    selectedR = Clean(selectedR, ListR.size());
    // The left box's selection wins whenever any of it survives cleaning; indexes beyond the
    // shorter column are skipped, so nothing may change.
    const bool fromLeft = !selectedL.isEmpty();
    const QList<int>& selected = fromLeft ? selectedL : selectedR;
    const QStringList& partner = fromLeft ? ListR : ListL;
    if (selected.isEmpty() || partner.isEmpty()) return false;
    bool changed = false;
    for (int i : selected) {
        if (i >= ListL.size() || i >= ListR.size()) continue;
        std::swap(ListL[i], ListR[i]);
        changed = true;
    }
    if (changed) Edited();
    return changed;
}

bool tdiaporama::Delete(tcolumn c, QList<int> selected) {
    QStringList& list = Column(c);
    selected = Clean(selected, list.size());
    if (selected.isEmpty()) return false;
    // Removing from the highest index down keeps the lower indexes still to be removed valid.
    for (int k = selected.size() - 1; k >= 0; --k) list.removeAt(selected[k]);
    Edited();
    return true;
}

bool tdiaporama::DropOnSame(tcolumn c, QList<int> selected, int dropIndex) {
    QStringList& list = Column(c);
    selected = Clean(selected, list.size());
    if (selected.isEmpty()) return false;
    // The copies are taken before any insert, because inserting shifts the selected indexes.
    QStringList copies;
    for (int i : selected) copies << list[i];
    const int p = DropPosition(dropIndex, list.size());
    for (int k = 0; k < copies.size(); ++k) list.insert(p + k, copies[k]);
    Edited();
    return true;
}

bool tdiaporama::DropOnOther(tcolumn from, QList<int> selected, int dropIndex) {
    QStringList& source = Column(from);
    QStringList& target = Column(from == tcolumn::Left ? tcolumn::Right : tcolumn::Left);
    selected = Clean(selected, source.size());
    if (selected.isEmpty()) return false;
    const int p = DropPosition(dropIndex, target.size());
    for (int k = 0; k < selected.size(); ++k) target.insert(p + k, source[selected[k]]);
    // The target is filled in selection order first; the source is then emptied from the last
    // index down so its indexes stay valid.
    for (int k = selected.size() - 1; k >= 0; --k) source.removeAt(selected[k]);
    Edited();
    return true;
}

void tdiaporama::DropFiles(const QStringList& files, int x, int width) {
    // x exactly at the middle goes left: in a 400-wide window x = 200 is left, 201 right.
    Append(x > width / 2 ? tcolumn::Right : tcolumn::Left, files);
}
