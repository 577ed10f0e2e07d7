// The list window: its controls, its commands and drag and drop.
#include "lists/tformlist.h"

#include "core/freetexts.h"
#include "core/paths.h"
#include "core/settings.h"
#include "core/stereokinds.h"
#include "input/pictureload.h"
#include "lists/tformdiaporama.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <functional>

namespace {

// Keeps only local file URLs and drops the others. The result is empty when there are none.
QStringList LocalFiles(const QMimeData* mime) {
    QStringList files;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile()) files << url.toLocalFile();
    return files;
}

// One column: multi-selection, drags to and from the other column and
// files from the desktop.
class tlistbox : public QListWidget {
public:
    // Says whether a drag source is one of the window's own boxes.
    std::function<bool(const QObject* source)> AcceptsSource;
    std::function<void(QObject* source, int row)> DroppedFromBox;
    // Receives the dropped file paths and the drop point in the window's coordinates.
    std::function<void(const QStringList& files, QPoint windowPos)> DroppedFiles;
    // Called on a press or on focus, before the base handling, so the window knows which box the
    // user last touched.
    std::function<void()> Pressed;

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (Pressed) Pressed();
        QListWidget::mousePressEvent(event);
    }
    void focusInEvent(QFocusEvent* event) override {
        if (Pressed) Pressed();
        QListWidget::focusInEvent(event);
    }
    bool Acceptable(const QDropEvent* event) const {
        // Any drag carrying URLs is accepted, such as files from the desktop. Any other drag needs
        // AcceptsSource to approve its source.
        if (event->mimeData()->hasUrls()) return true;
        return AcceptsSource && AcceptsSource(event->source());
    }
    void dragEnterEvent(QDragEnterEvent* event) override {
        if (Acceptable(event))
            event->acceptProposedAction();
        else
            event->ignore();
    }
    void dragMoveEvent(QDragMoveEvent* event) override {
        if (Acceptable(event))
            event->acceptProposedAction();
        else
            event->ignore();
    }
    void dropEvent(QDropEvent* event) override {
        const QPoint pos = event->position().toPoint();
        // URLs that do not come from one of the boxes are files. The point is mapped to window
        // coordinates so that the window's x decides where they go.
        if (event->mimeData()->hasUrls() && !AcceptsSource(event->source())) {
            if (DroppedFiles) DroppedFiles(LocalFiles(event->mimeData()), mapTo(window(), pos));
        } else if (Acceptable(event)) {
            const QModelIndex at = indexAt(pos);
            // A drop on empty space or below the last item gives -1.
            const int row = at.isValid() ? at.row() : -1;
            // The boxes are rebuilt once the drag that started in one of them has ended.
            QObject* source = event->source();
            // The source is captured as a pointer. DropFromBox checks again that it is one of the
            // two boxes.
            QTimer::singleShot(0, this, [this, source, row] {
                if (DroppedFromBox) DroppedFromBox(source, row);
            });
        }
        // The list itself is rebuilt from the lists: the view moves nothing.
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }
};

// Builds a push button from UTF-8 caption and name. The tooltip is set only when a hint is given.
QPushButton* Button(const char* name, const char* caption, const char* hint = nullptr) {
    auto* b = new QPushButton(QString::fromUtf8(caption));
    b->setObjectName(QString::fromUtf8(name));
    if (hint) b->setToolTip(QString::fromUtf8(hint));
    return b;
}

} // namespace

TFormList::TFormList(TFormDiaporama& diaporama, QWidget* parent)
    : QWidget(parent, Qt::Window), diaporama_(diaporama), list_(diaporama.Diaporama) {
    setObjectName(QStringLiteral("FormList"));
    // The window also accepts drops, so files dropped outside the boxes reach dropEvent.
    setAcceptDrops(true);

    SpeedButtonLeft = Button("SpeedButtonLeft", "Vues Gauches");
    SpeedButtonRight = Button("SpeedButtonRight", "Vues Droites");
    SpeedButtonStereo = Button("SpeedButtonStereo", "Stéréos");
    SpeedButtonParam = Button("SpeedButtonParam", "Paramètres");
    SpeedButtonSplit = Button("SpeedButtonSplit", ">> Split >>",
                              "Déplace un Fichier sur 2 dans la Liste de Droite");
    SpeedButtonNew = Button("SpeedButtonNew", "Effacer Tout...");
    SpeedButtonRun = Button("SpeedButtonRun", "Lancer Diaporama...");
    SpeedButtonStop = Button("SpeedButtonStop", "Stop");
    SpeedButtonOptions = Button("SpeedButtonOptions", "Options de Diaporama");

    auto makeBox = [this](const char* name) {
        auto* box = new tlistbox;
        box->setObjectName(QString::fromUtf8(name));
        box->setSelectionMode(QAbstractItemView::ExtendedSelection);
        box->setDragEnabled(true);
        box->setAcceptDrops(true);
        box->setDragDropMode(QAbstractItemView::DragDrop);
        box->setDefaultDropAction(Qt::CopyAction);
        box->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        box->setUniformItemSizes(true);
        // A custom context menu makes the box emit customContextMenuRequested, which opens the
        // selection popup.
        box->setContextMenuPolicy(Qt::CustomContextMenu);
        // The lambda reads ListBoxL and ListBoxR when it is called, after both boxes exist, not
        // when it is made.
        box->AcceptsSource = [this](const QObject* s) { return s == ListBoxL || s == ListBoxR; };
        box->DroppedFromBox = [this, box](QObject* source, int row) {
            DropFromBox(static_cast<QListWidget*>(source), box, row);
        };
        box->DroppedFiles = [this](const QStringList& files, QPoint at) {
            // Only the x coordinate goes on, so the height of the drop point has no effect.
            DropFiles(files, at.x());
        };
        box->Pressed = [this, box] { focused_ = box; };
        return box;
    };
    ListBoxL = makeBox("ListBoxL");
    ListBoxR = makeBox("ListBoxR");

    PopupMenuSelection = new QMenu(this);
    PopupMenuSelection->setObjectName(QStringLiteral("PopupMenuSelection"));
    // Each action is added to the window as well as to the popup. With WindowShortcut, its key
    // works anywhere in the window even when the popup is closed.
    auto item = [this](const char* name, const char* caption, QKeySequence key,
                       void (TFormList::*handler)()) {
        auto* a = new QAction(QString::fromUtf8(caption), this);
        a->setObjectName(QString::fromUtf8(name));
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        PopupMenuSelection->addAction(a);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    DupliquerSelection1 =
        item("DupliquerSelection1", "Dupliquer la Sélection", QKeySequence(Qt::CTRL | Qt::Key_D),
             &TFormList::DupliquerSelection1Click);
    EchangerSelection =
        item("EchangerSelection", "Echanger les Vues de la Sélection",
             QKeySequence(Qt::CTRL | Qt::Key_S), &TFormList::EchangerSelectionClick);
    SupprimerSelection = item("SupprimerSelection", "Supprimer la Sélection",
                              QKeySequence(Qt::Key_Delete), &TFormList::SupprimerSelectionClick);
    ToutSelectionner = item("ToutSelectionner", "Tout Sélectionner",
                            QKeySequence(Qt::CTRL | Qt::Key_A), &TFormList::ToutSelectionnerClick);
    InverserSelection =
        item("InverserSelection", "Inverser la Sélection", QKeySequence(Qt::CTRL | Qt::Key_I),
             &TFormList::InverserSelectionClick);
    for (QListWidget* box : {ListBoxL, ListBoxR}) {
        // focused_ is set before the popup opens, so its commands act on the box that was
        // right-clicked.
        connect(box, &QListWidget::customContextMenuRequested, this, [this, box](QPoint at) {
            focused_ = box;
            PopupMenuSelection->popup(box->viewport()->mapToGlobal(at));
        });
        connect(box, &QListWidget::itemDoubleClicked, this,
                [this, box](QListWidgetItem* it) { diaporama_.GoToEntry(box->row(it)); });
    }
    // The popup's commands act on the box that last had the focus, and on
    // nothing once the focus went to another control.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // Focus going to the popup, or to nothing, keeps focused_. Focus going to another window
        // also keeps it, since only this window's own controls clear it.
        if (!now || now == PopupMenuSelection) return;
        if (now == ListBoxL || now == ListBoxR)
            focused_ = static_cast<QListWidget*>(now);
        else if (now->window() == this)
            focused_ = nullptr;
    });

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b :
         {SpeedButtonLeft, SpeedButtonRight, SpeedButtonStereo, SpeedButtonParam, SpeedButtonSplit})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* run = new QHBoxLayout;
    for (QPushButton* b : {SpeedButtonNew, SpeedButtonOptions, SpeedButtonRun, SpeedButtonStop})
        run->addWidget(b);
    run->addStretch();
    auto* columns = new QHBoxLayout;
    auto column = [columns](const char* title, QListWidget* box) {
        auto* v = new QVBoxLayout;
        v->addWidget(new QLabel(QString::fromUtf8(title)));
        v->addWidget(box);
        columns->addLayout(v);
    };
    column("Stéréos ou Vues Gauches", ListBoxL);
    column("Vues Droites d'un couple", ListBoxR);

    StatusBar1 = new QStatusBar;
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    LabelCounts = new QLabel;
    LabelCounts->setObjectName(QStringLiteral("LabelCounts"));
    // The counts are rebuilt in each language from the run-time texts.
    LabelCounts->setProperty("lngRuntime", true);
    LabelProgress = new QLabel;
    LabelProgress->setObjectName(QStringLiteral("LabelProgress"));
    ProgressBatch = new QProgressBar;
    ProgressBatch->setObjectName(QStringLiteral("ProgressBatch"));
    ProgressBatch->setMaximumWidth(160);
    // Hidden until ShowProgress reports a first entry.
    ProgressBatch->setVisible(false);
    StatusBar1->addWidget(LabelCounts);
    StatusBar1->addWidget(LabelProgress, 1);
    StatusBar1->addPermanentWidget(ProgressBatch);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addLayout(columns, 1);
    layout->addLayout(run);
    layout->addWidget(StatusBar1);
    resize(800, 460);

    AskFiles = [this](const QString& title, const QString& folder, const QString& filter,
                      bool multi) {
        if (multi)
            return QFileDialog::getOpenFileNames(this, title, folder, PipeFilterToQt(filter));
        const QString one =
            QFileDialog::getOpenFileName(this, title, folder, PipeFilterToQt(filter));
        return one.isEmpty() ? QStringList() : QStringList{one};
    };
    // The offered names follow kListKinds in order. The result is a position in kListKinds, not a
    // kind, and -1 on cancel. A current value out of range preselects the first name.
    AskStereoKind = [this](int current) {
        QStringList names;
        for (int kind : kListKinds) names << StereoKindNames[kind];
        bool ok = false;
        const QString chosen = QInputDialog::getItem(
            this, FreeText("ListKindQuestion"), FreeText("ListKindQuestion"), names,
            current >= 0 && current < names.size() ? current : 0, false, &ok);
        return ok ? static_cast<int>(names.indexOf(chosen)) : -1;
    };

    connect(SpeedButtonLeft, &QPushButton::clicked, this, &TFormList::SpeedButtonLeftClick);
    connect(SpeedButtonRight, &QPushButton::clicked, this, &TFormList::SpeedButtonRightClick);
    connect(SpeedButtonStereo, &QPushButton::clicked, this, &TFormList::SpeedButtonStereoClick);
    connect(SpeedButtonParam, &QPushButton::clicked, this, &TFormList::SpeedButtonParamClick);
    connect(SpeedButtonSplit, &QPushButton::clicked, this, &TFormList::SpeedButtonSplitClick);
    connect(SpeedButtonNew, &QPushButton::clicked, this, &TFormList::SpeedButtonNewClick);
    connect(SpeedButtonRun, &QPushButton::clicked, this, &TFormList::SpeedButtonRunClick);
    connect(SpeedButtonStop, &QPushButton::clicked, this, &TFormList::SpeedButtonStopClick);
    connect(SpeedButtonOptions, &QPushButton::clicked, this, &TFormList::SpeedButtonOptionsClick);

    // The slideshow reports its progress and its list changes through these callbacks, so this
    // window stays up to date.
    diaporama_.OnProgress = [this](int done, int total, const QString& file) {
        ShowProgress(done, total, file);
    };
    diaporama_.OnListChanged = [this] { RefreshLists(); };
    RefreshLists();
}

// ---------------------------------------------------------------- filling

void TFormList::Append(tcolumn c, const QString& title, QString& folder, const QString& filter) {
    // Multi-selection dialog. On cancel nothing changes; otherwise the remembered folder, passed
    // by reference, becomes the first file's folder.
    const QStringList files = AskFiles(title, folder, filter, true);
    if (files.isEmpty()) return;
    folder = FileFolder(files.first());
    list_.Append(c, files);
}

void TFormList::SpeedButtonLeftClick() {
    Append(tcolumn::Left, OpenDialogTitle(KindLeft), Settings.OpenDirL, ReadablePictureFilter());
    // The kind is set to 1 even when the dialog was cancelled.
    list_.ListKind = 1;
    Edited();
}

void TFormList::SpeedButtonRightClick() {
    Append(tcolumn::Right, OpenDialogTitle(KindRight), Settings.OpenDirR, ReadablePictureFilter());
    list_.ListKind = 1;
    Edited();
}

void TFormList::SpeedButtonParamClick() {
    Append(tcolumn::Left, OpenDialogTitle(KindParams), Settings.OpenDirPrm,
           QString::fromUtf8(ParamFileFilter));
    // The kind is set to 10 even when the dialog was cancelled.
    list_.ListKind = 10;
    Edited();
}

void TFormList::SpeedButtonStereoClick() {
    const int chosen = AskStereoKind(Settings.DragDropFileType);
    // A cancelled choice keeps the remembered one, and it is used all the same.
    if (chosen >= 0) Settings.DragDropFileType = chosen;
    const int position = Settings.DragDropFileType;
    // A remembered position outside kListKinds does nothing.
    if (position < 0 || position >= static_cast<int>(kListKinds.size())) return;
    const int kind = kListKinds[position];
    list_.ListKind = kind;
    QString* folder = nullptr;
    // Kinds 1 and 10 hand over to their own buttons, which set the kind and call Edited
    // themselves. Each other kind picks its remembered folder, and any unlisted kind uses
    // OpenDirBi.
    switch (kind) {
    case 1:
        SpeedButtonLeftClick();
        return;
    case 10:
        SpeedButtonParamClick();
        return;
    case 0:
        folder = &Settings.OpenDirImg;
        break;
    case 2:
        folder = &Settings.OpenDirSX;
        break;
    case 3:
        folder = &Settings.OpenDirSP;
        break;
    case 4:
        folder = &Settings.OpenDirAna;
        break;
    case 5:
        folder = &Settings.OpenDirSV;
        break;
    default:
        folder = &Settings.OpenDirBi;
        break;
    }
    Append(tcolumn::Left, OpenDialogTitle(kind), *folder, ReadablePictureFilter());
    Edited();
}

void TFormList::SpeedButtonSplitClick() {
    // The list is reset and redrawn only when Split reports a change.
    if (list_.Split()) Edited();
}

void TFormList::SpeedButtonNewClick() {
    list_.ClearLists();
    Edited();
}

void TFormList::SpeedButtonRunClick() {
    // A list that is not Ready goes through the options dialog first. Ready is tested again
    // afterwards, so the slideshow starts only if the options made it ready.
    if (!list_.Ready) diaporama_.ExecOptions();
    if (list_.Ready) diaporama_.StartSlideshow();
}

void TFormList::SpeedButtonStopClick() {
    diaporama_.StopSequence();
}

void TFormList::SpeedButtonOptionsClick() {
    diaporama_.ExecOptions();
    // The options may change the list, so the columns are redrawn.
    RefreshLists();
}

// ---------------------------------------------------------------- selection

QListWidget* TFormList::FocusedBox() const {
    // Null when no box has the focus, so every selection command tests it.
    return focused_;
}

QList<int> TFormList::SelectedRows(QListWidget* box) const {
    QList<int> rows;
    if (!box) return rows;
    for (const QModelIndex& i : box->selectionModel()->selectedRows()) rows << i.row();
    // Rows come in selection order and are sorted ascending: selecting row 5 and then row 2 gives
    // {2, 5}.
    std::sort(rows.begin(), rows.end());
    return rows;
}

tcolumn TFormList::ColumnOf(const QListWidget* box) const {
    // Any box that is not the right one, null included, counts as the left column.
    return box == ListBoxR ? tcolumn::Right : tcolumn::Left;
}

void TFormList::DupliquerSelection1Click() {
    QListWidget* box = FocusedBox();
    if (box && list_.Duplicate(ColumnOf(box), SelectedRows(box))) Edited();
}

void TFormList::EchangerSelectionClick() {
    if (!FocusedBox()) return;
    // A focused box is required, but the exchange uses the selections of both columns.
    if (list_.Exchange(SelectedRows(ListBoxL), SelectedRows(ListBoxR))) Edited();
}

void TFormList::SupprimerSelectionClick() {
    QListWidget* box = FocusedBox();
    if (box && list_.Delete(ColumnOf(box), SelectedRows(box))) Edited();
}

void TFormList::ToutSelectionnerClick() {
    if (QListWidget* box = FocusedBox()) box->selectAll();
}

void TFormList::InverserSelectionClick() {
    QListWidget* box = FocusedBox();
    if (!box) return;
    // Each row's selection is flipped one at a time, so selected rows become unselected and the
    // others become selected.
    for (int i = 0; i < box->count(); ++i) box->item(i)->setSelected(!box->item(i)->isSelected());
}

void TFormList::DropFromBox(QListWidget* source, QListWidget* target, int row) {
    if (source != ListBoxL && source != ListBoxR) return;
    const QList<int> rows = SelectedRows(source);
    // A drop on its own box is handled as a move within the column, and a drop on the other box as
    // a move across columns.
    const bool changed = source == target ? list_.DropOnSame(ColumnOf(source), rows, row)
                                          : list_.DropOnOther(ColumnOf(source), rows, row);
    if (changed) Edited();
}

void TFormList::dragEnterEvent(QDragEnterEvent* event) {
    // Only drags carrying URLs are accepted on the window itself.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TFormList::dropEvent(QDropEvent* event) {
    const QStringList files = LocalFiles(event->mimeData());
    // Without local files the drop is not accepted.
    if (files.isEmpty()) return;
    DropFiles(files, event->position().toPoint().x());
    event->acceptProposedAction();
}

void TFormList::DropFiles(const QStringList& files, int x) {
    // The list gets the x position and the window width. Only RefreshLists follows, so the walk
    // indexes are not reset as Edited would do.
    list_.DropFiles(files, x, width());
    RefreshLists();
}

// ---------------------------------------------------------------- display

void TFormList::Edited() {
    // Every edit starts the walk again at the first entry.
    list_.IndexL = 0;
    list_.IndexR = 0;
    RefreshLists();
}

void TFormList::RefreshLists() {
    // A box whose texts already match is left alone, which keeps its selection and scroll
    // position.
    auto fill = [](QListWidget* box, const QStringList& entries) {
        if (box->count() == entries.size()) {
            bool same = true;
            for (int i = 0; i < entries.size() && same; ++i)
                same = box->item(i)->text() == entries[i];
            if (same) return;
        }
        box->clear();
        box->addItems(entries);
    };
    fill(ListBoxL, list_.ListL);
    fill(ListBoxR, list_.ListR);
    setWindowTitle(ListCaption(list_.ListKind, StereoKindNames));
    // Left and right counts fill the two arguments of the translated text.
    LabelCounts->setText(FreeText("ListCounts").arg(list_.ListL.size()).arg(list_.ListR.size()));
}

void TFormList::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The caption and the counts follow the interface's language.
    if (event->type() == QEvent::LanguageChange) RefreshLists();
}

void TFormList::TakePairs(const QStringList& left, const QStringList& right) {
    // Pairs from the directory sorter replace or extend the list. The window is then shown, raised
    // and activated.
    list_.TakePairs(left, right);
    RefreshLists();
    show();
    raise();
    activateWindow();
}

void TFormList::BringToFront() {
    // Raised, not kept on top: the batch's own questions must still come above it.
    if (!isVisible()) show();
    raise();
}

void TFormList::ShowProgress(int done, int total, const QString& file) {
    // Zero or less means no batch: the label is cleared and the bar is hidden.
    if (done <= 0) {
        LabelProgress->clear();
        ProgressBatch->setVisible(false);
        return;
    }
    // The display window takes each entry in turn: the progress and its Stop
    // come back in front of it at every entry.
    BringToFront();
    // For example, "3 / 10  photo.jpg" for the third entry out of ten.
    LabelProgress->setText(QStringLiteral("%1 / %2  %3").arg(done).arg(total).arg(file));
    // The range is set on each call because the total can change between batches.
    ProgressBatch->setRange(0, total);
    ProgressBatch->setValue(done);
    ProgressBatch->setVisible(true);
}
