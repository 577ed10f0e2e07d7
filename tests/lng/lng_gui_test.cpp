// Language files over the program's real windows: written, applied, written
// again; the shipped English file checked against the interface; the
// chooser and the editor.
#include "app/appwindows_ui.h"
#include "app/exitsequence_ui.h"
#include "app/startup_ui.h"
#include "core/freetexts.h"
#include "core/settings.h"
#include "core/stereokinds.h"
#include "core/uilanguage.h"
#include "display/tformmain.h"
#include "input/pictureload.h"
#include "input/userreport_ui.h"
#include "lists/tformdiaporama.h"
#include "lists/tformdirimg.h"
#include "lists/tformlist.h"
#include "lng/lngtexts.h"
#include "lng/lngwidgets_ui.h"
#include "lng/qtlanguage.h"
#include "lng/tformedit.h"
#include "lng/tlngform.h"
#include "montage/helpfile_ui.h"
#include "montage/paramhost_ui.h"
#include "montage/tformbuild2.h"
#include "output/folderquestions_ui.h"
#include "output/savequestions_ui.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Temporary home shared by the whole suite: set up once before any window exists and removed with
// its contents after the last test, so settings and working copies of language files land inside
// it.
QTemporaryDir* home = nullptr;

class Language : public ::testing::Test {
protected:
    // The XDG variables must be set before the settings unit and the windows are created, since
    // the chooser test expects its working folder under this directory's data part.
    static void SetUpTestSuite() {
        home = new QTemporaryDir();
        qputenv("XDG_CONFIG_HOME", (home->path() + "/config").toUtf8());
        qputenv("XDG_DATA_HOME", (home->path() + "/data").toUtf8());
        InitSettingsUnit();
        CreateWindows();
    }
    // Windows go first, then the temporary home; deleting the QTemporaryDir also removes its
    // files.
    static void TearDownTestSuite() {
        DestroyWindows();
        delete home;
    }
    // Back to the French of the interface after each test.
    void TearDown() override { ASSERT_TRUE(ApplyLanguageFile(french())); }
    // Built-in French written once, from whatever the interface shows at the first call; each
    // test's TearDown applies this file, so the first call has to happen while the interface is
    // still French.
    static QString french() {
        static QString path;
        // The path doubles as the once-only flag: empty only before the first save.
        if (path.isEmpty()) {
            path = home->filePath("french.lng");
            // EXPECT rather than ASSERT, since gtest's ASSERT macros can only be used in functions
            // returning void.
            EXPECT_TRUE(SaveLanguageFile(path));
        }
        return path;
    }
};

// A file that cannot be opened reads as an empty array, so the comparisons below compare contents,
// not success.
QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Recursive search by object name through all descendants; gives null when nothing matches, and
// the tests use the result directly.
template <class T> T* find(QWidget* window, const char* name) {
    return window->findChild<T*>(QString::fromUtf8(name));
}

// Answers the next modal message box with the given button.
void answerNextBox(QMessageBox::StandardButton button) {
    // Zero-delay timer: it fires once an event loop runs, which is the modal box's own loop, so
    // this must be called before the call that opens the box; with no modal widget active it does
    // nothing.
    QTimer::singleShot(0, [button] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->button(button)->click();
    });
}

// Words written the same in both languages (and the short tool-button
// abbreviations and names the French interface already uses); a text made
// only of these, numbers and signs needs no translation.
bool sameInBothLanguages(const QString& value) {
    // Only these whole words count; a single letter passes anyway, whatever it is.
    static const QStringList words{
        "OK",      "Ok",      "Zoom",       "In",    "Out",      "Options", "Crop",    "Transp",
        "Inv",     "Calc",    "Inf",        "Auto",  "Page",     "Double",  "Lock",    "Rot",
        "Add",     "Sub",     "Xor",        "Neg",   "NSub",     "GSub",    "GXor",    "Fast",
        "JPEG",    "Format",  "Geometry",   "Split", "bits",     "ScrollX", "ScrollY", "Angle",
        "Orvanel", "Kelvado", "Version",    "Del",   "Info",     "Left",    "Right",   "Stop",
        "Points",  "Bi",      "XP",         "MPO",   "Rotation", "Not",     "find",    "Fit",
        "Max",     "Delete",  "Perspective"};
    // Mnemonic ampersands go first so "&Zoom" is read as "Zoom" and not split.
    QString plain = value;
    plain.remove(u'&');
    // Separators are non-word characters, digits and underscores: "Zoom 2x" splits into "Zoom" and
    // "x", where "x" is skipped for its length and "Zoom" is listed, so the text passes.
    const QStringList parts =
        plain.split(QRegularExpression(QStringLiteral("[^\\w]|\\d|_")), Qt::SkipEmptyParts);
    for (const QString& w : parts)
        if (w.size() > 1 && !words.contains(w)) return false;
    return true;
}

} // namespace

// Round trip: writing, applying what was written and writing again must give identical bytes, so
// applying loses nothing and writing adds nothing.
TEST_F(Language, WritingAfterApplyingGivesTheSameFileByteForByte) {
    const QString path = home->filePath("round.lng");
    ASSERT_TRUE(SaveLanguageFile(path));
    const QByteArray first = readBytes(path);
    // A section of a known window proves the file is not trivially empty, in which case any round
    // trip would match.
    ASSERT_TRUE(first.contains("[FormBuild2]"));
    ASSERT_TRUE(ApplyLanguageFile(path));
    ASSERT_TRUE(SaveLanguageFile(path));
    EXPECT_EQ(readBytes(path), first);
}

// French file edited in memory and saved under another name, so the file french() returns stays
// the built-in French that TearDown applies back.
TEST_F(Language, AppliedTextsReachTheWidgetsOfEveryWindow) {
    tinifile ini(french());
    ini.WriteString("FormBuild2", "Caption", "Alignment");
    ini.WriteString("FormMain", "Caption", "Never shown");
    ini.WriteString("Langue1", "Caption", "Choose a language...");
    ini.WriteString("BitBtnOk", "Caption", "Fine");
    ini.WriteString("SpeedButtonApplyLng", "Hint", "Try it");
    // A window without caption keeps every text, its controls' too.
    ini.WriteString("LngForm", "Caption", "");
    ini.WriteString("BitBtnLngOk", "Caption", "Ignored");
    const QString path = home->filePath("edited.lng");
    ASSERT_TRUE(ini.SaveAs(path));
    // Taken before applying, to show the display window's caption stays as it was.
    const QString mainCaption = AppWindows.FormMain->windowTitle();

    ASSERT_TRUE(ApplyLanguageFile(path));
    EXPECT_EQ(AppWindows.FormBuild2->windowTitle(), "Alignment");
    EXPECT_EQ(AppWindows.FormMain->windowTitle(), mainCaption);
    EXPECT_EQ(find<QAction>(AppWindows.FormBuild2, "Langue1")->text(), "Choose a language...");
    // Two windows with a button named alike show the same caption.
    EXPECT_EQ(find<QAbstractButton>(AppWindows.FormEdit, "BitBtnOk")->text(), "Fine");
    EXPECT_EQ(find<QAbstractButton>(AppWindows.FormSize, "BitBtnOk")->text(), "Fine");
    // "OK" and the French hint remain because LngForm's section has an empty caption.
    EXPECT_EQ(find<QAbstractButton>(AppWindows.LngForm, "BitBtnLngOk")->text(), "OK");
    EXPECT_EQ(find<QAbstractButton>(AppWindows.LngForm, "SpeedButtonApplyLng")->toolTip(),
              "Essayer la langue choisie");
}

// A file without a readable structure must be refused, name its path in the message and leave the
// French interface untouched ("Montage" for the Montage window).
TEST_F(Language, DamagedFileLeavesTheFrenchTextsWithAMessage) {
    const QString path = home->filePath("damaged.lng");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A run of control bytes before a lone key line with no section header.
    f.write(QByteArray(3000, '\x01') + "Caption=x\n");
    f.close();
    QString message;
    EXPECT_FALSE(ApplyLanguageFile(path, &message));
    EXPECT_TRUE(message.contains(path));
    EXPECT_EQ(AppWindows.FormBuild2->windowTitle(), "Montage");
    // Its window sections lost: the free strings are not taken either.
    const QString lost = home->filePath("lost.lng");
    QFile g(lost);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    // Well-formed sections but none for a window: the whole file is refused, including its [Lng]
    // free string and its Langue1 caption.
    g.write("[File]\nLanguage=en\n[Lng]\nlngEdit=Edit\n[Langue1]\nCaption=Language\n");
    g.close();
    EXPECT_FALSE(ApplyLanguageFile(lost, &message));
    EXPECT_TRUE(message.contains("aucune fenêtre")) << message.toStdString();
    // The [Lng] entry giving "Edit" is not taken; the French value stays.
    EXPECT_EQ(LngStrings.Edit, "Editer");
    EXPECT_EQ(UiLanguage(), "fr");
    EXPECT_EQ(find<QAction>(AppWindows.FormBuild2, "Langue1")->text(), "Choisir une langue...");
}

// Every key the interface writes must exist in the shipped English file, and a value equal to the
// French one counts as untranslated unless it is made of shared words.
TEST_F(Language, EnglishFileHasEveryTextOfTheInterface) {
    const QString englishPath = QStringLiteral(ORVANEL_SOURCE_DIR "/lng/english.lng");
    tinifile english;
    QString message;
    ASSERT_TRUE(ReadLanguageFile(englishPath, english, &message)) << message.toStdString();
    const tinifile interface(french());
    QStringList missing, untranslated;
    for (const QString& section : interface.Sections())
        for (const QString& key : interface.Keys(section)) {
            // The display window's caption is never replaced; the built-in
            // language keeps its own name.
            if (section == "File" || section == "FormMain") continue;
            // The built-in language's name is left out of the check.
            if (section == "Texts" && key == "LngBuiltIn") continue;
            // Read before the existence check only for the later comparison; a missing key skips
            // it.
            const QString fr = interface.ReadString(section, key, "");
            if (!english.ValueExists(section, key)) {
                missing << section + "/" + key;
                continue;
            }
            const QString en = english.ReadString(section, key, "");
            // Keys ItemIndex and ItemsCount are never counted as untranslated, whatever their
            // values.
            if (key != "ItemIndex" && key != "ItemsCount" && en == fr && !sameInBothLanguages(fr))
                untranslated << section + "/" + key + "=" + fr;
        }
    EXPECT_TRUE(missing.isEmpty()) << "not in english.lng:\n" << missing.join("\n").toStdString();
    EXPECT_TRUE(untranslated.isEmpty()) << "left in French:\n"
                                        << untranslated.join("\n").toStdString();
    // The file must declare itself English in [File].
    EXPECT_EQ(english.ReadString("File", "Language", ""), "en");
}

// English applied: the language code switches, texts built at run time follow, and writing the
// interface back reproduces every non-empty English value.
TEST_F(Language, EnglishAppliesToEveryTextAndQtFollows) {
    const QString englishPath = QStringLiteral(ORVANEL_SOURCE_DIR "/lng/english.lng");
    ASSERT_TRUE(ApplyLanguageFile(englishPath));
    EXPECT_EQ(UiLanguage(), "en");
    // The read-outs the window builds itself follow at once.
    EXPECT_TRUE(find<QLabel>(AppWindows.FormBuild2, "LabelVisu")->text().startsWith("Viewing: "))
        << find<QLabel>(AppWindows.FormBuild2, "LabelVisu")->text().toStdString();
    // Compared with the file itself rather than a literal, so rewording English.lng does not break
    // this.
    EXPECT_EQ(AppWindows.FormBuild2->windowTitle(),
              tinifile(englishPath).ReadString("FormBuild2", "Caption", ""));
    // Written back, the interface gives the English file's texts.
    const QString path = home->filePath("english-again.lng");
    ASSERT_TRUE(SaveLanguageFile(path));
    const tinifile again(path);
    const tinifile english(englishPath);
    QStringList differ;
    for (const QString& section : again.Sections())
        for (const QString& key : again.Keys(section)) {
            // [File] and ItemIndex values are not compared.
            if (section == "File" || key == "ItemIndex") continue;
            const QString en = english.ReadString(section, key, "");
            // An empty English value is skipped, whatever the interface wrote for it.
            if (!en.isEmpty() && again.ReadString(section, key, "") != en)
                differ << section + "/" + key;
        }
    EXPECT_TRUE(differ.isEmpty()) << differ.join("\n").toStdString();
    // Qt's own buttons follow, when Qt's French is installed at all.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
    ASSERT_TRUE(ApplyLanguageFile(french()));
    EXPECT_EQ(UiLanguage(), "fr");
    // Only checked when the Qt French catalogue could be installed on this system.
    if (InstallQtTranslation("fr")) {
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Annuler");
    }
    // The run-time read-out comes back in French along with the file.
    EXPECT_TRUE(find<QLabel>(AppWindows.FormBuild2, "LabelVisu")->text().startsWith("Vision "));
}

// No row selected: nothing is proposed but the working copy's path, and applying changes no text.
TEST_F(Language, ChooserProposesCurrentWithoutSelectionAndAppliesNothing) {
    auto* chooser = LanguageChooserWindow();
    ASSERT_NE(chooser, nullptr);
    chooser->RefreshList();
    // Row -1 clears the current row, the state the chooser must handle.
    chooser->ListBox1->setCurrentRow(-1);
    EXPECT_EQ(chooser->Selection(), "");
    EXPECT_EQ(chooser->ProposedNewPath(), CurrentLngPath(chooser->Folders));
    // The working copy sits in the data folder under the suite's temporary home, set in
    // SetUpTestSuite.
    EXPECT_TRUE(chooser->ProposedNewPath().startsWith(home->path() + "/data/kvtq/lng/"));
    chooser->ApplyClick();
    EXPECT_EQ(AppWindows.FormBuild2->windowTitle(), "Montage");
}

// Editor load, search and close: a Latin-1 byte loads as "ê", search wraps back to the start, and
// closing with changes asks first.
TEST_F(Language, EditorFindsSavesAndKeepsUnsavedChangesOnCancel) {
    auto* editor = LanguageEditorWindow();
    ASSERT_NE(editor, nullptr);
    const QString path = home->filePath("edit.lng");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // \xEA is a lone byte, not valid UTF-8; the expected text below reads it as "ê".
        f.write("[A]\nk=Fen\xEAtre\n[B]\nk=x\n");
    }
    editor->show();
    ASSERT_TRUE(editor->LoadFile(path));
    EXPECT_EQ(editor->RichEdit1->toPlainText(), QString::fromUtf8("[A]\nk=Fenêtre\n[B]\nk=x\n"));
    EXPECT_TRUE(editor->windowTitle().endsWith(" : " + path));
    EXPECT_TRUE(editor->FindNext("k="));
    // "[A]\n" is 4 characters, so the first "k=" starts at 4.
    EXPECT_EQ(editor->RichEdit1->textCursor().selectionStart(), 4);
    EXPECT_TRUE(editor->FindNext("k="));
    // 4 plus "k=Fenêtre\n" (10) plus "[B]\n" (4) gives 18.
    EXPECT_EQ(editor->RichEdit1->textCursor().selectionStart(), 18);
    EXPECT_FALSE(editor->FindNext("k="));
    // A failed search leaves the cursor at the start, ready for the next search.
    EXPECT_EQ(editor->RichEdit1->textCursor().position(), 0);

    // Appending starts a new paragraph; with the text already ending in a newline this gives the
    // blank line seen in the saved file.
    editor->RichEdit1->appendPlainText("[C]");
    // Cancel to the save question keeps the window open with the change.
    answerNextBox(QMessageBox::Cancel);
    editor->accept();
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(editor->RichEdit1->toPlainText().endsWith("[C]"));
    // Yes saves and closes; the saved bytes are UTF-8 and end with a newline.
    answerNextBox(QMessageBox::Yes);
    editor->accept();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(readBytes(path), QString::fromUtf8("[A]\nk=Fenêtre\n[B]\nk=x\n\n[C]\n").toUtf8());
}

// Choosing English with OK: it applies at once, the setting names it, a byte copy becomes the
// working copy, and both the next start and a cancel after trying French bring English back.
TEST_F(Language, ChoosingEnglishSwitchesAtOnceAndStaysForTheNextStart) {
    auto* chooser = LanguageChooserWindow();
    ASSERT_NE(chooser, nullptr);
    // The shipped file sits beside the test programs, as beside the program.
    if (!QFile::exists(chooser->Folders.program + "/english.lng"))
        GTEST_SKIP() << "english.lng is copied beside the program when it is built";
    const QString saved = Settings.LngFileName;
    chooser->show();
    // MatchFixedString matches the whole name without regard to case; exactly one row must carry
    // it.
    const auto rows = chooser->ListBox1->findItems("english.lng", Qt::MatchFixedString);
    ASSERT_EQ(rows.size(), 1);
    chooser->ListBox1->setCurrentItem(rows.first());
    chooser->BitBtnLngOk->click();
    EXPECT_FALSE(chooser->isVisible());
    EXPECT_EQ(Settings.LngFileName, "english.lng");
    const QString current = CurrentLngPath(chooser->Folders);
    EXPECT_TRUE(current.startsWith(home->path() + "/data/kvtq/lng/"));
    // The working copy is a byte-for-byte copy of the shipped file.
    EXPECT_EQ(readBytes(current), readBytes(chooser->Folders.program + "/english.lng"));
    EXPECT_EQ(find<QAction>(AppWindows.FormBuild2, "Langue1")->text(), "Choose a language...");

    // The next start applies the setting's language.
    ASSERT_TRUE(ApplyLanguageFile(french()));
    // Applying the setting's language stands in here for the next start.
    ApplySettingsLanguage();
    EXPECT_EQ(find<QAction>(AppWindows.FormBuild2, "Langue1")->text(), "Choose a language...");

    // Cancel after trying French brings back current.lng, English.
    chooser->show();
    // French is tried while the chooser is open; Cancel must undo it.
    ASSERT_TRUE(ApplyLanguageFile(french()));
    chooser->BitBtnLngCancel->click();
    EXPECT_EQ(find<QAction>(AppWindows.FormBuild2, "Langue1")->text(), "Choose a language...");
    // After the cancel the setting names the working copy.
    EXPECT_EQ(Settings.LngFileName, "current.lng");
    // Cleanup: the copy and the setting would otherwise carry English into later tests.
    QFile::remove(current);
    Settings.LngFileName = saved;
}

namespace {

// Every text a window shows: its title, its controls' captions, hints,
// items, tab and table texts (file names in lists are the user's).
void collectTexts(QWidget* window, const QString& where, QStringList& out) {
    // Blank texts are skipped; each kept line reads "where objectName: text".
    auto add = [&](const QString& text, const QObject* o) {
        if (!text.trimmed().isEmpty()) out << where + " " + o->objectName() + ": " + text;
    };
    add(window->windowTitle(), window);
    add(window->toolTip(), window);
    // Actions are not widgets, so they take their own branch and skip the widget checks.
    for (QObject* o : window->findChildren<QObject*>()) {
        if (auto* a = qobject_cast<QAction*>(o)) {
            add(a->text(), a);
            add(a->toolTip(), a);
            continue;
        }
        auto* w = qobject_cast<QWidget*>(o);
        if (!w) continue;
        add(w->toolTip(), w);
        if (auto* l = qobject_cast<QLabel*>(w)) add(l->text(), w);
        if (auto* b = qobject_cast<QAbstractButton*>(w)) add(b->text(), w);
        if (auto* g = qobject_cast<QGroupBox*>(w)) add(g->title(), w);
        if (auto* m = qobject_cast<QMenu*>(w)) add(m->title(), w);
        // Only non-editable combo boxes: an editable one holds typed text, not interface text.
        if (auto* c = qobject_cast<QComboBox*>(w); c && !c->isEditable())
            for (int i = 0; i < c->count(); ++i) add(c->itemText(i), w);
        if (auto* t = qobject_cast<QTabWidget*>(w))
            for (int i = 0; i < t->count(); ++i) add(t->tabText(i), w);
        if (auto* t = qobject_cast<QTableWidget*>(w))
            for (int r = 0; r < t->rowCount(); ++r)
                for (int c = 0; c < t->columnCount(); ++c)
                    if (t->item(r, c)) add(t->item(r, c)->text(), w);
        if (auto* s = qobject_cast<QStatusBar*>(w)) add(s->currentMessage(), w);
    }
}

// Catches every dialog the program opens (message boxes, file and input
// dialogs, its own modal windows), takes its texts and closes it.
class tdialogcatcher : public QObject {
public:
    // Every text caught, in the same line form collectTexts writes.
    QStringList texts;
    // Label put before each caught text, set by the caller before each command.
    QString where;
    // Installed on the application, it sees every Show event; only modal dialogs are read. It
    // always returns false so the dialog still shows.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::Show) return false;
        auto* d = qobject_cast<QDialog*>(o);
        if (!d || !d->isModal()) return false;
        collectTexts(d, where + " [" + d->metaObject()->className() + "]", texts);
        // File dialogs also give their name filters, which are interface texts.
        if (auto* f = qobject_cast<QFileDialog*>(d))
            for (const QString& filter : f->nameFilters()) texts << where + " filter: " + filter;
        // Rejected on a later event-loop turn, so the dialog finishes showing and the command that
        // opened it gets a rejection; using the dialog as context drops the call if the dialog is
        // gone by then.
        QTimer::singleShot(0, d, [d] { d->reject(); });
        return false;
    }
};

// "%1" in a French text stands for anything.
QRegularExpression frenchPattern(const QString& french) {
    // Text split at each %n and each piece escaped: "Gauche : %1   Droite : %2" matches "Gauche :
    // ", anything, "   Droite : ", anything. The pattern is not anchored, so it also matches
    // inside a longer text.
    QStringList pieces;
    for (const QString& piece : french.trimmed().split(QRegularExpression(QStringLiteral("%\\d+"))))
        pieces << QRegularExpression::escape(piece);
    return QRegularExpression(pieces.join(QStringLiteral(".*")));
}

} // namespace

// No two controls across all windows may share a section name with differing texts, and the French
// file must hold each caption or button control's own caption.
TEST_F(Language, NoTwoControlsShareASectionWithDifferentTexts) {
    std::vector<tlngwindow> windows;
    for (QWidget* w : AppWindows.InOrder()) windows.push_back(DescribeLngWindow(w));
    const QStringList conflicts = LngSectionConflicts(windows);
    EXPECT_TRUE(conflicts.isEmpty()) << conflicts.join("\n").toStdString();
    // As written to the file: every section holds its own control's texts.
    const tinifile file(french());
    for (const tlngwindow& w : windows)
        for (const tlngcontrol& c : w.controls)
            if (c.kind == tlngkind::Caption || c.kind == tlngkind::Button) {
                EXPECT_EQ(file.ReadString(c.name, "Caption", ""), c.caption)
                    << c.name.toStdString();
            }
}

// English applied, every window on every tab and every dialog reached through its command is read,
// and no French text may show anywhere.
TEST_F(Language, EnglishLeavesNoFrenchInAnyWindowOrMessage) {
    const QString englishPath = QStringLiteral(ORVANEL_SOURCE_DIR "/lng/english.lng");
    // The French texts: every text the windows carry in a language file and
    // every run-time text, less the words both languages write alike.
    const tinifile fr(french());
    const tinifile en(englishPath);
    // Literal "\n" in a file value becomes a real line break, and spaces are trimmed, to match
    // what widgets show.
    auto value = [](const tinifile& ini, const QString& section, const QString& key) {
        return ini.ReadString(section, key, "").replace("\\n", "\n").trimmed();
    };
    // A text English gives as the translation of another ("View" for
    // "Voir") is no sign of French where it shows.
    QSet<QString> englishTexts;
    // English values that differ from the French at the same key: such a text also appearing as
    // French elsewhere is not taken as French.
    for (const QString& section : en.Sections())
        for (const QString& key : en.Keys(section))
            if (value(en, section, key) != value(fr, section, key))
                englishTexts << value(en, section, key);
    QList<QRegularExpression> frenchTexts;
    for (const QString& section : fr.Sections()) {
        if (section == "File") continue;
        for (const QString& key : fr.Keys(section)) {
            const QString text = value(fr, section, key);
            // Texts under 3 characters, made of shared words or also used as English are dropped
            // from the French list.
            if (text.size() < 3 || sameInBothLanguages(text) || englishTexts.contains(text))
                continue;
            frenchTexts << frenchPattern(text);
        }
    }
    // Every run-time text key must already be in the French file's [Texts], so none escapes the
    // list.
    for (const QString& key : FreeTextKeys())
        ASSERT_TRUE(fr.ValueExists("Texts", key)) << key.toStdString();

    ASSERT_TRUE(ApplyLanguageFile(englishPath));
    // Qt's own file dialogs instead of the platform's, so their Show event and name filters reach
    // the catcher.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    tdialogcatcher catcher;
    qApp->installEventFilter(&catcher);
    QStringList shown;

    // Every window, the Montage window on each of its tabs.
    for (QWidget* w : AppWindows.InOrder()) {
        // FormSave is read further down with the catcher installed; neither is shown in this loop.
        if (w == AppWindows.FormSave || w == AppWindows.FormDiaporama) continue;
        w->show();
        // Each tab made current, and events processed, before reading, so texts built when a tab
        // shows are taken.
        if (auto* tabs = w->findChild<QTabWidget*>("PageControl1"))
            for (int i = 0; i < tabs->count(); ++i) {
                tabs->setCurrentIndex(i);
                QCoreApplication::processEvents();
                collectTexts(w, w->objectName(), shown);
            }
        QCoreApplication::processEvents();
        collectTexts(w, w->objectName(), shown);
        w->hide();
    }
    // The modal ones and the questions, through the commands that ask them.
    auto ask = [&](const char* where, const std::function<void()>& run) {
        catcher.where = QString::fromUtf8(where);
        run();
        QCoreApplication::processEvents();
    };
    QWidget* montage = AppWindows.FormBuild2;
    auto* build2 = qobject_cast<TFormBuild2*>(montage);
    ASSERT_NE(build2, nullptr);
    ask("save dialog", [] {
        AppWindows.FormSave->show();
        QCoreApplication::processEvents();
    });
    collectTexts(AppWindows.FormSave, "FormSave", shown);
    AppWindows.FormSave->hide();
    // The quit question is forced on; with it rejected the exit sequence must not go on. The
    // setting is restored afterwards.
    ask("quit", [&] {
        const bool saved = Settings.AskQuit;
        Settings.AskQuit = true;
        EXPECT_FALSE(RunExitSequence(montage));
        Settings.AskQuit = saved;
    });
    ask("folder", [&] {
        tformfolderquestions q(montage);
        q.AskCreateDirectory("/tmp/x");
        QString folder = "/tmp/x";
        q.EditNewFolder(folder);
        q.ShowError(FreeText("FolderExists"));
    });
    ask("overwrite", [&] {
        tformsavequestions q(montage);
        q.AskOverwrite("/tmp/x.jpg");
        QString path = "/tmp/x.jpg";
        q.AskOtherName(KindCrossed, path);
    });
    ask("parameters", [&] {
        tformparamhost host(*AppWindows.FormMain);
        QString name = "/tmp/x.prm";
        host.AskSaveParamName(name);
        host.AskOpenParamName("/tmp", name);
    });
    // Each open command raises a file dialog.
    for (const char* action : {"MenuFile_OpenLeft", "MenuFile_OpenPairLR", "MenuFile_OpenStereoX"})
        ask(action, [&] { build2->Action(action)->trigger(); });
    auto* diaporama = AppWindows.Slideshow();
    ASSERT_NE(diaporama, nullptr);
    // A one-entry list of a missing file without looping, stepped past its end; the lists are
    // emptied afterwards.
    ask("end of list", [&] {
        tdiaporama& list = diaporama->Diaporama;
        list.ListKind = 1;
        list.ListL = list.ListR = QStringList{"/nonexistent/a.jpg"};
        list.IndexL = list.IndexR = 0;
        list.Loop = false;
        diaporama->Sequence.NextEntry();
        list.ListL.clear();
        list.ListR.clear();
    });
    ask("batch", [&] { diaporama->SaveBatchCommand(); });
    ask("list", [&] {
        auto* list = AppWindows.List();
        list->SpeedButtonLeftClick();
        list->SpeedButtonParamClick();
    });
    ask("sorter", [&] {
        auto* sorter = AppWindows.Sorter();
        sorter->OpenFolder(sorter->L);
    });
    ask("help", [&] { OpenHelpPage("missing-page.html", montage); });
    // A text file given to the picture loader must fail and report through a message box.
    ask("loader", [&] {
        QTemporaryDir dir;
        const QString file = dir.filePath("notes.txt");
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.close();
        tmessageboxreport report(montage);
        QImage picture;
        QString info;
        EXPECT_FALSE(LoadPictureFile(picture, file, info, JpegDefaults, nullptr, &report));
    });
    qApp->removeEventFilter(&catcher);
    shown << catcher.texts;
    // Each labelled command must have opened at least one dialog; caught lines start with the
    // label and a space.
    for (const char* where : {"quit", "folder", "overwrite", "parameters", "end of list", "batch",
                              "list", "sorter", "help", "loader"})
        EXPECT_TRUE(catcher.texts.filter(QString::fromUtf8(where) + " ").size() > 0) << where;

    // Any of these accented letters marks a text French, unless it holds the built-in language's
    // name.
    static const QRegularExpression accents(QString::fromUtf8("[éèêëàâçôûùîïÉÈ]"));
    QStringList french;
    for (const QString& line : shown) {
        // The text is what follows the first ": " of the line.
        const QString text = line.mid(line.indexOf(": ") + 2);
        bool isFrench = text.contains(accents) && !text.contains(QString::fromUtf8("Français"));
        // Patterns are tried until one marks the text; a match counts if it covers the whole
        // trimmed text, or if the pattern is at least 12 characters long and holds a space, so a
        // short French word found inside an English text does not count.
        for (const QRegularExpression& f : frenchTexts)
            if (!isFrench) {
                const QRegularExpressionMatch m = f.match(text);
                // A whole text, or a longer French text inside one.
                isFrench =
                    m.hasMatch() && (m.capturedLength() == text.trimmed().size() ||
                                     (f.pattern().size() >= 12 && f.pattern().contains(' ')));
            }
        if (isFrench) french << line;
    }
    // Tabs and the final read take the same texts more than once.
    french.removeDuplicates();
    EXPECT_TRUE(french.isEmpty()) << "left in French:\n" << french.join("\n").toStdString();
}

// The built-in French from the chooser: tried at once, confirmed with OK, kept at the next start,
// and restored by the start-up settings reset, which also deletes the working copy.
TEST_F(Language, FrenchComesBackFromTheChooserAtOnceAndAtTheNextStart) {
    auto* chooser = LanguageChooserWindow();
    ASSERT_NE(chooser, nullptr);
    const QString saved = Settings.LngFileName;
    const QString englishPath = QStringLiteral(ORVANEL_SOURCE_DIR "/lng/english.lng");
    ASSERT_TRUE(ApplyLanguageFile(englishPath));
    Settings.LngFileName = "english.lng";
    chooser->SelectedName = "english.lng";
    chooser->show();
    ASSERT_GE(chooser->ListBox1->count(), 1);
    // The built-in French is always the first row.
    EXPECT_EQ(chooser->ListBox1->item(0)->text(), QString::fromUtf8("Français"));
    chooser->ListBox1->setCurrentRow(0);
    EXPECT_TRUE(chooser->BuiltInSelected());
    // Built-in French gives no file name to select.
    EXPECT_EQ(chooser->Selection(), "");
    // Tried: French at once, every text and the run-time ones.
    chooser->ApplyClick();
    EXPECT_EQ(find<QAction>(AppWindows.FormBuild2, "Langue1")->text(), "Choisir une langue...");
    EXPECT_EQ(FreeText("EndOfList"), "Fin de Liste");
    EXPECT_EQ(UiLanguage(), "fr");
    ASSERT_TRUE(ApplyLanguageFile(englishPath));
    chooser->ListBox1->setCurrentRow(0);
    chooser->BitBtnLngOk->click();
    EXPECT_EQ(find<QAction>(AppWindows.FormBuild2, "Langue1")->text(), "Choisir une langue...");
    // Confirming built-in French empties the setting.
    EXPECT_EQ(Settings.LngFileName, "");
    // The next start: whatever the interface shows, the setting brings French.
    ASSERT_TRUE(ApplyLanguageFile(englishPath));
    ApplySettingsLanguage();
    EXPECT_EQ(find<QAction>(AppWindows.FormBuild2, "Langue1")->text(), "Choisir une langue...");
    EXPECT_EQ(LngStrings.quit, "Quitter?");
    // The reset of the start-up settings brings French back too, and the
    // next start finds no English working copy.
    ASSERT_TRUE(ApplyLanguageFile(englishPath));
    Settings.LngFileName = "english.lng";
    ASSERT_TRUE(SaveLanguageFile(CurrentLngPath(chooser->Folders)));
    TFormBuild2* montage = AppWindows.FormBuild2;
    // Reset of the start-up settings, triggered through its menu action.
    montage->Action("MenuOptions_deleteini")->trigger();
    EXPECT_EQ(find<QAction>(AppWindows.FormBuild2, "Langue1")->text(), "Choisir une langue...");
    // A run-time text back in French, holding its %1 and %2 markers.
    EXPECT_EQ(FreeText("ListCounts"), QString::fromUtf8("Gauche : %1   Droite : %2"));
    EXPECT_EQ(Settings.LngFileName, "");
    // No English working copy is left for the next start to find.
    EXPECT_FALSE(QFile::exists(CurrentLngPath(chooser->Folders)));
    ApplySettingsLanguage();
    EXPECT_EQ(find<QAction>(AppWindows.FormBuild2, "Langue1")->text(), "Choisir une langue...");
    chooser->hide();
    Settings.LngFileName = saved;
}

// A file without [Texts] leaves the run-time texts built-in French, even after English replaced
// them.
TEST_F(Language, AFileWithoutRunTimeTextsGivesTheBuiltInOnes) {
    ASSERT_TRUE(ApplyLanguageFile(QStringLiteral(ORVANEL_SOURCE_DIR "/lng/english.lng")));
    EXPECT_EQ(FreeText("EndOfList"), "End of List");
    // A file of an earlier version: windows only, no [Texts].
    tinifile older(french());
    // Only the run-time section is dropped; the window sections stay.
    older.EraseSection("Texts");
    const QString path = home->filePath("older.lng");
    ASSERT_TRUE(older.SaveAs(path));
    ASSERT_TRUE(ApplyLanguageFile(path));
    EXPECT_EQ(FreeText("EndOfList"), "Fin de Liste");
    // Stereo kind names fall back to French too.
    EXPECT_EQ(StereoKindNames[KindCrossed], QString::fromUtf8("Stéréo Croisée"));
}

// Same as choosing French, but with real mouse clicks on the row and the OK button.
TEST_F(Language, FrenchChosenWithTheMouseFromEnglish) {
    auto* chooser = LanguageChooserWindow();
    ASSERT_NE(chooser, nullptr);
    const QString saved = Settings.LngFileName;
    ASSERT_TRUE(ApplyLanguageFile(QStringLiteral(ORVANEL_SOURCE_DIR "/lng/english.lng")));
    // An empty setting names no file, so the chooser shows built-in French as chosen.
    Settings.LngFileName = "";
    chooser->show();
    // The setting names no file: the built-in French is the one shown chosen.
    EXPECT_TRUE(chooser->BuiltInSelected());
    QListWidgetItem* french = chooser->ListBox1->item(0);
    const QPoint at = chooser->ListBox1->visualItemRect(french).center();
    // The click lands in the viewport, at the centre of the first row.
    QTest::mouseClick(chooser->ListBox1->viewport(), Qt::LeftButton, {}, at);
    EXPECT_TRUE(chooser->BuiltInSelected());
    QTest::mouseClick(chooser->BitBtnLngOk, Qt::LeftButton);
    EXPECT_EQ(find<QAction>(AppWindows.FormBuild2, "Langue1")->text(), "Choisir une langue...");
    EXPECT_EQ(Settings.LngFileName, "");
    Settings.LngFileName = saved;
}
