// The directory pair sorter: its two halves, the middle bar and the handlers.
#include "lists/tformdirimg.h"

#include "core/freetexts.h"
#include "core/paths.h"
#include "core/stereokinds.h"
#include "core/userreport.h"
#include "input/pictureload.h"

#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The selected entry's picture, stretched over the control with its
// proportions kept; dragged onto the display window it goes into a view.
class tpicturebox : public QWidget {
public:
    // What paintEvent draws. ShowPicture sets it, already shrunk to at most 1600 pixels on each
    // side. A null image leaves only the dark background.
    QImage shown;
    // Full path of the picture that loaded. It is empty when nothing loaded, which stops
    // mouseMoveEvent from starting a drag.
    QString file;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Dark));
        if (shown.isNull()) return;
        // Fit example: a 1600x1200 image in a 400x400 control scales to 400x300 and is placed at
        // (0, 50), so equal dark bands sit above and below it.
        QSize fit = shown.size().scaled(size(), Qt::KeepAspectRatio);
        QRect target(QPoint((width() - fit.width()) / 2, (height() - fit.height()) / 2), fit);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(target, shown);
    }
    // The press point is kept so that mouseMoveEvent can tell a real drag from a small jitter of
    // the pointer.
    void mousePressEvent(QMouseEvent* e) override { pressAt_ = e->position().toPoint(); }
    void mouseMoveEvent(QMouseEvent* e) override {
        // Only a move with the left button held, over a picture that loaded, can start a drag.
        if (!(e->buttons() & Qt::LeftButton) || file.isEmpty()) return;
        // The distance is the Manhattan length from the press. With a start distance of 10, a move
        // of 4 right and 5 down (9) does not drag yet.
        if ((e->position().toPoint() - pressAt_).manhattanLength() <
            QApplication::startDragDistance())
            return;
        // The drag carries the file as a local-file URL and offers only the copy action. exec
        // returns when the drop is over.
        auto* drag = new QDrag(this);
        auto* mime = new QMimeData;
        mime->setUrls({QUrl::fromLocalFile(file)});
        drag->setMimeData(mime);
        drag->exec(Qt::CopyAction);
    }

private:
    QPoint pressAt_;
};

// A side's list: a press selects the entry under the pointer, the arrows
// step, and an entry dragged from the other side's list is dropped here.
class tsortbox : public QListWidget {
public:
    // Drags are accepted only when their source is the widget held here. Any other source is
    // ignored in dragEnterEvent, dragMoveEvent and dropEvent.
    const QListWidget* partner = nullptr;
    // Called with the row under a press, or -1 for empty space. After an Up or Down key it is
    // called with the new current row.
    std::function<void(int row)> Select;
    // Called with the row that was dropped on, or -1 when the drop landed below the last entry.
    std::function<void(int row)> Dropped;

protected:
    void mousePressEvent(QMouseEvent* e) override {
        // The base press handling runs first, so the view's own selection is already updated when
        // Select passes the row to the side's data.
        QListWidget::mousePressEvent(e);
        const QModelIndex at = indexAt(e->position().toPoint());
        if (Select) Select(at.isValid() ? at.row() : -1);
    }
    void keyPressEvent(QKeyEvent* e) override {
        QListWidget::keyPressEvent(e);
        // Only Up and Down report to Select. The count test keeps an empty list from sending the
        // -1 current row.
        if ((e->key() == Qt::Key_Up || e->key() == Qt::Key_Down) && Select && count() > 0)
            Select(currentRow());
    }
    void dragEnterEvent(QDragEnterEvent* e) override {
        if (e->source() == partner)
            e->acceptProposedAction();
        else
            e->ignore();
    }
    void dragMoveEvent(QDragMoveEvent* e) override {
        if (e->source() == partner)
            e->acceptProposedAction();
        else
            e->ignore();
    }
    void dropEvent(QDropEvent* e) override {
        // The same source test is repeated here because a drop can arrive without the drag having
        // been accepted.
        if (e->source() != partner) return;
        const QModelIndex at = indexAt(e->position().toPoint());
        // The lists are rebuilt from the sides: the view itself moves nothing.
        e->setDropAction(Qt::CopyAction);
        e->accept();
        // A drop on empty space or below the last item gives -1.
        const int row = at.isValid() ? at.row() : -1;
        // Both lists are rebuilt once the drag that started in the other one has ended.
        QTimer::singleShot(0, this, [this, row] {
            if (Dropped) Dropped(row);
        });
    }
};

// Builds a text-only tool button with its object name and tooltip. It has no parent until a layout
// takes it.
QToolButton* Tool(const QString& name, const QString& text, const QString& hint) {
    auto* b = new QToolButton;
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

// Uses a picture save dialog as a folder picker. Save mode accepts a name that does not exist, and
// DontConfirmOverwrite avoids a question when the name does exist. A cancel returns an empty
// string.
QString SaveDialogAsFolderPicker(QWidget* parent, const QString& title, const QString& folder,
                                 const QString& name) {
    QFileDialog dialog(parent, title, folder, PipeFilterToQt(ReadablePictureFilter()));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // The proposed name is preselected in the dialog. OpenFolder passes "Images".
    dialog.selectFile(name);
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList chosen = dialog.selectedFiles();
    // Accepted without a name: the current folder is taken.
    return chosen.isEmpty() ? QDir::currentPath() + QStringLiteral("/") : chosen.first();
}

} // namespace

TFormDirImg::TFormDirImg(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FormDirImg"));
    setWindowTitle(QStringLiteral("Kelvado - Version 0.1"));

    // Both sides are built first. Their group boxes go into the halves layout, and their buttons
    // are read by RefreshMiddle.
    BuildSide(L, true);
    BuildSide(R, false);

    ToolButtonSwap = Tool(QStringLiteral("ToolButtonSwap"), QStringLiteral("<>"),
                          QString::fromUtf8("Echanger les listes Gauche et Droite"));
    ToolButtonOk = Tool(QStringLiteral("ToolButtonOk"), QStringLiteral("Ok"),
                        QString::fromUtf8("Les paires cochées dans la liste d'images"));
    ToolButtonPrevM = Tool(QStringLiteral("ToolButtonPrevM"), QString::fromUtf8("◀"),
                           QString::fromUtf8("Précédent (les deux listes)"));
    ToolButtonNextM = Tool(QStringLiteral("ToolButtonNextM"), QString::fromUtf8("▶"),
                           QString::fromUtf8("Suivant (les deux listes)"));
    ToolButtonUpM = Tool(QStringLiteral("ToolButtonUpM"), QString::fromUtf8("▲"),
                         QString::fromUtf8("Monter (les deux listes)"));
    ToolButtonDownM = Tool(QStringLiteral("ToolButtonDownM"), QString::fromUtf8("▼"),
                           QString::fromUtf8("Descendre (les deux listes)"));
    ToolButtonDelM = Tool(QStringLiteral("ToolButtonDelM"), QStringLiteral("Del"),
                          QString::fromUtf8("Bouton gauche : griser ; autre bouton : supprimer"));
    ToolButtonInfo = Tool(QStringLiteral("ToolButtonInfo"), QStringLiteral("Info"),
                          QString::fromUtf8("Taille des images"));
    ToolButtonInfo->setCheckable(true);

    // PanelInfo holds the two sides' size labels. They are placed by hand in resizeEvent, not by a
    // layout, and the panel stays hidden until Info is checked.
    PanelInfo = new QFrame;
    PanelInfo->setObjectName(QStringLiteral("PanelInfo"));
    PanelInfo->setFrameShape(QFrame::StyledPanel);
    // The 24-pixel height fits the labels, which resizeEvent moves to y = 4.
    PanelInfo->setFixedHeight(24);
    L.LabelInfo = new QLabel(PanelInfo);
    L.LabelInfo->setObjectName(QStringLiteral("LabelInfoL"));
    R.LabelInfo = new QLabel(PanelInfo);
    R.LabelInfo->setObjectName(QStringLiteral("LabelInfoR"));
    PanelInfo->setVisible(false);

    auto* middle = new QHBoxLayout;
    middle->addStretch();
    for (QToolButton* b : {ToolButtonSwap, ToolButtonOk, ToolButtonPrevM, ToolButtonNextM,
                           ToolButtonUpM, ToolButtonDownM, ToolButtonDelM, ToolButtonInfo})
        middle->addWidget(b);
    middle->addStretch();
    auto* halves = new QHBoxLayout;
    halves->addWidget(L.GroupBox, 1);
    halves->addWidget(R.GroupBox, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(middle);
    layout->addWidget(PanelInfo);
    layout->addLayout(halves, 1);
    resize(1000, 640);

    // The default picker, confirmation and message all use real dialogs, each parented to this
    // window.
    PickFile = [this](const QString& title, const QString& folder, const QString& name) {
        return SaveDialogAsFolderPicker(this, title, folder, name);
    };
    Confirm = [this](const QString& text, const QString& caption) {
        return QMessageBox::question(this, caption, text, QMessageBox::Yes | QMessageBox::No) ==
               QMessageBox::Yes;
    };
    Inform = [this](const QString& text, const QString& caption) {
        QMessageBox::information(this, caption, text);
    };

    // The middle bar runs the left action, then the right one.
    auto both = [this](QToolButton* b, void (TFormDirImg::*action)(tside&)) {
        // The action is a pointer to a member function. Each click runs it on L and then on R, and
        // each run ends in RefreshSide, so the middle bar is updated again after the right side.
        connect(b, &QToolButton::clicked, this, [this, action] {
            (this->*action)(L);
            (this->*action)(R);
        });
    };
    both(ToolButtonPrevM, &TFormDirImg::Previous);
    both(ToolButtonNextM, &TFormDirImg::Next);
    both(ToolButtonUpM, &TFormDirImg::MoveUp);
    both(ToolButtonDownM, &TFormDirImg::MoveDown);
    // The Del buttons go through eventFilter rather than clicked, because the command depends on
    // which mouse button was pressed.
    ToolButtonDelM->installEventFilter(this);
    connect(ToolButtonSwap, &QToolButton::clicked, this, &TFormDirImg::ToolButtonSwapClick);
    connect(ToolButtonOk, &QToolButton::clicked, this, &TFormDirImg::ToolButtonOkClick);
    // Info drives the panel's visibility directly: checked shows it, unchecked hides it.
    connect(ToolButtonInfo, &QToolButton::toggled, PanelInfo, &QWidget::setVisible);

    // The sides are refreshed last because RefreshSide ends in RefreshMiddle, which reads every
    // middle button and every side button. All of them must exist by then.
    RefreshSide(L);
    RefreshSide(R);
}

void TFormDirImg::BuildSide(tside& s, bool left) {
    const QString x = left ? QStringLiteral("L") : QStringLiteral("R");
    s.GroupBox = new QGroupBox(left ? QStringLiteral("Left") : QStringLiteral("Right:"));
    s.GroupBox->setObjectName(QStringLiteral("GroupBox") + x);
    auto* box = new tsortbox;
    box->setObjectName(QStringLiteral("CheckListBox") + x);
    box->setDragEnabled(true);
    box->setAcceptDrops(true);
    box->setDragDropMode(QAbstractItemView::DragDrop);
    box->setSelectionMode(QAbstractItemView::SingleSelection);
    // These lambdas capture s by reference. s is L or R, a member of this form, so it lives as
    // long as the form does.
    box->Select = [this, &s](int row) { SelectRow(s, row); };
    // A drop on this side moves an entry from the other side into this one. Other(s) picks the
    // source side.
    box->Dropped = [this, &s](int row) { DropAcross(Other(s), s, row); };
    s.CheckListBox = box;
    // itemChanged fires when a check box is toggled, and the new state is written into the entry
    // at the same row. The range test skips rows that the data does not hold. RefillBox blocks
    // signals, so the check states it sets never come back here.
    connect(box, &QListWidget::itemChanged, this, [this, &s](QListWidgetItem* it) {
        const int row = s.CheckListBox->row(it);
        if (row >= 0 && row < s.Data.Count())
            s.Data.Entries[row].checked = it->checkState() == Qt::Checked;
    });
    auto* picture = new tpicturebox;
    picture->setObjectName(QStringLiteral("Image") + x);
    picture->setMinimumSize(160, 120);
    s.Image = picture;
    s.StatusBar = new QStatusBar;
    s.StatusBar->setObjectName(QStringLiteral("StatusBar") + x);
    s.StatusBar->setSizeGripEnabled(false);
    s.StatusFolder = new QLabel;
    s.StatusPosition = new QLabel;
    s.StatusBar->addWidget(s.StatusFolder);
    s.StatusBar->addWidget(s.StatusPosition);

    const QString side = left ? QStringLiteral("Gauche") : QStringLiteral("Droite");
    s.ToolButtonOpen = Tool(QStringLiteral("ToolButtonOpen") + x, QStringLiteral("Ouvrir"),
                            QString::fromUtf8("Choisir le répertoire ") + side);
    s.ToolButtonP = Tool(QStringLiteral("ToolButtonP") + x, QString::fromUtf8("◀"),
                         QString::fromUtf8("Précédent"));
    s.ToolButtonN =
        Tool(QStringLiteral("ToolButtonN") + x, QString::fromUtf8("▶"), QStringLiteral("Suivant"));
    s.ToolButtonUp =
        Tool(QStringLiteral("ToolButtonUp") + x, QString::fromUtf8("▲"), QStringLiteral("Monter"));
    s.ToolButtonDown = Tool(QStringLiteral("ToolButtonDown") + x, QString::fromUtf8("▼"),
                            QStringLiteral("Descendre"));
    s.ToolButtonAdd =
        Tool(QStringLiteral("ToolButtonAdd") + x, QStringLiteral("+"), QStringLiteral("Dupliquer"));
    s.ToolButtonDel = Tool(QStringLiteral("ToolButtonDel") + x, QStringLiteral("Del"),
                           QString::fromUtf8("Bouton gauche : griser ; autre bouton : supprimer"));
    // The side's Del goes through eventFilter, like the middle Del does.
    s.ToolButtonDel->installEventFilter(this);

    auto* tools = new QHBoxLayout;
    for (QToolButton* b : {s.ToolButtonOpen, s.ToolButtonP, s.ToolButtonN, s.ToolButtonUp,
                           s.ToolButtonDown, s.ToolButtonAdd, s.ToolButtonDel})
        tools->addWidget(b);
    tools->addStretch();
    auto* content = new QHBoxLayout;
    // The list and the picture share the width 2 to 3.
    content->addWidget(box, 2);
    content->addWidget(picture, 3);
    auto* v = new QVBoxLayout(s.GroupBox);
    v->addLayout(tools);
    v->addLayout(content, 1);
    v->addWidget(s.StatusBar);

    connect(s.ToolButtonOpen, &QToolButton::clicked, this, [this, &s] { OpenFolder(s); });
    connect(s.ToolButtonP, &QToolButton::clicked, this, [this, &s] { Previous(s); });
    connect(s.ToolButtonN, &QToolButton::clicked, this, [this, &s] { Next(s); });
    connect(s.ToolButtonUp, &QToolButton::clicked, this, [this, &s] { MoveUp(s); });
    connect(s.ToolButtonDown, &QToolButton::clicked, this, [this, &s] { MoveDown(s); });
    connect(s.ToolButtonAdd, &QToolButton::clicked, this, [this, &s] { Add(s); });
}

bool TFormDirImg::eventFilter(QObject* watched, QEvent* event) {
    // Only mouse presses are handled here. Every other event takes the default path.
    if (event->type() != QEvent::MouseButtonPress) return QWidget::eventFilter(watched, event);
    auto* button = qobject_cast<QToolButton*>(watched);
    // A disabled button's press also falls through, so a greyed Del does nothing.
    if (!button || !button->isEnabled()) return QWidget::eventFilter(watched, event);
    const bool leftButton = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    if (watched == L.ToolButtonDel)
        DelPressed(L, leftButton);
    else if (watched == R.ToolButtonDel)
        DelPressed(R, leftButton);
    else if (watched == ToolButtonDelM) {
        // The middle Del acts on the left side, then on the right side, with the same mouse
        // button.
        DelPressed(L, leftButton);
        DelPressed(R, leftButton);
    } else {
        return QWidget::eventFilter(watched, event);
    }
    // Returning true consumes the press. The button then neither looks pressed nor emits clicked.
    return true;
}

// ---------------------------------------------------------------- commands

void TFormDirImg::OpenFolder(tside& s) {
    // The side is told apart by its address.
    const bool left = &s == &L;
    const QString title = FreeText(left ? "SorterLeftFolder" : "SorterRightFolder");
    const QString chosen = PickFile(title, s.Data.Folder, QStringLiteral("Images"));
    if (chosen.isEmpty()) return;
    const QFileInfo info(chosen);
    // A trailing slash means a bare folder, which the picker returns when no name was given.
    // Otherwise the chosen file's folder is used: "/photos/a/Images" gives "/photos/a", and the
    // name "Images" is passed to Fill.
    const QString folder = chosen.endsWith(QLatin1Char('/')) ? chosen : info.absolutePath();
    s.Data.Fill(folder, PictureFilesIn(folder), info.fileName(), QDir::currentPath());
    // Order matters: the list is rebuilt, then the picture is loaded, then RefreshSide shows the
    // size of the loaded s.Picture.
    RefillBox(s);
    ShowPicture(s);
    RefreshSide(s);
}

void TFormDirImg::Previous(tside& s) {
    // Only the selection moves, so the list is not rebuilt. The picture and status follow the new
    // entry.
    s.Data.Previous();
    ShowPicture(s);
    RefreshSide(s);
}

void TFormDirImg::Next(tside& s) {
    s.Data.Next();
    ShowPicture(s);
    RefreshSide(s);
}

void TFormDirImg::MoveUp(tside& s) {
    // The list is rebuilt because the order changed. The picture is not reloaded.
    s.Data.MoveUp();
    RefillBox(s);
    RefreshSide(s);
}

void TFormDirImg::MoveDown(tside& s) {
    s.Data.MoveDown();
    RefillBox(s);
    RefreshSide(s);
}

void TFormDirImg::Add(tside& s) {
    // The list is rebuilt because an entry was duplicated. The picture is not reloaded.
    s.Data.Duplicate();
    RefillBox(s);
    RefreshSide(s);
}

void TFormDirImg::DelPressed(tside& s, bool leftButton) {
    // With no selected entry, either mouse button does nothing.
    if (!s.Data.HasSelection()) return;
    if (leftButton) {
        // The left button toggles the greyed state without asking. The list is rebuilt to show the
        // colour, and the picture is kept.
        s.Data.ToggleEnabled();
        RefillBox(s);
        RefreshSide(s);
        return;
    }
    // The question names the selected row number. Answering No leaves the data unchanged.
    if (!Confirm(FreeText("SorterLine").arg(s.Data.Selected), FreeText("SorterDelete"))) return;
    s.Data.DeleteSelected();
    RefillBox(s);
    // The picture is reloaded for whatever Current() gives once the deletion is done.
    ShowPicture(s);
    RefreshSide(s);
}

void TFormDirImg::SelectRow(tside& s, int row) {
    s.Data.SelectAt(row);
    ShowPicture(s);
    RefreshSide(s);
}

void TFormDirImg::ToolButtonSwapClick() {
    // Both sides' data change, so both are rebuilt, reloaded and refreshed.
    SwapSides(L.Data, R.Data);
    for (tside* s : {&L, &R}) {
        RefillBox(*s);
        ShowPicture(*s);
        RefreshSide(*s);
    }
}

void TFormDirImg::ToolButtonOkClick() {
    const tsortpairs pairs = CheckedPairs(L.Data, R.Data);
    // The pairs are tested only through the left list. When it is empty the user gets a message
    // and nothing is sent.
    if (pairs.left.isEmpty()) {
        Inform(FreeText("SorterNoPairs"), windowTitle());
        return;
    }
    // With no OnPairs handler set, the pairs are simply dropped.
    if (OnPairs) OnPairs(pairs.left, pairs.right);
}

void TFormDirImg::DropAcross(tside& from, tside& to, int row) {
    // When MoveAcross reports no change, neither side is redrawn. Otherwise both are, since both
    // lists changed.
    if (!MoveAcross(from.Data, to.Data, row)) return;
    for (tside* s : {&L, &R}) {
        RefillBox(*s);
        ShowPicture(*s);
        RefreshSide(*s);
    }
}

// ---------------------------------------------------------------- display

void TFormDirImg::ShowPicture(tside& s) {
    // Image always holds the tpicturebox made in BuildSide.
    auto* box = static_cast<tpicturebox*>(s.Image);
    // Both are cleared first, so a failed load leaves an empty picture and nothing to drag.
    s.Picture = QImage();
    box->file.clear();
    if (const tsortentry* e = s.Data.Current()) {
        tuserreport& report = UserReport();
        // The busy state of the report lasts for the load, until busy goes out of scope.
        tbusyguard busy(report);
        QString info;
        // The drag path is set only when the load succeeded.
        if (LoadPictureFile(s.Picture, e->FullPath(), info, JpegDefaults, nullptr, &report))
            box->file = e->FullPath();
    }
    // What is painted is at most the screen's size: large photographs stay light.
    box->shown = s.Picture.width() > 1600 || s.Picture.height() > 1600
                     ? s.Picture.scaled(1600, 1600, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                     : s.Picture;
    // Example: a 4000x3000 photo is shown as 1600x1200, while s.Picture keeps 4000x3000 for the
    // size label. An image of exactly 1600x1600 is not scaled.
    box->update();
}

void TFormDirImg::RefillBox(tside& s) {
    QListWidget* box = s.CheckListBox;
    // Signals are blocked while items are rebuilt, so setting check states does not trigger the
    // write-back from itemChanged.
    const QSignalBlocker quiet(box);
    box->clear();
    for (const tsortentry& e : s.Data.Entries) {
        auto* it = new QListWidgetItem(e.name, box);
        // The user-checkable flag is what gives each row its check box.
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(e.checked ? Qt::Checked : Qt::Unchecked);
        // A disabled entry is greyed but can still be selected and moved.
        if (!e.enabled) it->setForeground(box->palette().color(QPalette::Disabled, QPalette::Text));
    }
}

void TFormDirImg::RefreshSide(tside& s) {
    const tsortside& d = s.Data;
    // The list is rebuilt here only when its count differs from the data. Reorders that keep the
    // count are rebuilt by their callers through RefillBox.
    if (s.CheckListBox->count() != d.Count()) RefillBox(s);
    {
        const QSignalBlocker quiet(s.CheckListBox);
        // The current row follows Data.Selected. With no selection it is set to -1, and
        // clearSelection removes any highlight left over.
        s.CheckListBox->setCurrentRow(d.HasSelection() ? d.Selected : -1);
        if (!d.HasSelection()) s.CheckListBox->clearSelection();
    }
    // Each button's enabled state comes from the matching test on the side's data.
    s.ToolButtonUp->setEnabled(d.CanUp());
    s.ToolButtonDown->setEnabled(d.CanDown());
    s.ToolButtonDel->setEnabled(d.CanEdit());
    s.ToolButtonAdd->setEnabled(d.CanEdit());
    s.ToolButtonP->setEnabled(d.CanPrevious());
    s.ToolButtonN->setEnabled(d.CanNext());
    s.StatusFolder->setText(d.StatusFolder());
    s.StatusPosition->setText(d.StatusPosition());
    // The size comes from the full-size s.Picture, which is zero by zero when nothing loaded.
    s.LabelInfo->setText(PictureSizeText(s.Picture.width(), s.Picture.height()));
    RefreshMiddle();
}

void TFormDirImg::RefreshMiddle() {
    auto pair = [](QToolButton* middle, QToolButton* left, QToolButton* right) {
        // A middle button is enabled only when the matching buttons on both sides are enabled.
        // This keeps a both-sides command from running where one side cannot follow.
        middle->setEnabled(left->isEnabled() && right->isEnabled());
    };
    pair(ToolButtonPrevM, L.ToolButtonP, R.ToolButtonP);
    pair(ToolButtonNextM, L.ToolButtonN, R.ToolButtonN);
    pair(ToolButtonUpM, L.ToolButtonUp, R.ToolButtonUp);
    pair(ToolButtonDownM, L.ToolButtonDown, R.ToolButtonDown);
    pair(ToolButtonDelM, L.ToolButtonDel, R.ToolButtonDel);
}

void TFormDirImg::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int half = width() / 2;
    // Each folder label gets half the width less 100, never below 0. A 1000-pixel window gives
    // 400.
    for (tside* s : {&L, &R}) s->StatusFolder->setFixedWidth(std::max(0, half - 100));
    L.LabelInfo->move(10, 4);
    // Each info label sits 10 pixels inside its own half. At a width of 1000, they go to x = 10
    // and x = 510.
    R.LabelInfo->move(half + 10, 4);
}
