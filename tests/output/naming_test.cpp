// Output names and folders: base names, file names, folder resolution,
// folder creation and its questions, the name list and the disk status.
#include "output/naming.h"

#include "core/settings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// The expected folder written with '\' as in the examples, in native form.
QString N(const char* path) {
    // Lets expected paths be written one way for every platform: "D:\\Photos\\x" becomes
    // "D:/Photos/x" and then takes the platform's own separator.
    return QDir::toNativeSeparators(QString::fromUtf8(path).replace(u'\\', u'/'));
}

// Fields as the save dialog shows them with its default values.
tnamingfields DefaultFields() {
    // "3d" is the base name that BuildFileName falls back to when neither the views nor a typed
    // name give one.
    tnamingfields f;
    f.LeftFile = "D:\\Photos\\IMG_1234.JPG";
    f.RightFile = "D:\\Photos\\IMG_1235.JPG";
    f.FileName = "3d";
    // Every kind folder is relative and is resolved against RepBase.
    const std::array<std::pair<int, const char*>, 8> folders = {{{KindLeft, ".\\l"},
                                                                 {KindRight, ".\\r"},
                                                                 {KindCrossed, ".\\x"},
                                                                 {KindParallel, ".\\p"},
                                                                 {KindOverUnder, ".\\v"},
                                                                 {KindAnaglyph, ".\\ana"},
                                                                 {KindDouble, ".\\bi"},
                                                                 {KindParams, ".\\prm"}}};
    for (const auto& [kind, folder] : folders) f.Folder[kind] = folder;
    // KindParams has an empty suffix, so a parameter file is named by the base alone.
    const std::array<std::pair<int, const char*>, 8> suffixes = {{{KindLeft, "_L"},
                                                                  {KindRight, "_R"},
                                                                  {KindCrossed, "_X"},
                                                                  {KindParallel, "_P"},
                                                                  {KindOverUnder, "_V"},
                                                                  {KindAnaglyph, "_A"},
                                                                  {KindDouble, "_Bi"},
                                                                  {KindParams, ""}}};
    for (const auto& [kind, suffix] : suffixes) f.Suffix[kind] = suffix;
    return f;
}

// Records the questions and answers them from a script.
class tscriptedquestions : public tfolderquestions {
public:
    std::vector<tcreateanswer> Answers; // for AskCreateDirectory, in order
    QStringList Asked;
    bool EditAccepts = true;
    QString EditTo; // replaces the proposed folder when not empty
    QStringList Edited;
    QStringList Errors;

    // Takes scripted answers from the front; once they run out, every further question gets No.
    tcreateanswer AskCreateDirectory(const QString& folder) override {
        Asked << folder;
        if (Answers.empty()) return tcreateanswer::No;
        const tcreateanswer a = Answers.front();
        Answers.erase(Answers.begin());
        return a;
    }
    bool EditNewFolder(QString& folder) override {
        Edited << folder;
        // Tested with isNull rather than isEmpty, so a blank "   " still replaces the folder while
        // the default null string leaves it alone.
        if (!EditTo.isNull()) folder = EditTo;
        return EditAccepts;
    }
    void ShowError(const QString& text) override { Errors << text; }
};

// A path below a regular file: no folder can ever be created there.
QString Uncreatable(const QTemporaryDir& dir) {
    // A folder can never be created under a regular file, which gives a path that fails the same
    // way everywhere.
    const QString file = dir.filePath("plainfile");
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write("x");
    return QDir::toNativeSeparators(file + "/sub/deeper");
}

// Restores the current directory, which ParamFilePath moves.
class tcwdguard {
public:
    // Saves the current directory on construction, and the destructor restores it so that later
    // tests start from the same place.
    tcwdguard() : saved_(QDir::currentPath()) {}
    ~tcwdguard() { QDir::setCurrent(saved_); }

private:
    QString saved_;
};

} // namespace

TEST(OutputNaming, BaseNameJoinsLeftStemAndLastTwoCharactersOfRight) {
    // The right name adds only the last two characters of its stem, so "IMG_1235" adds "35". An
    // empty right name or a blank stem like "  .jpg" adds nothing, not even the underscore. Only
    // the final extension is dropped, so "left.v2" keeps its dot.
    EXPECT_EQ(DefaultBaseName("D:\\Photos\\IMG_1234.JPG", "D:\\Photos\\IMG_1235.JPG"),
              "IMG_1234_35");
    EXPECT_EQ(DefaultBaseName("a.bmp", "b.bmp"), "a_b");
    EXPECT_EQ(DefaultBaseName("/home/u/left.v2.jpg", "/home/u/right"), "left.v2_ht");
    EXPECT_EQ(DefaultBaseName("a.bmp", ""), "a");
    EXPECT_EQ(DefaultBaseName("a.bmp", "  .jpg"), "a");
    EXPECT_EQ(DefaultBaseName("", ""), "");
}

TEST(OutputNaming, FileNameIsBaseSuffixAndExtensionOfTheKind) {
    tnamingfields f = DefaultFields();
    f.Jpeg = true;
    // With empty suffix and extension arguments, the kind's suffix field and the Jpeg flag decide
    // the name.
    EXPECT_EQ(BuildFileName("", "", KindCrossed, f), "IMG_1234_35_X.jpg");
    EXPECT_EQ(BuildFileName("", "", KindAnaglyph, f), "IMG_1234_35_A.jpg");
    // The params kind always ends in .prm, whatever Jpeg says.
    EXPECT_EQ(BuildFileName("", "", KindParams, f), "IMG_1234_35.prm");
    EXPECT_EQ(f.FileName, "IMG_1234_35"); // the field shows the base in use
    f.Jpeg = false;
    EXPECT_EQ(BuildFileName("", "", KindLeft, f), "IMG_1234_35_L.bmp");
    // A given suffix or extension wins over the fields.
    EXPECT_EQ(BuildFileName("_Z", " .JPG ", KindCrossed, f), "IMG_1234_35_Z.jpg");
    // Only .bmp and .jpg are written; kind 10 is always .prm.
    EXPECT_EQ(BuildFileName("", ".png", KindCrossed, f), "IMG_1234_35_X.bmp");
    // Even an explicit .jpg leaves the params extension alone.
    EXPECT_EQ(BuildFileName("", ".jpg", KindParams, f), "IMG_1234_35.prm");
    // Kinds without fields get no suffix from them.
    EXPECT_EQ(BuildFileName("", "", KindPair, f), "IMG_1234_35.bmp");
}

TEST(OutputNaming, TypedBaseNameLosesItsExtensionAndEmptySuffixLeavesBaseAlone) {
    tnamingfields f = DefaultFields();
    // With Rename set, the typed field becomes the base: it is trimmed and its picture extension
    // dropped, though the field itself keeps "vacances.jpg".
    f.Rename = true;
    f.FileName = "  vacances.jpg ";
    f.Jpeg = true;
    EXPECT_EQ(BuildFileName("", "", KindCrossed, f), "vacances_X.jpg");
    EXPECT_EQ(f.FileName, "vacances.jpg");
    // A blank suffix adds nothing, not even an underscore.
    f.Suffix[KindCrossed] = "   ";
    EXPECT_EQ(BuildFileName("", "", KindCrossed, f), "vacances.jpg");
    // A blank typed name falls back to "3d", which is also written back to the field.
    f.FileName = "   ";
    EXPECT_EQ(BuildFileName("", "", KindCrossed, f), "3d.jpg");
    EXPECT_EQ(f.FileName, "3d");
    // With no views and no typed name, the params file also uses "3d".
    f.Rename = false;
    f.LeftFile.clear();
    f.RightFile.clear();
    EXPECT_EQ(BuildFileName("", "", KindParams, f), "3d.prm");
}

TEST(OutputNaming, OnlyAPictureExtensionLeavesTheBaseOnce) {
    // Each case gives whether the typed name is used, the two view paths, the typed text and the
    // expected crossed JPEG name.
    const struct {
        bool rename;
        const char *left, *right, *typed, *expected;
    } cases[] = {
        {false, "/p/2023.05.01_L.jpg", "/p/2023.05.01_R.jpg", "", "2023.05.01_L__R_X.jpg"},
        {false, "/p/2023.05.02_L.jpg", "/p/2023.05.02_R.jpg", "", "2023.05.02_L__R_X.jpg"},
        {false, "/p/x.png.bmp", "", "", "x.png_X.jpg"},
        {true, "", "", "v1.2.TIF", "v1.2_X.jpg"},
        {true, "", "", "trip.2024", "trip.2024_X.jpg"},
        {true, "", "", "a.jpg.jpg", "a.jpg_X.jpg"},
    };
    // In the first case the left stem "2023.05.01_L", the last two characters "_R" of the right
    // stem and the suffix "_X" are joined into "2023.05.01_L__R_X.jpg". A final .bmp, .jpg or .TIF
    // is removed once, while ".2024" and an inner ".png" or ".jpg" stay.
    for (const auto& c : cases) {
        tnamingfields f = DefaultFields();
        f.Jpeg = true;
        f.Rename = c.rename;
        f.FileName = c.typed;
        f.LeftFile = c.left;
        f.RightFile = c.right;
        EXPECT_EQ(BuildFileName("", "", KindCrossed, f).toStdString(), c.expected);
    }
}

TEST(OutputNaming, NameNeverCarriesAFolder) {
    tnamingfields f = DefaultFields();
    f.Rename = true;
    // Slashes and backslashes in both the typed name and the suffix become underscores, so
    // "sub/evil" with "_a\\b" gives "sub_evil_a_b".
    f.FileName = "sub/evil";
    EXPECT_EQ(BuildFileName("_a\\b", ".bmp", KindLeft, f), "sub_evil_a_b.bmp");
}

TEST(OutputNaming, ResolveFolderFollowsTheExamples) {
    const QString left = "D:\\Photos\\IMG_1234.JPG";
    // Arguments are the base, the kind folder and the left image; a relative kind folder goes
    // under the base after its ".\\" is dropped.
    EXPECT_EQ(ResolveFolder("D:\\Photos\\", ".\\x", left), N("D:\\Photos\\x"));
    // A base of "." stands for the left image's folder, here D:\\Photos.
    EXPECT_EQ(ResolveFolder(".", ".\\ana", left), N("D:\\Photos\\ana"));
    // An absolute kind folder replaces the base and loses its trailing delimiter.
    EXPECT_EQ(ResolveFolder("D:\\Out", "E:\\Stereo\\", left), N("E:\\Stereo"));
    // An empty kind folder leaves the base as it is.
    EXPECT_EQ(ResolveFolder("D:\\Out", "", left), N("D:\\Out"));
    // A bare drive becomes its root.
    EXPECT_EQ(ResolveFolder("D:\\Out", "E:", left), N("E:\\"));
    // Leading dots and delimiters of a relative folder go.
    EXPECT_EQ(ResolveFolder("D:\\Out", "..\\up", left), N("D:\\Out\\up"));
    // Junk around both texts.
    EXPECT_EQ(ResolveFolder(" D:\\Out\\.* ", " .\\x\\? ", left), N("D:\\Out\\x"));
    // Stray "*", "." and spaces at either end of the kind folder are removed, leaving "E:\\S".
    EXPECT_EQ(ResolveFolder("D:\\Out", " *E:\\S. ", left), N("E:\\S"));
}

TEST(OutputNaming, ResolveFolderWorksWithNativePaths) {
    // With no left image, the base is used as given.
    EXPECT_EQ(ResolveFolder("/home/u/Photos/", "./x", ""), N("/home/u/Photos/x"));
    EXPECT_EQ(ResolveFolder(".", "./l", "/home/u/Photos/a.jpg"), N("/home/u/Photos/l"));
    EXPECT_EQ(ResolveFolder("/home/u", "/srv/out/", ""), N("/srv/out"));
    // The root stays the root instead of turning into the current directory.
    EXPECT_EQ(ResolveFolder("/", ".\\x", ""), N("/x"));
    // An absolute root kind folder stays "/".
    EXPECT_EQ(ResolveFolder("/home/u", "/", ""), N("/"));
    // A base of junk alone stands for the left image's folder too.
    EXPECT_EQ(ResolveFolder(" . ", ".\\x", "/p/q.jpg"), N("/p/x"));
}

TEST(OutputNaming, RelativeFolderWithoutBaseHangsUnderTheCurrentDirectory) {
    const QString cwd = QDir::toNativeSeparators(QDir::currentPath());
    // With no base and no left image, the current directory serves as the base.
    EXPECT_EQ(ResolveFolder("", ".\\x", ""), cwd + QDir::separator() + "x");
    // "." with no left image: the current directory as well.
    EXPECT_EQ(ResolveFolder(".", ".\\x", ""), cwd + QDir::separator() + "x");
    // Everything empty stays empty.
    EXPECT_EQ(ResolveFolder("", "", ""), "");
}

TEST(OutputNaming, KindFolderUsesTheTrimmedBaseAndIsEmptyForKindsWithoutFolder) {
    tnamingfields f = DefaultFields();
    // Spaces around RepBase are dropped before the kind folder is joined.
    f.RepBase = "  D:\\Photos  ";
    EXPECT_EQ(KindFolder(KindDouble, f), N("D:\\Photos\\bi"));
    EXPECT_EQ(KindFolder(KindParams, f), N("D:\\Photos\\prm"));
    // KindSingle and KindNone have no folder field, so the result is empty.
    EXPECT_EQ(KindFolder(KindSingle, f), "");
    EXPECT_EQ(KindFolder(KindNone, f), "");
}

TEST(OutputNaming, EnsureFolderCreatesSilentlyOrAfterAsking) {
    QTemporaryDir dir;
    // One question object serves all three cases, so Edited builds up across them.
    tscriptedquestions q;

    QString folder = "./a/b";
    // After the folder come create and then silent, as the later cases show; the folder argument
    // is rewritten to the resolved native path.
    EXPECT_TRUE(EnsureFolder(dir.path(), folder, true, true, "", q));
    EXPECT_EQ(folder, QDir::toNativeSeparators(dir.path() + "/a/b"));
    EXPECT_TRUE(QDir(dir.path() + "/a/b").exists());
    EXPECT_TRUE(q.Edited.isEmpty());

    // Asking: the user edits the folder, which is created and handed back.
    folder = "./c";
    q.EditTo = QDir::toNativeSeparators(dir.path() + "/edited/d");
    // Not silent, so EditNewFolder is offered the resolved path and the folder it returns is
    // created in its place.
    EXPECT_TRUE(EnsureFolder(dir.path(), folder, true, false, "", q));
    EXPECT_EQ(q.Edited, QStringList{QDir::toNativeSeparators(dir.path() + "/c")});
    EXPECT_EQ(folder, q.EditTo);
    EXPECT_TRUE(QDir(q.EditTo).exists());
    EXPECT_FALSE(QDir(dir.path() + "/c").exists());

    // Without create a missing folder is made only in silent mode.
    folder = "./e";
    // With create off and silent off, the missing folder is not made and the call fails.
    EXPECT_FALSE(EnsureFolder(dir.path(), folder, false, false, "", q));
    EXPECT_FALSE(QDir(dir.path() + "/e").exists());
    // Silent mode creates it anyway.
    EXPECT_TRUE(EnsureFolder(dir.path(), folder, false, true, "", q));
    EXPECT_TRUE(QDir(dir.path() + "/e").exists());
}

TEST(OutputNaming, FolderThatCannotBeCreatedFailsWithItsMessage) {
    QTemporaryDir dir;
    const QString bad = Uncreatable(dir);
    tscriptedquestions q;
    QString folder = bad;
    // Silent mode fails without showing any message.
    EXPECT_FALSE(EnsureFolder("", folder, true, true, "", q));
    EXPECT_TRUE(q.Errors.isEmpty()); // silent

    folder = bad;
    // When asking, the failure is shown with the French message that quotes the path.
    EXPECT_FALSE(EnsureFolder("", folder, true, false, "", q));
    EXPECT_EQ(q.Errors,
              QStringList{QString::fromUtf8("Impossible de créer le Dossier: '") + bad + "'"});
    EXPECT_FALSE(CreateWholePath(bad));
    // An empty path cannot be created either.
    EXPECT_FALSE(CreateWholePath(""));
}

TEST(OutputNaming, AskCreateFolderAnswers) {
    QTemporaryDir dir;
    tscriptedquestions q;

    QString existing = dir.path();
    // A folder that already exists succeeds without any question.
    EXPECT_TRUE(AskCreateFolder(existing, q));
    EXPECT_TRUE(q.Edited.isEmpty()); // no question for a folder that exists

    QString folder = dir.filePath("new");
    q.EditAccepts = false;
    // Refusing the edit fails and creates nothing.
    EXPECT_FALSE(AskCreateFolder(folder, q));
    EXPECT_FALSE(QDir(folder).exists());

    q.EditAccepts = true;
    q.EditTo = "   ";
    // A blank edited folder counts as a refusal.
    EXPECT_FALSE(AskCreateFolder(folder, q));

    q.EditTo = dir.path();
    // Editing to an existing folder succeeds, but the user is told that it already exists.
    EXPECT_TRUE(AskCreateFolder(folder, q));
    EXPECT_EQ(q.Errors, QStringList{QString::fromUtf8("Le Dossier existe déjà")});
}

TEST(OutputNaming, CheckOutputFoldersAsksInOrderAndYesToAllStopsAsking) {
    QTemporaryDir dir;
    tnamingfields f = DefaultFields();
    f.RepBase = dir.path();
    f.Ticked[KindParams] = f.Ticked[KindLeft] = f.Ticked[KindCrossed] = f.Ticked[KindAnaglyph] =
        true;
    // Four kinds are ticked; l already exists.
    QDir(dir.path()).mkdir("l"); // exists: never asked about

    tscriptedquestions q;
    // The first question gets No and the second YesToAll.
    q.Answers = {tcreateanswer::No, tcreateanswer::YesToAll};
    EXPECT_TRUE(CheckOutputFolders(f, q));
    const QString base = QDir::toNativeSeparators(dir.path()) + QDir::separator();
    // Only missing folders are asked about, prm before x; ana comes after YesToAll and is created
    // without a question. The call still returns true although prm was refused.
    EXPECT_EQ(q.Asked, (QStringList{base + "prm", base + "x"}));
    EXPECT_FALSE(QDir(dir.path() + "/prm").exists()); // No
    EXPECT_TRUE(QDir(dir.path() + "/x").exists());    // Yes to all
    EXPECT_TRUE(QDir(dir.path() + "/ana").exists());  // created without asking
}

TEST(OutputNaming, CheckOutputFoldersAsksAgainAfterNoAndStopsOnAbort) {
    QTemporaryDir dir;
    tnamingfields f = DefaultFields();
    f.RepBase = dir.path();
    f.Ticked[KindRight] = f.Ticked[KindParallel] = f.Ticked[KindOverUnder] = true;

    tscriptedquestions q;
    q.Answers = {tcreateanswer::Cancel, tcreateanswer::Yes, tcreateanswer::Abort};
    // Cancel leaves r uncreated but asking goes on, Yes creates p, and Abort leaves v uncreated
    // and makes the whole call return false.
    EXPECT_TRUE(CheckOutputFolders(f, q) == false);
    EXPECT_EQ(q.Asked.size(), 3);
    EXPECT_FALSE(QDir(dir.path() + "/r").exists());
    EXPECT_TRUE(QDir(dir.path() + "/p").exists());
    EXPECT_FALSE(QDir(dir.path() + "/v").exists());
}

TEST(OutputNaming, CheckOutputFoldersCreatesWithoutAskingWhenAskingIsOff) {
    QTemporaryDir dir;
    tnamingfields f = DefaultFields();
    f.RepBase = dir.path();
    f.Ticked[KindParams] = f.Ticked[KindRight] = f.Ticked[KindAnaglyph] = true;
    tscriptedquestions q; // no answer scripted: a question would be a fault
    // With asking off, every missing ticked folder is created and no question is put.
    EXPECT_TRUE(CheckOutputFolders(f, q, /*ask*/ false));
    EXPECT_TRUE(q.Asked.isEmpty());
    for (const char* sub : {"prm", "r", "ana"})
        EXPECT_TRUE(QDir(dir.path() + "/" + sub).exists()) << sub;
}

TEST(OutputNaming, CheckOutputFoldersReportsAFolderThatCannotBeCreated) {
    QTemporaryDir dir;
    tnamingfields f = DefaultFields();
    f.Folder[KindLeft] = Uncreatable(dir);
    f.Ticked[KindLeft] = true;
    tscriptedquestions q;
    q.Answers = {tcreateanswer::Yes};
    // A folder that cannot be made after a Yes is reported through ShowError with its path, and
    // the call still returns true.
    EXPECT_TRUE(CheckOutputFolders(f, q));
    ASSERT_EQ(q.Errors.size(), 1);
    EXPECT_TRUE(q.Errors[0].contains(f.Folder[KindLeft]));
}

TEST(OutputNaming, ParamFilePathCreatesTheFolderAndMovesTheCurrentDirectory) {
    tcwdguard cwd;
    QTemporaryDir dir;
    tnamingfields f = DefaultFields();
    f.RepBase = dir.path();
    tscriptedquestions q;
    QString path;
    // The folder is RepBase plus ".\\prm", and the file is the default base with ".prm".
    ASSERT_TRUE(ParamFilePath(f, /*askBeforeCreateDir*/ false, q, path));
    const QString folder = QDir::toNativeSeparators(dir.path() + "/prm");
    EXPECT_EQ(path, folder + QDir::separator() + "IMG_1234_35.prm");
    EXPECT_TRUE(QDir(folder).exists());
    // The current directory moves into the params folder; tcwdguard undoes this at the end.
    EXPECT_EQ(QDir::toNativeSeparators(QDir::currentPath()), folder);
    EXPECT_TRUE(q.Edited.isEmpty());
}

TEST(OutputNaming, ParamFilePathLeavesThePathWhenTheFolderCannotBeHad) {
    tcwdguard cwd;
    QTemporaryDir dir;
    tnamingfields f = DefaultFields();
    f.Folder[KindParams] = Uncreatable(dir);
    tscriptedquestions q;
    QString path = "given";
    // When the folder cannot be made, the output path stays as it was.
    EXPECT_FALSE(ParamFilePath(f, false, q, path));
    EXPECT_EQ(path, "given");
    // Asking first: the user refuses.
    q.EditAccepts = false;
    f.Folder[KindParams] = ".\\prm";
    f.RepBase = dir.path();
    // With asking on, the edit question is put once and refusing it fails the call.
    EXPECT_FALSE(ParamFilePath(f, true, q, path));
    EXPECT_EQ(q.Edited.size(), 1);
}

TEST(OutputNaming, RememberSaveDirKeepsTheFolderOfEachKind) {
    tsettings s;
    // Member pointers pair each kind with the settings field that remembers its last save folder.
    const std::array<std::pair<int, QString tsettings::*>, 8> map = {{
        {KindCrossed, &tsettings::SaveDirSX},
        {KindParallel, &tsettings::SaveDirSP},
        {KindAnaglyph, &tsettings::SaveDirAna},
        {KindOverUnder, &tsettings::SaveDirSV},
        {KindDouble, &tsettings::SaveDirBi},
        {KindLeft, &tsettings::SaveDirL},
        {KindRight, &tsettings::SaveDirR},
        {KindParams, &tsettings::SaveDirPrm},
    }};
    for (const auto& [kind, member] : map) {
        RememberSaveDir(QString("folder%1").arg(kind), kind, s);
        EXPECT_EQ(s.*member, QString("folder%1").arg(kind)) << kind;
    }
    // Kinds outside the table, such as 0, 1, 9 and 42, all store into SaveDirImg.
    for (const int kind : {0, 1, 9, 42}) {
        RememberSaveDir(QString("img%1").arg(kind), kind, s);
        EXPECT_EQ(s.SaveDirImg, QString("img%1").arg(kind));
    }
    // KindFolderSetting gives the settings field for a kind's folder, or nullptr for a kind that
    // has none.
    EXPECT_EQ(KindFolderSetting(KindAnaglyph), &tsettings::DirAna);
    EXPECT_EQ(KindFolderSetting(KindParams), &tsettings::DirPrm);
    EXPECT_EQ(KindFolderSetting(KindSingle), nullptr);
}

TEST(OutputNaming, NameListMarksMissingFolders) {
    QTemporaryDir dir;
    tnamingfields f = DefaultFields();
    f.RepBase = dir.path();
    f.Jpeg = true;
    f.Ticked[KindParams] = f.Ticked[KindCrossed] = f.Ticked[KindLeft] = true;
    QDir(dir.path()).mkdir("x");
    const QString base = QDir::toNativeSeparators(dir.path()) + QDir::separator();
    const QString sep = QDir::separator();
    // Each ticked kind gives its full path, in the order left, crossed, params, and a marker line
    // follows any entry whose folder is missing; x exists, so it gets no marker.
    EXPECT_EQ(
        OutputNameList(f),
        (QStringList{base + "l" + sep + "IMG_1234_35_L.jpg", " !!Directory doesn't exist!!",
                     base + "x" + sep + "IMG_1234_35_X.jpg", base + "prm" + sep + "IMG_1234_35.prm",
                     " !!Directory doesn't exist!!"}));
}

TEST(OutputNaming, DefaultButtonRestoresTheBaseNameFromTheViews) {
    tnamingfields f = DefaultFields();
    f.Rename = true;
    f.FileName = "typed";
    // Takes the base from the views again and clears Rename.
    DefaultFileNameField(f);
    EXPECT_EQ(f.FileName, "IMG_1234_35");
    EXPECT_FALSE(f.Rename);
    f.LeftFile.clear();
    f.RightFile.clear();
    // Without views the field falls back to "3d".
    DefaultFileNameField(f);
    EXPECT_EQ(f.FileName, "3d");
}

TEST(OutputNaming, NormalizeFolderCleansBothEndsAndEndsWithOneDelimiter) {
    const QString sep = QDir::separator();
    // An empty folder becomes just the separator.
    EXPECT_EQ(NormalizeFolder(""), sep);
    // Spaces and a trailing "." are removed, and exactly one delimiter ends the result.
    EXPECT_EQ(NormalizeFolder(" C:\\Photos\\. "), N("C:\\Photos\\"));
    EXPECT_EQ(NormalizeFolder("/home/u/"), N("/home/u/"));
    // The leading "*?" is removed as well.
    EXPECT_EQ(NormalizeFolder("*?x"), "x" + sep);
}

TEST(OutputNaming, MakeRelativeFolderCutsTheBase) {
    // A folder below the base becomes ".\\x\\" in the platform's separators.
    EXPECT_EQ(MakeRelativeFolder("C:\\Photos\\x", "C:\\Photos"), N(".\\x\\"));
    EXPECT_EQ(MakeRelativeFolder("/home/u/out/x/", "/home/u/out"), N(".\\x\\"));
    // A blank folder becomes the relative current folder.
    EXPECT_EQ(MakeRelativeFolder("   ", "/home/u"), N(".\\"));
    EXPECT_EQ(MakeRelativeFolder(".\\bi", "/home/u"), ".\\bi"); // already relative: as is
    // A folder outside the base stays absolute and gains a trailing delimiter.
    EXPECT_EQ(MakeRelativeFolder("/srv/x", "/home/u"), N("/srv/x/"));
    // A folder that only shares the beginning of a name is not below the base.
    EXPECT_EQ(MakeRelativeFolder("/home/user2/x", "/home/user"), N("/home/user2/x/"));
#ifdef Q_OS_WIN
    // On Windows the comparison ignores case, and the result keeps its backslashes.
    EXPECT_EQ(MakeRelativeFolder("c:\\photos\\x", "C:\\Photos"), ".\\x\\");
#else
    // Folder names differ by case here.
    EXPECT_EQ(MakeRelativeFolder("/home/U/x", "/home/u"), N("/home/U/x/"));
#endif
}

TEST(OutputNaming, RelativeFoldersButtonRewritesEveryKindFolder) {
    tnamingfields f = DefaultFields();
    f.RepBase = "/home/u";
    f.Folder[KindCrossed] = "/home/u/x";
    f.Folder[KindParams] = "/srv/prm";
    // Each kind folder is rewritten against RepBase; folders that are already relative stay as
    // they were.
    MakeFoldersRelative(f);
    EXPECT_EQ(f.Folder[KindCrossed], N(".\\x\\"));
    EXPECT_EQ(f.Folder[KindParams], N("/srv/prm/"));
    EXPECT_EQ(f.Folder[KindLeft], ".\\l");
}

TEST(OutputNaming, DiskSpaceTextInMegabytesAndWholePercent) {
    // 100 GiB total, 25 GiB + 1 MiB - 1 byte free.
    EXPECT_EQ(FormatDiskSpace("C:", 107374182400LL, 26843545600LL + 1048575),
              "C: - Espace: 102400 Mo / Libre: 25600 Mo  soit 25 %");
    // Sizes are whole megabytes rounded down: 107374182400 / 1048576 is 102400, 26844594175 bytes
    // is 25600.99 and shows as 25600, and 1048575 bytes shows as 0.
    EXPECT_EQ(FormatDiskSpace("/", 1048575, 1000), "/ - Espace: 0 Mo / Libre: 0 Mo  soit 0 %");
    // 2 of 3 megabytes is 66.7 %, shown as 66, so the percentage is rounded down too.
    EXPECT_EQ(FormatDiskSpace("E:", 3LL * 1048576, 2LL * 1048576),
              "E: - Espace: 3 Mo / Libre: 2 Mo  soit 66 %");
    // Drives with a '%' in their name do not disturb the text.
    EXPECT_EQ(FormatDiskSpace("%2", 0, 0), "%2 - Espace: 0 Mo / Libre: 0 Mo  soit 0 %");

    QTemporaryDir dir;
    // A path that does not exist yet gives "New Directory" instead of figures.
    EXPECT_EQ(DiskSpaceText(dir.filePath("nothere")), "New Directory");
    const QRegularExpression line("^.+ - Espace: [0-9]+ Mo / Libre: [0-9]+ Mo  soit [0-9]+ %$");
    EXPECT_TRUE(line.match(DiskSpaceText(dir.path())).hasMatch())
        << DiskSpaceText(dir.path()).toStdString();
    // A drive letter is returned with its colon.
    EXPECT_EQ(DriveOf("D:\\Photos"), "D:");
    EXPECT_FALSE(DriveOf(dir.filePath("a/b/c")).isEmpty());
}

TEST(OutputNaming, FileSizeInBytesAndZeroWhenNotAFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("f.bin");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(3000, 'a'));
    f.close();
    EXPECT_EQ(FileSizeBytes(path), 3000);
    // A missing path gives 0.
    EXPECT_EQ(FileSizeBytes(dir.filePath("missing")), 0);
    // A directory also gives 0 rather than a size.
    EXPECT_EQ(FileSizeBytes(dir.path()), 0);
}
