// Language files without a window: the texts written and read back, the
// reading rules, damaged files, the names and folders, the chooser's copy.
#include "core/freetexts.h"
#include "core/stereokinds.h"
#include "lng/lngchoice.h"
#include "lng/lngfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Creates the parent folders first so tests can write to nested paths that do not exist yet.
// WriteOnly truncates, so writing the same path again replaces the old bytes. The ASSERT inside
// this void helper ends only the helper on an open failure, not the calling test.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Gives an empty array when the file cannot be opened, so a missing file and an empty file compare
// alike.
QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Captions and hints are taken as UTF-8 so the accented literals in the tests keep their letters.
// The hint defaults to empty, which a written window then leaves out (see the Group check below).
tlngcontrol control(tlngkind kind, const char* name, const char* caption, const char* hint = "") {
    tlngcontrol c;
    c.kind = kind;
    c.name = QString::fromUtf8(name);
    c.caption = QString::fromUtf8(caption);
    c.hint = QString::fromUtf8(hint);
    return c;
}

// Tests reach the button as controls[0] and the combo as controls[2] by position, so this order
// must not change. The window holds a button with a hint, a caption with leading and trailing
// blanks, a combo with no caption and selection 2, and a group without a hint.
tlngwindow sampleWindow() {
    tlngwindow w;
    w.name = "FormSave";
    w.caption = "Enregistrer";
    w.controls.push_back(control(tlngkind::Button, "BitBtnOk", "OK", "Valider"));
    w.controls.push_back(control(tlngkind::Caption, "CheckBoxPrm", "  Paramètres  "));
    tlngcontrol combo = control(tlngkind::Combo, "ComboBoxKind", "", "Sorte");
    combo.items = QStringList{"Parallèle", "Croisée", "Anaglyphe"};
    combo.itemIndex = 2;
    w.controls.push_back(combo);
    w.controls.push_back(control(tlngkind::Group, "GroupBox1", "Sorties"));
    return w;
}

// Returns a fresh ini holding only the given text, so each case starts with nothing left over.
tinifile parse(const QByteArray& text) {
    tinifile ini;
    ini.LoadFromBytes(text);
    return ini;
}

} // namespace

// The window is written and the text parsed again, so the checks cover what actually lands in the
// file and not only the in-memory ini.
TEST(LngTexts, WrittenWindowReadsBackWithBlanksAndItemsKept) {
    tinifile out;
    WriteLngWindow(out, sampleWindow());
    const tinifile in = parse(out.ToText());
    EXPECT_EQ(in.ReadString("CheckBoxPrm", "Caption", ""), "  Paramètres  ");
    EXPECT_EQ(in.ReadString("ComboBoxKind", "ItemsCount", ""), "3");
    EXPECT_EQ(in.ReadString("ComboBoxKind", "ItemsString2", ""), "Anaglyphe");
    EXPECT_EQ(in.ReadString("ComboBoxKind", "ItemIndex", ""), "2");
    // The group's hint is empty, and an empty hint produces no Hint key at all.
    EXPECT_FALSE(in.ValueExists("GroupBox1", "Hint"));

    // Every caption and hint is first spoiled to "x", so any text that reading failed to restore
    // shows up as "x".
    tlngwindow back = sampleWindow();
    for (tlngcontrol& c : back.controls) c.caption = c.hint = "x";
    back.caption = "x";
    ASSERT_TRUE(ReadLngWindow(in, back));
    const tlngwindow expected = sampleWindow();
    EXPECT_EQ(back.caption, expected.caption);
    // The combo was written with an empty caption and keeps the spoiled "x", while every other
    // control gets its caption back. Items were never spoiled, so this only shows that reading
    // leaves them equal to what was written.
    for (size_t i = 0; i < expected.controls.size(); ++i) {
        EXPECT_EQ(back.controls[i].caption, expected.controls[i].kind == tlngkind::Combo
                                                ? QString("x")
                                                : expected.controls[i].caption)
            << i;
        EXPECT_EQ(back.controls[i].items, expected.controls[i].items) << i;
    }
}

TEST(LngTexts, ReadingRules) {
    struct Case {
        const char* what;
        const char* file;
        const char* caption; // window caption after reading
        const char* button;  // BitBtnOk caption
        const char* hint;    // BitBtnOk hint
        bool read;
    };
    // Every case starts from sampleWindow: window "Enregistrer", button "OK" with hint "Valider".
    // In the first case the read fails and even the button's own section is ignored, because the
    // window's Caption key decides whether the window is read at all.
    const Case cases[] = {
        {"a window without Caption stays untranslated even with its controls' sections",
         "[FormSave]\nx=1\n[BitBtnOk]\nCaption=Go\n", "Enregistrer", "OK", "Valider", false},
        {"an empty value never replaces a text",
         "[FormSave]\nCaption=Save\n[BitBtnOk]\nCaption=\nHint=\n", "Save", "OK", "Valider", true},
        {"a space blanks a text", "[FormSave]\nCaption=Save\n[BitBtnOk]\nHint= \n", "Save", "OK",
         " ", true},
        {"section and key names ignore case",
         "[formsave]\ncaption=Save\n[BITBTNOK]\nCAPTION=Done\n", "Save", "Done", "Valider", true},
        {"the value is the rest of the line", "[FormSave]\nCaption= Save = now \n", " Save = now ",
         "OK", "Valider", true},
    };
    // A new window for each case keeps one case's changes out of the next.
    for (const Case& c : cases) {
        tlngwindow w = sampleWindow();
        EXPECT_EQ(ReadLngWindow(parse(c.file), w), c.read) << c.what;
        EXPECT_EQ(w.caption, QString::fromUtf8(c.caption)) << c.what;
        EXPECT_EQ(w.controls[0].caption, QString::fromUtf8(c.button)) << c.what;
        EXPECT_EQ(w.controls[0].hint, QString::fromUtf8(c.hint)) << c.what;
    }
}

// For FormMain the file's window caption is not applied, yet its controls are translated and the
// read still reports success.
TEST(LngTexts, DisplayWindowKeepsItsCaption) {
    tlngwindow w;
    w.name = "FormMain";
    w.caption = "Gauche - Droite";
    w.controls.push_back(control(tlngkind::Caption, "Label1", "Vue"));
    EXPECT_TRUE(ReadLngWindow(parse("[FormMain]\nCaption=Main\n[Label1]\nCaption=View\n"), w));
    EXPECT_EQ(w.caption, "Gauche - Droite");
    EXPECT_EQ(w.controls[0].caption, "View");
}

// indexBefore is the selection the settings gave the combo before reading. It shows when that
// selection wins over the file's ItemIndex.
TEST(LngTexts, ComboBoxItemsAndSelection) {
    struct Case {
        const char* what;
        const char* section;
        int indexBefore;
        QStringList items;
        int index;
    };
    const QStringList french{"Parallèle", "Croisée", "Anaglyphe"};
    // Taken together, the cases show the rules. A count of 0, a count other than the current
    // list's length, a huge count or a negative count all leave items and selection alone. A
    // missing ItemsStringN keeps the old item N. A selection of 0 or more is kept. With -1 the
    // file's index is taken only if it lies inside the list, so 7 in a list of 3 stays -1.
    const Case cases[] = {
        {"no list in the file keeps the items", "", 2, french, 2},
        {"ItemsCount 0 keeps the items", "ItemsCount=0\nItemIndex=0\n", 2, french, 2},
        {"a translated list keeps the selection the settings made",
         "ItemsCount=3\nItemsString0=Parallel\nItemsString1=Crossed\nItemsString2=Anaglyph\n"
         "ItemIndex=0\n",
         2,
         {"Parallel", "Crossed", "Anaglyph"},
         2},
        {"a missing item keeps the old text",
         "ItemsCount=3\nItemsString0=Parallel\nItemsString2=Anaglyph\n",
         1,
         {"Parallel", "Croisée", "Anaglyph"},
         1},
        {"a list of another length belongs to another control",
         "ItemsCount=2\nItemsString0=A\nItemsString1=B\nItemIndex=1\n", 2, french, 2},
        {"without a selection the file's is taken",
         "ItemsCount=3\nItemsString0=A\nItemsString1=B\nItemsString2=C\nItemIndex=1\n",
         -1,
         {"A", "B", "C"},
         1},
        {"a selection of the file out of the list becomes none",
         "ItemsCount=3\nItemsString0=A\nItemsString1=B\nItemsString2=C\nItemIndex=7\n",
         -1,
         {"A", "B", "C"},
         -1},
        {"a damaged count is refused", "ItemsCount=99999999\nItemsString0=A\n", 2, french, 2},
        {"a negative count is refused", "ItemsCount=-3\n", 2, french, 2},
    };
    for (const Case& c : cases) {
        tlngwindow w = sampleWindow();
        w.controls[2].itemIndex = c.indexBefore;
        // Every case's keys follow a window Caption, because without one nothing in the window
        // would be read.
        const QByteArray text =
            QByteArray("[FormSave]\nCaption=Save\n[ComboBoxKind]\n") + c.section;
        // The return value is not checked here; only the combo's state matters.
        ReadLngWindow(parse(text), w);
        EXPECT_EQ(w.controls[2].items, c.items) << c.what;
        EXPECT_EQ(w.controls[2].itemIndex, c.index) << c.what;
    }
}

// Sections are keyed by the control's name alone, so FormSize's BitBtnOk overwrites FormSave's
// Caption "OK" with "Valider".
TEST(LngTexts, ControlsOfOneNameShareOneSectionTheLaterWriterWins) {
    tlngwindow a = sampleWindow();
    tlngwindow b;
    b.name = "FormSize";
    b.caption = "Taille";
    b.controls.push_back(control(tlngkind::Button, "BitBtnOk", "Valider"));
    tinifile ini;
    WriteLngWindow(ini, a);
    WriteLngWindow(ini, b);
    EXPECT_EQ(ini.ReadString("BitBtnOk", "Caption", ""), "Valider");
    // A shorter list under the same name leaves no stale items behind.
    tlngwindow c;
    c.name = "FormOther";
    c.caption = "Autre";
    tlngcontrol combo = control(tlngkind::Combo, "ComboBoxKind", "");
    combo.items = QStringList{"Un"};
    combo.itemIndex = 0;
    c.controls.push_back(combo);
    // A one-item list replaces the three-item one under the same section. The check below shows
    // the old ItemsString1 is removed and not left behind.
    WriteLngWindow(ini, c);
    EXPECT_EQ(ini.ReadInteger("ComboBoxKind", "ItemsCount", -1), 1);
    EXPECT_FALSE(ini.ValueExists("ComboBoxKind", "ItemsString1"));
}

// The file is Windows-1252 text with CRLF line ends, and reading must yield the accented texts as
// Unicode.
TEST(LngFile, Windows1252FileKeepsItsAccents) {
    QTemporaryDir dir;
    const QString path = dir.filePath("old.lng");
    // The literal is split after \xC9 because a hex escape takes every following hex digit, and
    // "d" is one.
    writeBytes(path, "[FormSave]\r\nCaption=Fen\xEAtre \xE9tendue\r\n[Lng]\r\nlngEdit=\xC9"
                     "diter\r\n");
    tinifile ini;
    QString message;
    ASSERT_TRUE(ReadLanguageFile(path, ini, &message)) << message.toStdString();
    EXPECT_EQ(ini.ReadString("FormSave", "Caption", ""), "Fenêtre étendue");
    tlngstrings strings;
    // SaveLng is not in the file, so it keeps the default of a fresh tlngstrings.
    ReadLngStrings(ini, strings);
    EXPECT_EQ(strings.Edit, "Éditer");
    EXPECT_EQ(strings.SaveLng, "Enregistrer un Fichier Langue");
}

TEST(LngFile, DamagedFilesAreRefusedWithTheirCause) {
    QTemporaryDir dir;
    const QString garbage = dir.filePath("garbage.lng");
    // A 4096-byte pattern in which every '[' becomes '(' so that no line can open a section.
    QByteArray bytes(4096, '\0');
    for (int i = 0; i < bytes.size(); ++i) bytes[i] = char((i * 7919) & 0xff);
    bytes.replace('[', '(');
    writeBytes(garbage, bytes);
    const QString longLine = dir.filePath("long.lng");
    // 10 MiB (10485760 bytes) with no line break is refused for having no section, not for its
    // size, while the 17 MiB file below is refused as too large. So the size limit lies somewhere
    // between the two.
    writeBytes(longLine, QByteArray(10 * 1024 * 1024, 'a'));
    const QString huge = dir.filePath("huge.lng");
    writeBytes(huge, "[FormSave]\nCaption=" + QByteArray(17 * 1024 * 1024, 'a'));
    const QString fifo = dir.filePath("fifo.lng");
    // A named pipe: opening one for reading blocks until a writer appears, and the test expects it
    // refused as not an ordinary file.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    struct Case {
        QString path;
        const char* cause;
    };
    const Case cases[] = {
        {dir.filePath("none.lng"), "n'existe pas"},
        {garbage, "aucune section"},
        {longLine, "aucune section"},
        {huge, "trop grand"},
        {fifo, "pas un fichier ordinaire"},
        {dir.path(), "pas un fichier ordinaire"},
    };
    for (const Case& c : cases) {
        tinifile ini;
        // A section is placed in the ini before each read, and a failed read must leave the ini
        // with no sections at all.
        ini.WriteString("Left", "Over", "1");
        QString message;
        EXPECT_FALSE(ReadLanguageFile(c.path, ini, &message)) << c.path.toStdString();
        // The message must name both the path and the cause.
        EXPECT_TRUE(message.contains(c.path)) << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.cause))) << message.toStdString();
        EXPECT_TRUE(ini.Sections().isEmpty());
    }
}

// The path sits in two folders that do not exist yet, so writing must create them. A fresh
// tlngstrings supplies the default texts checked below.
TEST(LngFile, WrittenFileCarriesTheFreeStringsAndTheLanguage) {
    QTemporaryDir dir;
    const QString path = dir.filePath("sub/folder/new.lng");
    tlngstrings strings;
    strings.Language = "en";
    QString message;
    ASSERT_TRUE(WriteLanguageFile(path, strings, {sampleWindow()}, &message));
    tinifile ini;
    ASSERT_TRUE(ReadLanguageFile(path, ini, &message));
    // File/Name holds the full path the file was written to.
    EXPECT_EQ(ini.ReadString("File", "Name", ""), path);
    EXPECT_EQ(ini.ReadString("Lng", "lngSaveEdit", ""),
              "Voulez-vous enregistrer les  modifications ?");
    EXPECT_EQ(ini.ReadString("Messages", "lngquit", ""), "Quitter?");
    tlngstrings back;
    ReadLngStrings(ini, back);
    EXPECT_EQ(back.Language, "en");
    // The File section comes first in the written file.
    EXPECT_EQ(ini.Sections().first(), "File");
}

// The language code a file gives is read as the help folders and Qt's
// translations name it: lower case, without blanks; a file without one
// leaves the language as it was.
TEST(LngFile, LanguageCodeIsReadInLowerCase) {
    // An empty Language value and a missing Language line both leave the preset "xx". A code with
    // blanks and capitals comes back trimmed and in lower case.
    const struct {
        const char* line;
        const char* language;
    } cases[] = {
        {"Language=EN\r\n", "en"},
        {"Language=  De \r\n", "de"},
        {"Language=fr\r\n", "fr"},
        {"Language=\r\n", "xx"},
        {"", "xx"},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        // The same path is rewritten for each case; writeBytes truncates, so no earlier Language
        // line survives.
        const QString path = dir.filePath("lang.lng");
        writeBytes(path, QByteArray("[File]\r\nName=lang.lng\r\n") + c.line +
                             "[FormSave]\r\nCaption=Save\r\n");
        tinifile ini;
        QString message;
        ASSERT_TRUE(ReadLanguageFile(path, ini, &message)) << message.toStdString();
        tlngstrings strings;
        // Preset to "xx" so a language the file did not set shows up unchanged.
        strings.Language = "xx";
        ReadLngStrings(ini, strings);
        EXPECT_EQ(strings.Language, c.language) << c.line;
    }
}

TEST(LngFile, RunTimeTextsTravelInTheTextsSection) {
    tinifile out;
    WriteLngStrings(out, tlngstrings());
    EXPECT_EQ(out.ReadString("Texts", "ShiftInfo", ""), "Depla :");
    // The Texts section holds exactly the keys FreeTextKeys gives, in the same order.
    EXPECT_EQ(out.Keys("Texts"), FreeTextKeys());
    tlngstrings strings;
    // Reading also sets the program-wide free texts. ShiftInfo changes, the empty ViewLeft keeps
    // its default, and Unknown is not stored, so asking for it gives the key itself back.
    ReadLngStrings(parse("[Texts]\nShiftInfo=Shift:\nViewLeft=\nUnknown=x\n"), strings);
    EXPECT_EQ(FreeText("ShiftInfo"), "Shift:");
    EXPECT_EQ(FreeText("ViewLeft"), "Vue Gauche");
    EXPECT_EQ(FreeText("Unknown"), "Unknown");
    // Free texts are shared program-wide, so the test restores the defaults before it ends.
    ResetFreeTexts();
    EXPECT_EQ(FreeText("ShiftInfo"), "Depla :");
}

TEST(LngFile, NamesResolveInTheUserFolderThenTheProgramFolder) {
    QTemporaryDir dir;
    const tlngfolders f{dir.filePath("prog"), dir.filePath("user")};
    writeBytes(f.program + "/english.lng", "[File]\n");
    writeBytes(f.program + "/both.lng", "[File]\n");
    writeBytes(f.user + "/both.lng", "[File]\n");
    struct Case {
        const char* name;
        QString expected;
    };
    // Whatever folder or extension a name carries, only its base name plus ".lng" is used. The
    // user folder wins when both folders hold the file. A name found in neither resolves into the
    // user folder, and an empty name means current.lng.
    const Case cases[] = {
        {"english", f.program + "/english.lng"},
        {"english.lng", f.program + "/english.lng"},
        {"C:\\other\\english.txt", f.program + "/english.lng"},
        {"both.lng", f.user + "/both.lng"},
        {"C:\\other\\fr.lng", f.user + "/fr.lng"},
        {"/tmp/x/fr", f.user + "/fr.lng"},
        {"", f.user + "/current.lng"},
    };
    for (const Case& c : cases) EXPECT_EQ(LngFilePath(f, c.name), c.expected) << c.name;
    EXPECT_EQ(NewLngPath(f), f.user + "/new.lng");
}

TEST(LngFile, UserFolderFollowsXdgDataHome) {
    // The old value is kept and put back at the end; EXPECT failures do not return early, so the
    // restore always runs.
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", "/data/home");
    EXPECT_EQ(UserLngFolder(), "/data/home/kvtq/lng");
    // A relative XDG_DATA_HOME is ignored, as the base-directory rules say.
    qputenv("XDG_DATA_HOME", "rel");
    EXPECT_EQ(UserLngFolder(),
              QDir::cleanPath(qEnvironmentVariable("HOME") + "/.local/share/kvtq/lng"));
    qputenv("XDG_DATA_HOME", saved);
}

// Only names ending in .lng, in any case, are listed, and only files: folder.lng is a folder and
// is left out. Hidden files count. A name present in both folders appears once, and the sort
// ignores case, so Deutsch falls between current and english.
TEST(LngFile, ListingJoinsBothFoldersSortedWithoutDuplicates) {
    QTemporaryDir dir;
    const tlngfolders f{dir.filePath("prog"), dir.filePath("user")};
    writeBytes(f.program + "/english.lng", "");
    writeBytes(f.program + "/Deutsch.LNG", "");
    writeBytes(f.program + "/readme.txt", "");
    writeBytes(f.user + "/english.lng", "");
    writeBytes(f.user + "/.hidden.lng", "");
    writeBytes(f.user + "/current.lng", "");
    QDir().mkpath(f.user + "/folder.lng");
    EXPECT_EQ(ListLanguageFiles(f),
              (QStringList{".hidden.lng", "current.lng", "Deutsch.LNG", "english.lng"}));
    // A missing program folder together with an empty user path gives an empty list.
    EXPECT_TRUE(ListLanguageFiles({dir.filePath("none"), QString()}).isEmpty());
}

// The shipped file is made read-only for its owner, yet the copy in current.lng must come out
// writable.
TEST(LngChoice, OkCopiesTheChosenFileIntoCurrentAndAppliesIt) {
    QTemporaryDir dir;
    const tlngfolders f{dir.filePath("prog"), dir.filePath("user")};
    writeBytes(f.program + "/english.lng", "[File]\nLanguage=en\n");
    QFile::setPermissions(f.program + "/english.lng", QFileDevice::ReadOwner);
    writeBytes(f.user + "/current.lng", "[File]\nLanguage=fr\n");
    QStringList applied, saved;
    // The actions are apply, save and built-in, in that order. Each lambda appends the path
    // through the comma operator and then returns true.
    const tlngactions actions{[&](const QString& p) { return applied << p, true; },
                              [&](const QString& p) { return saved << p, true; }, nullptr};
    // The chosen name comes back. The second argument is the name the settings held.
    EXPECT_EQ(ChooseLanguageOk(f, "english.lng", "current.lng", actions), "english.lng");
    EXPECT_EQ(readBytes(f.user + "/current.lng"), "[File]\nLanguage=en\n");
    EXPECT_TRUE(QFileInfo(f.user + "/current.lng").isWritable());
    // The copy in the user folder is applied, not the shipped file, and the save action is never
    // called.
    EXPECT_EQ(applied, QStringList{f.user + "/current.lng"});
    EXPECT_TRUE(saved.isEmpty());
    // The shipped file is read, never written.
    EXPECT_EQ(readBytes(f.program + "/english.lng"), "[File]\nLanguage=en\n");
}

// Choosing current.lng, or an empty name, copies nothing, returns "current.lng" and applies the
// file each time. The save and built-in actions are null here, so these paths must not call them.
TEST(LngChoice, OkOnCurrentCopiesNothing) {
    QTemporaryDir dir;
    const tlngfolders f{dir.filePath("prog"), dir.filePath("user")};
    writeBytes(f.user + "/current.lng", "[File]\nLanguage=fr\n");
    QStringList applied;
    const tlngactions actions{[&](const QString& p) { return applied << p, true; }, nullptr,
                              nullptr};
    EXPECT_EQ(ChooseLanguageOk(f, "current.lng", "english.lng", actions), "current.lng");
    EXPECT_EQ(ChooseLanguageOk(f, "", "english.lng", actions), "current.lng");
    EXPECT_EQ(readBytes(f.user + "/current.lng"), "[File]\nLanguage=fr\n");
    EXPECT_EQ(applied.size(), 2);
}

TEST(LngChoice, MissingCurrentIsWrittenFromTheInterfaceFirst) {
    QTemporaryDir dir;
    const tlngfolders f{dir.filePath("prog"), dir.filePath("user")};
    QStringList order;
    // The save lambda writes the file itself, so the apply step that follows finds a file to read.
    const tlngactions actions{[&](const QString& p) { return order << "apply " + p, true; },
                              [&](const QString& p) {
                                  writeBytes(p, "[File]\n");
                                  return order << "save " + p, true;
                              },
                              nullptr};
    const QString current = f.user + "/current.lng";
    // With no current.lng present, Cancel first saves the interface into it and only then applies
    // it.
    EXPECT_EQ(ChooseLanguageCancel(f, actions), "current.lng");
    EXPECT_EQ(order, (QStringList{"save " + current, "apply " + current}));
    order.clear();
    // A chosen name that does not exist leaves the setting's name.
    EXPECT_EQ(ChooseLanguageOk(f, "gone.lng", "english.lng", actions), "english.lng");
    EXPECT_EQ(order, QStringList{"apply " + current});
}

// Two controls under one name conflict only when their texts differ; the kind does not matter.
// Each conflict line begins with the name and the windows involved. Two same-named controls inside
// one window list that window twice.
TEST(LngTexts, SectionsSharedWithDifferentTextsAreNamed) {
    tlngwindow a = sampleWindow();
    tlngwindow b;
    b.name = "FormSize";
    // Alike under one name: no conflict, whatever the kind of button.
    b.controls.push_back(control(tlngkind::Caption, "BitBtnOk", "OK", "Valider"));
    EXPECT_EQ(LngSectionConflicts({a, b}), QStringList{});
    b.controls.back().hint = "Confirmer";
    b.controls.push_back(control(tlngkind::Caption, "Other", "+"));
    b.controls.push_back(control(tlngkind::Caption, "Other", "-"));
    const QStringList conflicts = LngSectionConflicts({a, b});
    ASSERT_EQ(conflicts.size(), 2);
    EXPECT_TRUE(conflicts[0].startsWith("BitBtnOk (FormSave, FormSize)"))
        << conflicts[0].toStdString();
    EXPECT_TRUE(conflicts[1].startsWith("Other (FormSize, FormSize)"))
        << conflicts[1].toStdString();
}

// A translation of a free text is kept only if its %n places match the default's: none missing,
// none added, none repeated. The order may change, as the accepted BatchStopped text shows. An
// empty text also keeps the default.
TEST(FreeTexts, TranslationsKeepTheNumbersPlaces) {
    struct Case {
        const char* key;
        const char* text;
        const char* expected; // what FreeText then gives
    };
    const Case cases[] = {
        {"BatchDone", "Done - %1 pictures", "Done - %1 pictures"},
        {"BatchDone", "Done", "Fini - %1 images traitées"},
        {"BatchDone", "Done %2", "Fini - %1 images traitées"},
        {"BatchDone", "Done %1 of %1", "Fini - %1 images traitées"},
        {"BatchStopped", "%2 planned, %1 done", "%2 planned, %1 done"},
        {"EndOfList", "End of %1", "Fin de Liste"},
        {"EndOfList", "", "Fin de Liste"},
    };
    for (const Case& c : cases) {
        // Resetting before every case keeps an accepted text from leaking into the next case.
        ResetFreeTexts();
        SetFreeText(c.key, QString::fromUtf8(c.text));
        EXPECT_EQ(FreeText(c.key), QString::fromUtf8(c.expected)) << c.key << " " << c.text;
    }
    ResetFreeTexts();
}

TEST(FreeTexts, LineBreaksTravelAsBackslashN) {
    tinifile out;
    WriteLngStrings(out, tlngstrings());
    // In the source, "\\n" is the two characters backslash and n. A line break is written this way
    // and turned back into a real break on reading.
    EXPECT_EQ(out.ReadString("Texts", "HelpMissing", ""), "Fichier d'aide introuvable\\n%1");
    tlngstrings strings;
    ReadLngStrings(parse("[Texts]\nHelpMissing=Help file not found\\n%1\n"), strings);
    EXPECT_EQ(FreeText("HelpMissing"), "Help file not found\n%1");
    ResetFreeTexts();
}

TEST(FreeTexts, FiltersAndKindsFollowTheLanguage) {
    const QString filter = QString::fromUtf8(
        "Toutes les Images|*.bmp;*.jpg|Images(bmp,jpg)|*.bmp;*.jpg|Tous les Fichiers *.*|*.*"
        "|Params *.prm|*.prm");
    // With the default texts the filter comes back unchanged.
    EXPECT_EQ(FilterInLanguage(filter), filter);
    SetFreeText("FilterAllPictures", "All Pictures");
    SetFreeText("FilterPictures", "Pictures");
    SetFreeText("FilterAllFiles", "All Files");
    SetFreeText("KindName1", "Pair ");
    SetFreeText("OpenTitle10", "Open: Parameters");
    // After the change only the labels differ; the patterns and the "Params *.prm" label stay as
    // they were.
    EXPECT_EQ(FilterInLanguage(filter), "All Pictures|*.bmp;*.jpg|Pictures(bmp,jpg)|*.bmp;*.jpg|"
                                        "All Files *.*|*.*|Params *.prm|*.prm");
    // InitStereoKinds rebuilds StereoKindNames from the current free texts, so it must run after
    // SetFreeText. Index 11 takes the same name as index 1, while index 9 stays empty.
    InitStereoKinds();
    // The transient pair state reads as the pair.
    EXPECT_EQ(StereoKindNames[1], "Pair ");
    EXPECT_EQ(StereoKindNames[11], "Pair ");
    EXPECT_EQ(StereoKindNames[9], "");
    EXPECT_EQ(OpenDialogTitle(10), "Open: Parameters");
    EXPECT_EQ(OpenDialogTitle(9), "");
    ResetFreeTexts();
    // Reset alone does not touch the kind names; they return to French only once InitStereoKinds
    // runs again.
    InitStereoKinds();
    EXPECT_EQ(StereoKindNames[1], QString::fromUtf8("Couple d'Images Séparées "));
}

TEST(FreeTexts, TheCommandLineSpeaksEnglishWhereItShares) {
    // Only some texts switch to English: AutoNoMatches changes, EndOfList stays French, and
    // ResetFreeTexts brings the French text back.
    UseCommandLineEnglish();
    EXPECT_EQ(FreeText("AutoNoMatches"), "no reliable matches");
    EXPECT_EQ(FreeText("EndOfList"), "Fin de Liste");
    ResetFreeTexts();
    EXPECT_EQ(FreeText("AutoNoMatches"), "aucune correspondance fiable");
}

TEST(LngChoice, BuiltInFrenchIsAppliedAndBecomesTheWorkingCopy) {
    QTemporaryDir dir;
    const tlngfolders f{dir.filePath("prog"), dir.filePath("user")};
    writeBytes(f.user + "/current.lng", "[File]\nLanguage=en\n");
    QStringList order;
    const tlngactions actions{[&](const QString& p) { return order << "apply " + p, true; },
                              [&](const QString& p) {
                                  writeBytes(p, "[File]\nLanguage=fr\n");
                                  return order << "save " + p, true;
                              },
                              [&] { order << "built-in"; }};
    // An empty name comes back. The built-in action runs first, then save writes its result into
    // current.lng; apply is never called.
    EXPECT_EQ(ChooseBuiltInLanguage(f, actions), "");
    EXPECT_EQ(order, (QStringList{"built-in", "save " + f.user + "/current.lng"}));
    EXPECT_EQ(readBytes(f.user + "/current.lng"), "[File]\nLanguage=fr\n");
}
