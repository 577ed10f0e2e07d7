// The parameter file's folders: images found in place or through the
// redirection, the writer's folders and dialogs, the default name and the
// commands.
#include "core/paramfixture.h"

namespace {

// Shares the ParamFile fixture's temporary folder, fake host and settings under a suite name of
// its own.
class ParamFileFolders : public ParamFile {};

} // namespace

TEST_F(ParamFileFolders, ImagesFoundInPlaceNeedNoRedirection) {
    const QString left = Write("l.jpg", "x");
    const QString right = Write("r.jpg", "x");
    const QString path = Write("here.prm", "[Left]\nfilename=" + left.toUtf8() +
                                               "\n[Right]\nfilename=" + right.toUtf8() + "\n");
    // A folder that does not exist: because both images are where the file says, the redirection
    // folder is never needed and no dialog is shown.
    settings_.DirOpenImgL = "/nowhere";
    tviewpair pair;
    ReadParams(pair, path, true, host_, settings_, {u'.', u','});
    EXPECT_EQ(pair.ImgLeft.filename, left);
    EXPECT_EQ(pair.ImgRight.filename, right);
    EXPECT_TRUE(host_.RedirectLeft.isEmpty());
}

TEST_F(ParamFileFolders, RedirectionOnFindsImagesByFileNameInTheirFolders) {
    QDir(dir_.path()).mkdir("L");
    QDir(dir_.path()).mkdir("R");
    const QString left = Write("L/img1.jpg", "x");
    const QString right = Write("R/img2.jpg", "x");
    settings_.DirOpenImgL = Path("L");
    settings_.DirOpenImgR = Path("R");
    // With RedirectOpen set, only the file names img1.jpg and img2.jpg count, and they are looked
    // up in DirOpenImgL and DirOpenImgR rather than in D:\old.
    RedirectOpen = true;
    const QString path = Write("moved.prm", "[Left]\n"
                                            "filename=D:\\old\\img1.jpg\n"
                                            "[Right]\n"
                                            "filename=D:\\old\\img2.jpg\n");
    tviewpair pair;
    ReadParams(pair, path, true, host_, settings_, {u'.', u','});
    EXPECT_EQ(pair.ImgLeft.filename, left);
    EXPECT_EQ(pair.ImgRight.filename, right);
    EXPECT_TRUE(host_.RedirectLeft.isEmpty());
}

TEST_F(ParamFileFolders, MissingImageAsksForTheFoldersAndMovesTheName) {
    QDir(dir_.path()).mkdir("L");
    QDir(dir_.path()).mkdir("R");
    const QString left = Write("L/img1.jpg", "x");
    const QString right = Write("R/img2.jpg", "x");
    // No left folder is set, so only the right dialog has a previous folder to offer.
    settings_.DirOpenImgR = "/previous/right";
    host_.DialogLeft = Path("L");
    host_.DialogRight = Path("R");
    // The fake dialog answers with the L and R folders and reports redirection as switched on.
    host_.DialogTicks = true;
    const QString path = Write("lost.prm", "[Left]\n"
                                           "filename=D:\\old\\img1.jpg\n"
                                           "[Right]\n"
                                           "filename=D:\\old\\img2.jpg\n");
    tviewpair pair;
    // The parameters are applied to views whose names come from the file.
    ReadParams(pair, path, true, host_, settings_, {u'.', u','});
    // Each list records what the fake dialog was offered: for the left view the missing image's
    // folder in native separators, for the right the previous right folder.
    EXPECT_EQ(host_.RedirectLeft, QStringList{QDir::toNativeSeparators("D:/old")});
    EXPECT_EQ(host_.RedirectRight, QStringList{"/previous/right"});
    EXPECT_EQ(pair.ImgLeft.filename, left);
    // The dialog switched redirection on: the right image is found at once.
    EXPECT_EQ(pair.ImgRight.filename, right);
}

TEST_F(ParamFileFolders, MissingImageWithoutRedirectionFolderKeepsItsName) {
    const QString path = Write("lost.prm", "[Left]\n"
                                           "filename=D:\\old\\img1.jpg\n"
                                           "[Right]\n"
                                           "filename=/old/img2.jpg\n");
    // A folder of blanks counts as no redirection folder, so neither image is found and both keep
    // the names the file gave.
    settings_.DirOpenImgL = "   ";
    tviewpair pair;
    ReadParams(pair, path, true, host_, settings_, {u'.', u','});
    EXPECT_EQ(pair.ImgLeft.filename, "D:\\old\\img1.jpg");
    EXPECT_EQ(pair.ImgRight.filename, "/old/img2.jpg");
    // Left dialog: the image's folder and the right folder; right dialog:
    // the left folder and the image's folder.
    EXPECT_EQ(host_.RedirectLeft, (QStringList{QDir::toNativeSeparators("D:/old"), "   "}));
    EXPECT_EQ(host_.RedirectRight, (QStringList{"", QDir::toNativeSeparators("/old")}));
    // Both images are missing, yet the pair is reloaded once.
    EXPECT_EQ(host_.Reloads.size(), 1u);
}

TEST_F(ParamFileFolders, WriterCreatesMissingFoldersAndFailsCleanly) {
    // Both a and a/b are missing and must be created before the file is written.
    const QString deep = Path("a/b/c.prm");
    EXPECT_TRUE(WriteParams(SamplePair(), deep, false, host_, settings_));
    EXPECT_TRUE(QFile::exists(deep));
    // OpenDirPrm follows the folder of the file just written.
    EXPECT_EQ(settings_.OpenDirPrm, Path("a/b"));

    // "plain" is a file, so no folder can be made below it; these three failures must leave
    // PrmFileName as it was and the busy count back at zero.
    Write("plain", "x");
    PrmFileName = "before.prm";
    EXPECT_FALSE(WriteParams(SamplePair(), Path("plain/sub/c.prm"), false, host_, settings_));
    EXPECT_FALSE(WriteParams(SamplePair(), Path("a"), false, host_, settings_)); // a folder
    EXPECT_FALSE(WriteParams(SamplePair(), "  ", false, host_, settings_));
    EXPECT_EQ(PrmFileName, "before.prm");
    EXPECT_EQ(host_.Busy, 0);
}

TEST_F(ParamFileFolders, WriterDialogCanCancelOrRename) {
    const QString path = Path("d.prm");
    // The dialog is cancelled: nothing is written and the call fails.
    host_.SaveAccepts = false;
    EXPECT_FALSE(WriteParams(SamplePair(), path, true, host_, settings_));
    EXPECT_FALSE(QFile::exists(path));

    host_.SaveAccepts = true;
    // The accepted dialog renames the target, so the file exists only under the new name and
    // PrmFileName takes it; SaveAsked counts both calls.
    host_.SaveRenameTo = Path("renamed.prm");
    EXPECT_TRUE(WriteParams(SamplePair(), path, true, host_, settings_));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(QFile::exists(host_.SaveRenameTo));
    EXPECT_EQ(PrmFileName, host_.SaveRenameTo);
    EXPECT_EQ(host_.SaveAsked, 2);
}

TEST_F(ParamFileFolders, DefaultNameComesFromTheSaveFieldsOrFallsBackToCurrentPrm) {
    tnamingfields fields;
    fields.LeftFile = "/p/IMG_1234.JPG";
    fields.RightFile = "/p/IMG_1235.JPG";
    fields.RepBase = dir_.path();
    // The folder is relative to RepBase; the expected name joins the left stem with the last two
    // digits of the right one, IMG_1234 and IMG_1235 giving IMG_1234_35.
    fields.Folder[KindParams] = ".\\prm";
    settings_.AskBeforeCreateDir = false;
    tfixedfolderanswers answers(false);
    const QString expected = Path("prm/IMG_1234_35.prm");
    EXPECT_EQ(DefaultParamName(fields, settings_, answers, host_), expected);
    EXPECT_EQ(PrmFileName, expected);

    // A folder below a plain file cannot be created, so the name falls back to "current.prm".
    Write("plain", "x");
    fields.Folder[KindParams] = Path("plain/prm");
    EXPECT_EQ(DefaultParamName(fields, settings_, answers, host_), "current.prm");
}

TEST_F(ParamFileFolders, SaveAndOpenCommandsGoThroughTheirDialogs) {
    tnamingfields fields;
    fields.LeftFile = "/p/IMG_1234.JPG";
    fields.RepBase = dir_.path();
    fields.Folder[KindParams] = ".\\prm";
    settings_.AskBeforeCreateDir = false;
    tfixedfolderanswers answers(false);
    // Only LeftFile is set, so the default name is IMG_1234.prm; the save dialog is asked exactly
    // once.
    EXPECT_TRUE(SaveParams(SamplePair(), fields, host_, settings_, answers));
    EXPECT_EQ(host_.SaveAsked, 1);
    const QString saved = Path("prm/IMG_1234.prm");
    EXPECT_TRUE(QFile::exists(saved));

    settings_.OpenDirPrm = "/start/here";
    tviewpair pair;
    // With no OpenAnswer the dialog counts as cancelled: it starts in OpenDirPrm, proposes the
    // file just saved, and nothing is reloaded.
    EXPECT_EQ(OpenParamsDialog(pair, true, fields, host_, settings_, answers),
              tparamread::Refused); // cancelled
    EXPECT_EQ(host_.OpenStart, "/start/here");
    EXPECT_EQ(host_.OpenProposed, saved);
    EXPECT_TRUE(host_.Reloads.empty());

    // Answering with the saved file reads it, takes the right name from SamplePair's data and
    // moves OpenDirPrm to the file's folder.
    host_.OpenAnswer = saved;
    EXPECT_EQ(OpenParamsDialog(pair, true, fields, host_, settings_, answers), tparamread::Read);
    EXPECT_EQ(pair.ImgRight.filename, "D:\\Photos\\IMG_1235.JPG");
    EXPECT_EQ(settings_.OpenDirPrm, Path("prm"));
}
