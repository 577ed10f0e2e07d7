// The redirection lookup: names kept or moved to the redirection folder by
// their file part, and what counts as found.
#include "lists/redirect.h"

#include "core/redirectedfile.h"
#include "core/settings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Checks RedirectedExists, which takes a name by reference, a folder and a switch, and returns
// whether the image file is found. With the switch off, or with an empty or blank folder, the name
// is kept and only tested. With it on, the name's file part, cut at a backslash or a slash, is
// joined to the folder with one native separator, and the name becomes that path even when no file
// is there. The dialog helpers show stored folders, tick the switch when a folder is chosen and
// store trimmed folders on OK. Touch writes a few bytes and returns the path with native
// separators, so it compares equal to a redirected name.
QString Touch(const QString& path) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("jpeg");
    return QDir::toNativeSeparators(path);
}

} // namespace

TEST(Redirection, OffKeepsTheNameAndTellsWhetherTheFileIsThere) {
    QTemporaryDir dir;
    const QString present = Touch(dir.filePath("img1.jpg"));
    QString name = present;
    // The folder passed does not exist, yet the file is found: with the switch off the folder is
    // not consulted.
    EXPECT_TRUE(RedirectedExists(name, dir.filePath("elsewhere"), false));
    EXPECT_EQ(name, present);

    name = "D:\\old\\img1.jpg";
    EXPECT_FALSE(RedirectedExists(name, dir.path(), false));
    EXPECT_EQ(name, "D:\\old\\img1.jpg");
}

TEST(Redirection, OnLooksUpTheFilePartInTheFolder) {
    QTemporaryDir dir;
    const QString moved = Touch(dir.filePath("img1.jpg"));
    const QString folder = QDir::toNativeSeparators(dir.path());

    QString name = "D:\\old\\img1.jpg"; // written on another system
    // Only img1.jpg, the part after the last backslash, is kept; folder, separator and img1.jpg is
    // the touched file, so the name becomes exactly moved.
    EXPECT_TRUE(RedirectedExists(name, folder, true));
    EXPECT_EQ(name, moved);

    // A slash-separated name is cut at its last slash just as a backslash one is.
    name = "/mnt/old/img1.jpg";
    EXPECT_TRUE(RedirectedExists(name, folder + QDir::separator(), true)); // one delimiter only
    EXPECT_EQ(name, moved);

    // Not there either: the name has moved all the same.
    name = "D:\\old\\img2.jpg";
    EXPECT_FALSE(RedirectedExists(name, folder, true));
    EXPECT_EQ(name, folder + QDir::separator() + "img2.jpg");
}

TEST(Redirection, OnWithoutFolderKeepsTheName) {
    QTemporaryDir dir;
    const QString present = Touch(dir.filePath("a.jpg"));
    QString name = present;
    // An empty folder with the switch on acts as off: the file is found under its own name.
    EXPECT_TRUE(RedirectedExists(name, "", true));
    EXPECT_EQ(name, present);
    name = "D:\\x\\b.jpg";
    // A folder of blanks counts as no folder, so the name is not rewritten.
    EXPECT_FALSE(RedirectedExists(name, "   ", true));
    EXPECT_EQ(name, "D:\\x\\b.jpg");
}

TEST(Redirection, AFolderOrAnEmptyNameIsNotAnImage) {
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("photo.jpg");
    QString name = dir.filePath("photo.jpg");
    // A directory whose name looks like an image is not reported as found.
    EXPECT_FALSE(RedirectedExists(name, "", false));
    name = "";
    EXPECT_FALSE(RedirectedExists(name, "", false));
}

TEST(Redirection, FollowsTheSwitchItIsGiven) {
    QTemporaryDir dir;
    Touch(dir.filePath("c.jpg"));
    QString name = "D:\\old\\c.jpg";
    // Same name and folder, opposite answers, so only the switch argument decides; the first call
    // leaves the name as it was for the second.
    EXPECT_FALSE(RedirectedExists(name, dir.path(), false));
    EXPECT_TRUE(RedirectedExists(name, dir.path(), true));
}

TEST(RedirectionDialog, OpensWithTheStoredFoldersAndSwitch) {
    tsettings s;
    s.DirOpenImgL = "/photos/left";
    s.DirOpenImgR = "/photos/right";
    tredirectfields f{"typed", "typed", false};
    // The stored folders overwrite what was typed in the fields, and the switch field takes the
    // third argument.
    ShowRedirectFields(f, s, true);
    EXPECT_EQ(f.left, "/photos/left");
    EXPECT_EQ(f.right, "/photos/right");
    EXPECT_TRUE(f.force);

    // No stored right folder: a right field with text is emptied, an empty
    // one receives the left folder.
    s.DirOpenImgR.clear();
    // The rule reads the right field's current text: here it holds "/photos/right" and is emptied;
    // the next call finds it empty and copies the left folder.
    ShowRedirectFields(f, s, false);
    EXPECT_EQ(f.right, "");
    EXPECT_FALSE(f.force);
    ShowRedirectFields(f, s, false);
    EXPECT_EQ(f.right, "/photos/left");
}

TEST(RedirectionDialog, ChoosingAFolderTicksTheSwitch) {
    tredirectfields f;
    // Choosing a folder sets force whatever it was, and leaves the other side's field as it is.
    ChooseRedirectFolder(f, true, "/a");
    EXPECT_EQ(f.left, "/a");
    EXPECT_TRUE(f.force);
    f.force = false;
    ChooseRedirectFolder(f, false, "/b");
    EXPECT_EQ(f.right, "/b");
    EXPECT_EQ(f.left, "/a");
    EXPECT_TRUE(f.force);
}

TEST(RedirectionDialog, OkStoresTrimmedFoldersAndCopiesLeftIntoAnEmptyRight) {
    tsettings s;
    bool redirect = false;
    // The blank right field trims to empty, so it is stored as the trimmed left folder; the third
    // field becomes the redirect flag.
    AcceptRedirectFields({"  /photos/left ", "   ", true}, s, redirect);
    EXPECT_TRUE(redirect);
    EXPECT_EQ(s.DirOpenImgL, "/photos/left");
    EXPECT_EQ(s.DirOpenImgR, "/photos/left");
    // An empty left is stored empty and does not fill or clear the right, which is trimmed to /r.
    AcceptRedirectFields({"", " /r ", false}, s, redirect);
    EXPECT_FALSE(redirect);
    EXPECT_EQ(s.DirOpenImgL, "");
    EXPECT_EQ(s.DirOpenImgR, "/r");
}
