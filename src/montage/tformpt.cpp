// The points table window: the grid, its buttons and the row drags.
#include "montage/tformpt.h"

#include "core/desktoplayout.h"
#include "core/freetexts.h"
#include "core/runflags.h"
#include "display/tformmain.h"
#include "montage/programwindows_ui.h"
#include "montage/tformbuild2.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QToolButton* Button(QWidget* parent, const char* name, const char* caption) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QString::fromUtf8(caption));
    return b;
}

// Columns from ColLeftFlag onward, in the order the column constants give, may be edited; the
// earlier columns are read-only.
bool Editable(int column) {
    return column >= ColLeftFlag;
}

} // namespace

// Stays on top of other windows. The grid has one row more than there are points, because the
// header is an item row.
TFormPt::TFormPt(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("FormPt"));
    setWindowTitle(QStringLiteral("FormPt"));

    StringGrid1 = new QTableWidget(kTablePoints + 1, kTableColumns, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    // The header is the grid's own fixed first row, as the cells are.
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    // Editing stays off until the "Editer..." button is checked.
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    for (int col = 0; col < kTableColumns; ++col) {
        auto* head =
            new QTableWidgetItem(col == ColName ? FreeText("PointsTableName")
                                                : QString::fromLatin1(PointTableHeaders[col]));
        // Header items are enabled but neither selectable nor editable, so clicks and edits fall
        // on the point rows only.
        head->setFlags(Qt::ItemIsEnabled);
        QFont bold = head->font();
        bold.setBold(true);
        head->setFont(bold);
        StringGrid1->setItem(0, col, head);
        for (int row = 1; row <= kTablePoints; ++row) {
            auto* cell = new QTableWidgetItem;
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            if (Editable(col)) flags |= Qt::ItemIsEditable;
            cell->setFlags(flags);
            StringGrid1->setItem(row, col, cell);
        }
    }
    // FitColumns stops before measuring here, because the layout does not exist yet.
    WriteGrid();
    // Mouse events for the cells arrive at the viewport, not the table, so the filter watches the
    // viewport to turn presses and moves into row drags.
    StringGrid1->viewport()->installEventFilter(this);

    SpeedButtonOk = Button(this, "SpeedButtonOk", "Ok");
    SpeedButtonApply = Button(this, "SpeedButtonApply", "Appliquer");
    SpeedButtonCancel = Button(this, "SpeedButtonPtCancel", "Annuler");
    SpeedButtonEdit = Button(this, "SpeedButtonEdit", "Editer...");
    SpeedButtonEdit->setCheckable(true);
    // A button takes the focus when pressed, so a cell being typed is
    // committed before the grid is read.
    for (QToolButton* b : {SpeedButtonOk, SpeedButtonApply, SpeedButtonCancel, SpeedButtonEdit})
        b->setFocusPolicy(Qt::StrongFocus);

    auto* buttons = new QHBoxLayout;
    for (QToolButton* b : {SpeedButtonEdit, SpeedButtonCancel, SpeedButtonApply, SpeedButtonOk})
        buttons->addWidget(b);
    // The stretch after "Editer..." pushes "Annuler", "Appliquer" and "Ok" to the right edge.
    buttons->insertStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(StringGrid1, 1);
    layout->addLayout(buttons);

    connect(SpeedButtonOk, &QToolButton::clicked, this, [this] { SpeedButtonOkClick(); });
    connect(SpeedButtonApply, &QToolButton::clicked, this, [this] { SpeedButtonApplyClick(); });
    connect(SpeedButtonCancel, &QToolButton::clicked, this, [this] { SpeedButtonGetClick(); });
    connect(SpeedButtonEdit, &QToolButton::clicked, this, [this] { SpeedButtonEditClick(); });
    resize(520, 380);
}

void TFormPt::ShowFromMenu() {
    show();
    raise();
    activateWindow();
}

// Refills the table and grid from the current pair each time it runs, and only when the display
// window exists. The edit button is then set to match whether editing is on.
void TFormPt::FormShow() {
    if (TFormMain* main = AppWindows.FormMain) {
        table_.Fill(main->Pair);
        WriteGrid();
    }
    SpeedButtonEdit->setChecked(StringGrid1->editTriggers() != QAbstractItemView::NoEditTriggers);
}

// Ok writes the grid into the views before closing, so the grid is never closed with unapplied
// edits.
void TFormPt::SpeedButtonOkClick() {
    SpeedButtonApplyClick();
    close();
}

void TFormPt::SpeedButtonApplyClick() {
    ReadGrid();
    ApplyToViews();
}

// "Annuler" restores the table, then writes it to the grid and to the views, so the views also
// take back the restored values.
void TFormPt::SpeedButtonGetClick() {
    table_.Restore();
    WriteGrid();
    ApplyToViews();
}

// Checking the button allows double-click, edit-key and any-key editing; unchecking turns all
// editing off.
void TFormPt::SpeedButtonEditClick() {
    StringGrid1->setEditTriggers(SpeedButtonEdit->isChecked()
                                     ? QAbstractItemView::DoubleClicked |
                                           QAbstractItemView::EditKeyPressed |
                                           QAbstractItemView::AnyKeyPressed
                                     : QAbstractItemView::NoEditTriggers);
}

// The row and the Shift state are kept for a drag that may follow. The point is found from the
// text of the row's index cell. Status text and icon are shown only for a current view and a point
// between 0 and kPointCount - 1; recomposing and the magnifier update happen whenever the display
// window exists.
void TFormPt::StringGrid1MouseDown(int row, int column, bool shift) {
    dragRow_ = row;
    dragShift_ = shift;
    TFormMain* main = AppWindows.FormMain;
    if (main) {
        // A coordinate column names its view.
        if (column == ColLeftX || column == ColLeftY)
            main->SetCurrent(main->Display.SlotOf(&main->ImgLeft()));
        else if (column == ColRightX || column == ColRightY)
            main->SetCurrent(main->Display.SlotOf(&main->ImgRight()));
    }
    const QTableWidgetItem* index = StringGrid1->item(row, ColIndex);
    CurPoint = PairForIndexCell(index ? index->text() : QString());
    if (TFormBuild2* montage = AppWindows.FormBuild2) montage->ShowSelectedPair();
    if (!main) return;
    const tviewslot current = main->GetCurrent();
    if (current.img && CurPoint >= 0 && CurPoint < kPointCount) {
        const trealpoint& p = current.img->pt[CurPoint];
        main->Display.StatusText[4] = PointStatusText(PointCaption(p.c, CurPoint), p.x, p.y);
        main->Display.ShowPointIcon(CurPoint);
    }
    main->Compose();
    main->Display.UpdateMagnifier();
}

// Grid rows are one above table rows. Dragging grid row 3 onto row 5 drops table row 2 on table
// row 4. The header (row 0) or -1 for outside the grid on either end leaves the table as it is.
// ReadGrid runs first so typed cells are kept.
void TFormPt::StringGrid1EndDrag(int row) {
    // Only the grid changes; "Appliquer" or "Ok" writes it into the views.
    if (dragRow_ >= 1 && row >= 1) {
        ReadGrid();
        table_.Drop(dragRow_ - 1, row - 1, dragShift_);
        WriteGrid();
    }
    // The viewport is repainted even when the drop is ignored.
    StringGrid1->viewport()->update();
}

void TFormPt::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The first showing of a run opens centred on the screen (a position the
    // settings file kept for a window never shown is its corner); later ones
    // where it was left.
    if (!placed_) {
        placed_ = true;
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            move(CentredWindow(frameGeometry().size(), area, area));
        }
    }
    // The grid is refreshed from the views on every showing, not only the first.
    FormShow();
}

void TFormPt::changeEvent(QEvent* event) {
    // Each activation of the window refreshes the grid from the views through FormActivate.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
    // The header and the points' names follow the interface's language.
    if (event->type() == QEvent::LanguageChange) {
        StringGrid1->item(0, ColName)->setText(FreeText("PointsTableName"));
        // A row is renamed only while its grid text still equals the table's copy. Both are then
        // set to the name in the new language; a name typed in the grid and not yet read differs
        // and is left alone.
        for (int i = 0; i < kTablePoints; ++i)
            if (table_.Rows[i][ColName] == StringGrid1->item(i + 1, ColName)->text())
                StringGrid1->item(i + 1, ColName)
                    ->setText(table_.Rows[i][ColName] = PointDisplayName(i));
    }
    QWidget::changeEvent(event);
}

// Events from other objects pass straight on. Every viewport event is also passed on after it is
// looked at, so the table still selects and edits as usual.
bool TFormPt::eventFilter(QObject* watched, QEvent* event) {
    if (watched != StringGrid1->viewport()) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        const QModelIndex cell = StringGrid1->indexAt(e->position().toPoint());
        // Only a left press on a cell starts the selection and arms a drag.
        if (e->button() != Qt::LeftButton || !cell.isValid()) break;
        StringGrid1MouseDown(cell.row(), cell.column(), e->modifiers() & Qt::ShiftModifier);
        pressed_ = true;
        dragging_ = false;
        pressPos_ = e->position().toPoint();
        break;
    }
    case QEvent::MouseMove: {
        // Distance is the Manhattan length: a move of 3 right and 2 down counts as 5, compared
        // with the platform's start distance.
        auto* e = static_cast<QMouseEvent*>(event);
        // The drag starts once the pointer has gone the platform's distance.
        if (pressed_ && !dragging_ &&
            (e->position().toPoint() - pressPos_).manhattanLength() >=
                QApplication::startDragDistance())
            dragging_ = true;
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (pressed_ && dragging_) {
            const QPoint at = e->position().toPoint();
            // A release outside the viewport counts as no row, giving -1 to StringGrid1EndDrag.
            const QModelIndex cell = StringGrid1->viewport()->rect().contains(at)
                                         ? StringGrid1->indexAt(at)
                                         : QModelIndex();
            StringGrid1EndDrag(cell.isValid() ? cell.row() : -1);
        }
        // Every release clears both flags, so a click without enough movement never ends a drag.
        pressed_ = dragging_ = false;
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// Copies every point row of the grid into table_.Rows, leaving out the header row.
void TFormPt::ReadGrid() {
    for (int i = 0; i < kTablePoints; ++i)
        for (int col = 0; col < kTableColumns; ++col)
            table_.Rows[i][col] = StringGrid1->item(i + 1, col)->text();
}

void TFormPt::WriteGrid() {
    for (int i = 0; i < kTablePoints; ++i)
        for (int col = 0; col < kTableColumns; ++col)
            StringGrid1->item(i + 1, col)->setText(table_.Rows[i][col]);
    FitColumns();
}

// Fits the columns to their contents, then widens the window so they all show. With frames of 1
// and columns totalling 480 and no scroll bar, 482 is needed. A grid 470 wide then makes the
// window 12 wider, capped at the screen's available width. The window never shrinks here.
void TFormPt::FitColumns() {
    // Every number whole: the columns follow their widest cell, and the
    // window widens (within its screen) so that no column is hidden.
    StringGrid1->resizeColumnsToContents();
    if (!layout()) return; // still being built
    // Activating the layout first makes the grid's width current before it is compared.
    layout()->activate();
    int needed = 2 * StringGrid1->frameWidth();
    for (int col = 0; col < kTableColumns; ++col) needed += StringGrid1->columnWidth(col);
    if (StringGrid1->verticalScrollBar()->isVisible())
        needed += StringGrid1->verticalScrollBar()->width();
    const int extra = needed - StringGrid1->width();
    if (extra <= 0) return;
    int wanted = width() + extra;
    if (QScreen* screen = this->screen())
        wanted = std::min(wanted, screen->availableSize().width());
    if (wanted > width()) resize(wanted, height());
}

// Writes the table into the display's pair and redraws, so only Apply, Ok, Cancel and drops reach
// the views; typing alone does not.
void TFormPt::ApplyToViews() {
    TFormMain* main = AppWindows.FormMain;
    if (!main) return;
    table_.Apply(main->Pair);
    main->Compose();
    main->Display.UpdateMagnifier();
}
