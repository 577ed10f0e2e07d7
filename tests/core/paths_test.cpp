// Path helpers: names from files written with either folder delimiter.
#include "core/paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

// Both delimiters are expected to become forward slashes, so a mixed path such as
// "D:\\Photos/2024\\a.jpg" gives "D:/Photos/2024/a.jpg", and an empty path stays empty.
TEST(Paths, BothDelimitersBecomeNative) {
    EXPECT_EQ(NativePath(".\\l"), "./l");
    EXPECT_EQ(NativePath("D:\\Photos/2024\\a.jpg"), "D:/Photos/2024/a.jpg");
    EXPECT_EQ(NativePath("/home/u/x"), "/home/u/x");
    EXPECT_EQ(NativePath(""), "");
}

// FileFolder drops the last part together with its delimiter but keeps a lone root "/", and a bare
// name has no folder; FileNamePart of a path ending in a delimiter is empty.
TEST(Paths, FolderAndFileNameParts) {
    EXPECT_EQ(FileFolder("D:\\Photos\\a.jpg"), "D:/Photos");
    EXPECT_EQ(FileFolder("/home/u/a.jpg"), "/home/u");
    EXPECT_EQ(FileFolder("/a.jpg"), "/");
    EXPECT_EQ(FileFolder("a.jpg"), "");
    EXPECT_EQ(FileNamePart("D:\\Photos/x\\a.jpg"), "a.jpg");
    EXPECT_EQ(FileNamePart("a.jpg"), "a.jpg");
    EXPECT_EQ(FileNamePart("dir\\"), "");
}

// A run of trailing delimiters collapses to one; "/" stays as it is and an empty path gains none.
TEST(Paths, ExactlyOneTrailingDelimiter) {
    EXPECT_EQ(WithTrailingDelimiter("/tmp/conf"), "/tmp/conf/");
    EXPECT_EQ(WithTrailingDelimiter("/tmp/conf/"), "/tmp/conf/");
    EXPECT_EQ(WithTrailingDelimiter("/tmp/conf//"), "/tmp/conf/");
    EXPECT_EQ(WithTrailingDelimiter("D:\\x\\"), "D:/x/");
    EXPECT_EQ(WithTrailingDelimiter("/"), "/");
    EXPECT_EQ(WithTrailingDelimiter(""), "");
}

// A folder holding an "lng" or an "aide" subfolder is its own data folder; a bare folder such as
// "usr/bin" maps to "usr/share/orvanel" beside its parent, with or without a trailing slash.
TEST(Paths, DataBesideTheProgramElseInShareOrvanel) {
    QTemporaryDir root;
    const QString tree = root.filePath("build/bin");
    const QString installed = root.filePath("usr/bin");
    ASSERT_TRUE(QDir().mkpath(tree + "/lng"));
    ASSERT_TRUE(QDir().mkpath(installed));
    const QString helpOnly = root.filePath("help/bin");
    ASSERT_TRUE(QDir().mkpath(helpOnly + "/aide"));
    EXPECT_EQ(DataFolderFor(tree), QDir::cleanPath(tree));
    EXPECT_EQ(DataFolderFor(helpOnly), QDir::cleanPath(helpOnly));
    EXPECT_EQ(DataFolderFor(installed), QDir::cleanPath(root.filePath("usr/share/orvanel")));
    EXPECT_EQ(DataFolderFor(installed + "/"), QDir::cleanPath(root.filePath("usr/share/orvanel")));
}
