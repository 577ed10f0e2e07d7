// The text editor window.
#include "lng/tformedit.h"

#include "core/freetexts.h"
#include "lng/lngfile.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {

// "Langues *.lng|*.lng|All Files *.*|*.*" → "Langues *.lng (*.lng);;All Files *.* (*.*)".
QString dialogFilter(const QString& filter) {
    // Splits the filter into description and pattern pairs and gives each pattern list in
    // brackets, with its ';' separators turned into spaces. For example, "*.*|*.*" becomes "*.*
    // (*.*)".
    const QStringList parts = filter.split(u'|');
    QStringList out;
    // A last part without a pattern after it is dropped: with three parts, the loop stops after
    // the first pair.
    for (int i = 0; i + 1 < parts.size(); i += 2)
        out << QStringLiteral("%1 (%2)").arg(parts[i], QString(parts[i + 1]).replace(u';', u' '));
    return out.join(QStringLiteral(";;"));
}

// A file of this program is small; a larger one is not loaded into the editor.
constexpr qint64 kMaxEditedSize = 16 * 1024 * 1024;

} // namespace

// The Qt::Window flag makes the editor a window of its own. "FormEdit" and the object names given
// below are the section names the language walk finds, so these controls need no name made from
// their text.
TFormEdit::TFormEdit(QWidget* parent) : QDialog(parent, Qt::Window) {
    setObjectName(QStringLiteral("FormEdit"));
    // This French title is shown only until SetCaption replaces it from LngStrings when the window
    // is shown.
    setWindowTitle(QStringLiteral("Editeur"));
    resize(600, 480);

    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    // Makes a menu action with its French caption, name and shortcut, and ties it to a member
    // slot. An empty QKeySequence sets no shortcut.
    auto addItem = [this](QMenu* menu, const char* name, const char* caption,
                          const QKeySequence& key, void (TFormEdit::*slot)()) {
        QAction* a = menu->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromUtf8(name));
        a->setShortcut(key);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    QMenu* file = MainMenu1->addMenu(QStringLiteral("Fichier"));
    file->setObjectName(QStringLiteral("Fichier1"));
    addItem(file, "Ouvrir1", "Ouvrir...", QKeySequence(), &TFormEdit::LoadClick);
    addItem(file, "Enregistrersous1", "Enregistrer sous...", QKeySequence(QStringLiteral("Ctrl+S")),
            &TFormEdit::SaveClick);
    // Fermer goes through accept, and so through done() and its question about unsaved changes.
    addItem(file, "Fermer1", "Fermer", QKeySequence(QStringLiteral("Ctrl+Q")), &TFormEdit::accept);
    QMenu* edit = MainMenu1->addMenu(QStringLiteral("Editer"));
    edit->setObjectName(QStringLiteral("Editer1"));
    addItem(edit, "Rechercher1", "Rechercher...", QKeySequence(Qt::Key_F3), &TFormEdit::FindClick);

    RichEdit1 = new QPlainTextEdit(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Cut, copy and paste act on the editor itself, which must already exist to be their receiver.
    QAction* cut = edit->addAction(QStringLiteral("Couper"), QKeySequence::Cut, RichEdit1,
                                   &QPlainTextEdit::cut);
    cut->setObjectName(QStringLiteral("Couper1"));
    QAction* copy = edit->addAction(QStringLiteral("Copier"), QKeySequence::Copy, RichEdit1,
                                    &QPlainTextEdit::copy);
    copy->setObjectName(QStringLiteral("Copier1"));
    QAction* paste = edit->addAction(QStringLiteral("Coller"), QKeySequence::Paste, RichEdit1,
                                     &QPlainTextEdit::paste);
    paste->setObjectName(QStringLiteral("Coller1"));

    // With auto-default off, no push button becomes the default, so Enter pressed in the dialog
    // clicks none of them.
    auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromUtf8(name));
        b->setAutoDefault(false);
        return b;
    };
    BitBtnLoad = button("BitBtnLoad", "Lire...");
    BitBtnSave = button("BitBtnSave", "Enregistrer");
    BitBtnOk = button("BitBtnOk", "OK");
    BitBtnCancel = button("BitBtnCancel", "Annuler");
    connect(BitBtnLoad, &QPushButton::clicked, this, &TFormEdit::LoadClick);
    connect(BitBtnSave, &QPushButton::clicked, this, &TFormEdit::SaveClick);
    // OK passes through done() and its save question. Cancel rejects, which done() lets through
    // without asking.
    connect(BitBtnOk, &QPushButton::clicked, this, &TFormEdit::accept);
    connect(BitBtnCancel, &QPushButton::clicked, this, &TFormEdit::reject);

    auto* buttons = new QHBoxLayout();
    for (QPushButton* b : {BitBtnLoad, BitBtnSave}) buttons->addWidget(b);
    buttons->addStretch();
    for (QPushButton* b : {BitBtnOk, BitBtnCancel}) buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(MainMenu1);
    layout->addWidget(RichEdit1);
    layout->addLayout(buttons);
}

// The title follows LngStrings.Edit, so it changes with the language applied. With a file, it
// reads, for example, "<Edit text> : /path/a.lng".
void TFormEdit::SetCaption() {
    setWindowTitle(EditedFile.isEmpty()
                       ? LngStrings.Edit
                       : QStringLiteral("%1 : %2").arg(LngStrings.Edit, EditedFile));
}

// The caption is rebuilt on each showing, so a language applied while the window was hidden shows
// up here.
void TFormEdit::showEvent(QShowEvent* event) {
    SetCaption();
    QDialog::showEvent(event);
}

// SaveFilter is kept for later uses of "Enregistrer sous". An existing file is loaded at once.
// Otherwise, an open dialog starts in folder at that name or at "*.*". Cancelling it leaves an
// empty, unmodified text with no file.
void TFormEdit::OpenInEditor(const QString& file, const QString& folder, const QString& filter) {
    SaveFilter = filter;
    show();
    raise();
    if (QFileInfo(file).isFile()) {
        LoadFile(file);
        return;
    }
    // QDir::filePath leaves an absolute file as it is; a relative one is joined to folder.
    const QString start = QDir(folder).filePath(file.isEmpty() ? QStringLiteral("*.*") : file);
    const QString chosen = QFileDialog::getOpenFileName(
        this, QString(), start,
        dialogFilter(filter.isEmpty() ? QStringLiteral("*.*|*.*") : filter));
    if (chosen.isEmpty()) {
        EditedFile.clear();
        RichEdit1->clear();
        RichEdit1->document()->setModified(false);
        SetCaption();
    } else {
        LoadFile(chosen);
    }
}

// The path becomes the edited file even when it does not exist: a missing file opens as an empty
// text and still returns true. An existing path that is not a plain file, is over 16 MiB or cannot
// be opened gives a warning, an empty text and false.
bool TFormEdit::LoadFile(const QString& path) {
    EditedFile = path;
    SetCaption();
    QFile f(path);
    bool ok = true;
    QString text;
    if (f.exists()) {
        // The checks short-circuit, so the file is opened only when it is a plain file within the
        // size limit.
        ok = QFileInfo(path).isFile() && f.size() <= kMaxEditedSize && f.open(QIODevice::ReadOnly);
        if (ok)
            text = DecodeText(f.readAll());
        else
            QMessageBox::warning(this, windowTitle(), FreeText("EditCannotRead").arg(path));
    }
    RichEdit1->setPlainText(text);
    // Cleared after loading, so done() asks about saving only for the user's own changes.
    RichEdit1->document()->setModified(false);
    return ok;
}

// QSaveFile replaces the target only on commit, so a failed write leaves the old file in place. On
// failure, EditedFile and the modified flag stay as they were, which keeps done() from closing.
bool TFormEdit::SaveFile(const QString& path) {
    QSaveFile f(path);
    QString text = RichEdit1->toPlainText();
    // A non-empty text always ends with a newline: "a\nb" is written as "a\nb\n", and an empty
    // text stays empty.
    if (!text.isEmpty() && !text.endsWith(u'\n')) text += u'\n';
    if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0 || !f.commit()) {
        QMessageBox::warning(this, windowTitle(), FreeText("EditCannotWrite").arg(path));
        return false;
    }
    EditedFile = path;
    SetCaption();
    RichEdit1->document()->setModified(false);
    return true;
}

// The dialog starts at the current file and offers every file, not SaveFilter.
void TFormEdit::LoadClick() {
    const QString chosen = QFileDialog::getOpenFileName(this, QString(), EditedFile,
                                                        dialogFilter(QStringLiteral("*.*|*.*")));
    if (!chosen.isEmpty()) LoadFile(chosen);
}

// A cancelled dialog saves nothing and leaves the modified flag set, which done() checks.
void TFormEdit::SaveClick() {
    const QString filter = SaveFilter.isEmpty() ? QStringLiteral("*.*|*.*") : SaveFilter;
    const QString chosen =
        QFileDialog::getSaveFileName(this, QString(), EditedFile, dialogFilter(filter));
    if (!chosen.isEmpty()) SaveFile(chosen);
}

// The search starts after the current selection, so repeated searches move past the last match.
// With no selection, it starts at the beginning of the text rather than at the cursor. The default
// flags of QTextDocument::find ignore case.
bool TFormEdit::FindNext(const QString& text) {
    if (text.isEmpty()) return false;
    QTextCursor from = RichEdit1->textCursor();
    from.setPosition(from.hasSelection() ? from.selectionEnd() : 0);
    const QTextCursor found = RichEdit1->document()->find(text, from);
    // When nothing is found, the cursor goes back to the start, so the next search starts from the
    // top.
    if (found.isNull()) {
        QTextCursor start(RichEdit1->document());
        RichEdit1->setTextCursor(start);
        return false;
    }
    RichEdit1->setTextCursor(found);
    RichEdit1->setFocus();
    return true;
}

// The last search text is offered again; it is kept only when it is confirmed and not empty.
void TFormEdit::FindClick() {
    bool ok = false;
    const QString text = QInputDialog::getText(
        this, FreeText("EditFind"), FreeText("EditFindPrompt"), QLineEdit::Normal, FindText, &ok);
    if (!ok || text.isEmpty()) return;
    FindText = text;
    if (!FindNext(text)) QMessageBox::information(this, FreeText("EditNotFound"), text);
}

// A rejected close ends without asking. Otherwise, a modified text asks: Cancel keeps the window,
// No closes and drops the changes, and Yes saves first.
void TFormEdit::done(int result) {
    if (result != QDialog::Rejected && RichEdit1->document()->isModified()) {
        const auto answer =
            QMessageBox::question(this, EditedFile, LngStrings.SaveEdit,
                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer == QMessageBox::Cancel) return;
        if (answer == QMessageBox::Yes) {
            // A text without a file yet asks where to go; not saved, it stays.
            if (EditedFile.isEmpty())
                SaveClick();
            else
                SaveFile(EditedFile);
            // A failed save or a cancelled save dialog leaves the text modified, so the window
            // stays open with it.
            if (RichEdit1->document()->isModified()) return;
        }
    }
    QDialog::done(result);
}
