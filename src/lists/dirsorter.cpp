// The directory pair sorter's list operations.
#include "lists/dirsorter.h"

#include "input/pictureload.h"

#include <QDir>

#include <algorithm>
#include <utility>

void tsortside::Previous() {
    if (CanPrevious()) --Selected;
}

void tsortside::Next() {
    if (CanNext()) ++Selected;
}

// Selected keeps its index, so afterwards it points at the entry that was just above.
void tsortside::MoveUp() {
    if (CanUp()) Entries.swapItemsAt(Selected, Selected - 1);
}

void tsortside::MoveDown() {
    if (CanDown()) Entries.swapItemsAt(Selected, Selected + 1);
}

void tsortside::Duplicate() {
    if (!HasSelection()) return;
    const tsortentry copy = Entries[Selected];
    // The copy goes just after the original and becomes the selection.
    Entries.insert(Selected + 1, copy);
    ++Selected;
}

void tsortside::ToggleEnabled() {
    if (HasSelection()) Entries[Selected].enabled = !Entries[Selected].enabled;
}

void tsortside::DeleteSelected() {
    if (!HasSelection()) return;
    Entries.removeAt(Selected);
    // The selection keeps its index, or falls back to the new last entry: deleting index 2 of 3
    // selects 1; deleting the only entry leaves -1.
    if (Selected >= Count()) Selected = Count() - 1;
}

void tsortside::SelectAt(int index) {
    if (Entries.isEmpty()) {
        Selected = -1;
        return;
    }
    // An index out of range selects the last entry instead.
    Selected = index < 0 || index >= Count() ? Count() - 1 : index;
}

void tsortside::Fill(const QString& folder, const QStringList& names, const QString& chosenName,
                     const QString& currentDir) {
    Entries.clear();
    Selected = -1;
    QString withDelimiter = folder;
    // Every entry's folder ends with '/', so FullPath can join folder and name; an empty folder
    // stays empty.
    if (!withDelimiter.isEmpty() && !withDelimiter.endsWith(QLatin1Char('/')))
        withDelimiter += QLatin1Char('/');
    Folder = withDelimiter;
    for (const QString& n : names) Entries.append({n, withDelimiter});
    if (Entries.isEmpty()) {
        // With no names, nothing is selected and the status shows currentDir.
        Folder = currentDir;
        return;
    }
    // The entry named chosenName is selected, or the first entry when none has that name.
    Selected = 0;
    for (int i = 0; i < Count(); ++i)
        if (Entries[i].name == chosenName) {
            Selected = i;
            break;
        }
}

QString tsortside::StatusFolder() const {
    // The selected entry's own folder takes precedence, since entries moved across keep the folder
    // they came from.
    return HasSelection() ? Entries[Selected].folder : Folder;
}

QString tsortside::StatusPosition() const {
    // One-based position, e.g. "3/10"; with nothing selected, "0/n".
    return QStringLiteral("%1/%2").arg(Selected + 1).arg(Count());
}

QStringList PictureFilesIn(const QString& folder) {
    QStringList files;
    if (folder.isEmpty()) return files;
    QDir dir(folder);
    if (!dir.exists()) return files;
    // Files are grouped by registered extension, each group in case-insensitive name order; a name
    // matched by two patterns is listed only once.
    for (const QString& ext : RegisteredPictureExtensions()) {
        const QStringList found =
            dir.entryList({QStringLiteral("*.") + ext},
                          QDir::Files | QDir::Hidden | QDir::System | QDir::Readable,
                          QDir::Name | QDir::IgnoreCase);
        for (const QString& f : found)
            if (!files.contains(f)) files << f;
    }
    return files;
}

void SwapSides(tsortside& a, tsortside& b) {
    // Only entries and selection change sides; each side keeps its Folder.
    std::swap(a.Entries, b.Entries);
    std::swap(a.Selected, b.Selected);
}

bool MoveAcross(tsortside& from, tsortside& to, int dropIndex) {
    if (!from.HasSelection()) return false;
    const tsortentry moved = from.Entries[from.Selected];
    // An index below 0 or past the end appends the entry at the end.
    const int at = dropIndex < 0 || dropIndex > to.Count() ? to.Count() : dropIndex;
    to.Entries.insert(at, moved);
    to.Selected = at;
    from.Entries.removeAt(from.Selected);
    // The source side's selection follows the rule of DeleteSelected.
    if (from.Selected >= from.Count()) from.Selected = from.Count() - 1;
    return true;
}

tsortpairs CheckedPairs(const tsortside& left, const tsortside& right) {
    tsortpairs pairs;
    // Rows beyond the shorter side are ignored, and each left entry is paired with the right entry
    // at the same row.
    const int rows = std::min(left.Count(), right.Count());
    for (int i = 0; i < rows; ++i) {
        const tsortentry& l = left.Entries[i];
        const tsortentry& r = right.Entries[i];
        // A row counts only when both its entries are checked and enabled; an unticked left entry
        // also drops its right partner.
        if (!(l.checked && l.enabled && r.checked && r.enabled)) continue;
        pairs.left << l.FullPath();
        pairs.right << r.FullPath();
    }
    return pairs;
}

QString PictureSizeText(int width, int height) {
    // For example "w=640 h=480".
    return QStringLiteral("w=%1 h=%2").arg(width).arg(height);
}
