// The commands' pair loading: a picture that cannot be read is said once, by
// the command, with the loader's reason.
#include "input/headlesspair.h"

#include "core/settings.h"
#include "inputfixtures.h"

TEST(HeadlessPair, AnUnreadablePictureIsSaidOnceWithItsReason) {
    QTemporaryDir dir;
    const QString good = dir.filePath("good.jpg");
    ASSERT_TRUE(EncodeJpeg(PatternImage(16, 8), good));
    const QString empty = dir.filePath("empty.jpg");
    ASSERT_TRUE(WriteBytes(empty, {}));
    const QString unreadable = QStringLiteral("cannot read picture '%1': ").arg(empty);
    const struct {
        const char* name;
        tpairsource source;
        bool withReason;
        QString failed;
        bool reasonGiven; // the diagnostic carries the loader's message
        int said;         // messages the report said on its own
    } cases[] = {
        {"left empty, reason taken", {empty, good, {}, -1}, true, empty, true, 0},
        {"right empty, reason taken", {good, empty, {}, -1}, true, empty, true, 0},
        {"no room for the reason: said as before", {empty, good, {}, -1}, false, empty, false, 1},
        {"missing: nothing to say",
         {dir.filePath("gone.jpg"), good, {}, -1},
         true,
         dir.filePath("gone.jpg"),
         false,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        treportscope scope;
        tviewpair pair;
        theadlesshost host(pair, Settings);
        QString failed, reason;
        EXPECT_FALSE(
            LoadPairHeadless(c.source, pair, host, failed, c.withReason ? &reason : nullptr));
        EXPECT_EQ(failed, c.failed);
        EXPECT_EQ(scope.report.messages.size(), c.said);
        // The reason is the message without the file's name: nothing of it is lost.
        EXPECT_EQ(reason.isEmpty(), !c.reasonGiven);
        if (c.reasonGiven) {
            EXPECT_FALSE(reason.contains(empty)) << reason.toStdString();
            EXPECT_EQ(PictureFailureText(failed, reason), unreadable + reason);
        }
    }
}

TEST(HeadlessPair, APairThatLoadsSaysNothing) {
    QTemporaryDir dir;
    const QString file = dir.filePath("p.jpg");
    ASSERT_TRUE(EncodeJpeg(PatternImage(16, 8), file));
    treportscope scope;
    tviewpair pair;
    theadlesshost host(pair, Settings);
    QString failed, reason;
    EXPECT_TRUE(LoadPairHeadless({file, file, {}, -1}, pair, host, failed, &reason));
    EXPECT_TRUE(failed.isEmpty());
    EXPECT_TRUE(reason.isEmpty());
    EXPECT_TRUE(scope.report.messages.isEmpty());
    // Messages after the load are said again.
    host.ShowMessage("later");
    EXPECT_EQ(scope.report.messages, QStringList{"later"});
}

TEST(HeadlessPair, FailureTextNamesTheFileAndItsReason) {
    QTemporaryDir dir;
    const QString file = dir.filePath("f.jpg");
    ASSERT_TRUE(WriteBytes(file, "x"));
    const QString gone = dir.filePath("gone.jpg");
    EXPECT_EQ(PictureFailureText(gone, "ignored"), QString("picture '%1' not found").arg(gone));
    EXPECT_EQ(PictureFailureText(file), QString("cannot read picture '%1'").arg(file));
    EXPECT_EQ(PictureFailureText(file, "Empty file"),
              QString("cannot read picture '%1': Empty file").arg(file));
    // A folder says what it is, whatever the loader said.
    EXPECT_TRUE(PictureFailureText(dir.path(), "why")
                    .startsWith(QString("cannot read picture '%1': ").arg(dir.path())));
    EXPECT_FALSE(PictureFailureText(dir.path(), "why").endsWith(": why"));
}
