// Pastes, drops and the turned copy of a view, driven through a display host
// without a window and clipboard contents built by hand.
#include "input/pictureexchange.h"

#include "core/settings.h"
#include "core/stereokinds.h"
#include "input/pictureload.h"

#include "fakedisplayhost.h"
#include "inputfixtures.h"

#include <QBuffer>
#include <QMimeData>
#include <QUrl>

#include <cmath>

namespace {

// Each test gets its own temporary folder and a fake display host whose pair supplies L, R and
// kind. Members are built in declaration order, so the loader and the exchange are made after the
// host they hold. The global Settings is copied into saved before SetUp changes it, and TearDown
// restores it so one test's options never reach the next.
class PictureExchange : public ::testing::Test {
protected:
    QTemporaryDir dir;
    tfakedisplayhost host;
    tviewloader loader{host, Settings, JpegDefaults};
    tpictureexchange x{loader, host};
    tsettings saved = Settings;
    timg& L = host.pair.ImgLeft;
    timg& R = host.pair.ImgRight;
    // kind is a reference to the pair's StereoType, so assigning it sets the kind that the
    // exchange code reads and writes.
    int& kind = host.pair.StereoType;

    // The two old views differ in size (8 x 8 and 6 x 6) and in name, so any install on either
    // side shows up in the bitmap or filename checks. The drag-and-drop question is turned off and
    // the file type is 0.
    void SetUp() override {
        Settings.DragDropAsk = false;
        Settings.DragDropFileType = 0;
        L.bitmap = PatternImage(8, 8);
        L.filename = "old_left.png";
        R.bitmap = PatternImage(6, 6);
        R.filename = "old_right.png";
        kind = KindPair;
    }
    void TearDown() override { Settings = saved; }
    // A failed save is only an expectation failure, so the test goes on with a path that may not
    // exist.
    QString Picture(const QString& name, int w, int h) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(PatternImage(w, h).save(path));
        return path;
    }
};

// The view rule gives KindPair only when the other side was already there: loading left from
// KindRight or KindPair, or right from KindLeft or KindPair. Every other kind, the unknown 9 and
// KindCrossed included, falls to the loaded side alone. For example, right from KindCrossed gives
// KindRight.
TEST(StereoTypeAfterViewLoad, PairCompleteOnlyWhenTheOtherViewIsThere) {
    struct tcase {
        bool left;
        int before, after;
    } cases[] = {{true, KindPair, KindPair},
                 {true, KindRight, KindPair},
                 {true, KindLeft, KindLeft},
                 {true, KindSingle, KindLeft},
                 {true, 9, KindLeft},
                 {false, KindPair, KindPair},
                 {false, KindLeft, KindPair},
                 {false, KindRight, KindRight},
                 {false, KindCrossed, KindRight}};
    for (const tcase& c : cases)
        EXPECT_EQ(StereoTypeAfterViewLoad(c.left, c.before), c.after)
            << "left " << c.left << " from " << c.before;
}

// Only local-file URLs are kept, in their order; the https one is dropped. The named format is cut
// at its first NUL, and an empty QMimeData gives Empty().
TEST(ExchangeContent, ReadsLocalFilesTextNamedFormatAndImage) {
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile("/pics/a.jpg"), QUrl("https://example.org/b.jpg"),
                  QUrl::fromLocalFile("/pics/c.jpg")});
    mime.setText("some text");
    QByteArray raw("/pics/named.bmp");
    // The bytes after the NUL must not reach fileName.
    raw.append('\0').append("garbage");
    mime.setData("FileName", raw);
    mime.setImageData(PatternImage(4, 3));
    const texchangecontent c = ExchangeContentOf(mime);
    EXPECT_EQ(c.files, (QStringList{"/pics/a.jpg", "/pics/c.jpg"}));
    EXPECT_EQ(c.fileName, "/pics/named.bmp");
    EXPECT_EQ(c.picture.size(), QSize(4, 3));
    EXPECT_FALSE(c.Empty());
    EXPECT_TRUE(ExchangeContentOf(QMimeData()).Empty());
}

// The first clipboard source that gives a picture wins: a file list, a text
// naming a file, the "FileName" format, the picture itself.
TEST_F(PictureExchange, PasteTakesTheFirstSourceThatGivesAPicture) {
    const QString file = Picture("t.png", 12, 10);
    // gone is never written, so any source that names it fails to read.
    const QString gone = dir.filePath("gone.png");
    struct tcase {
        const char* what;
        QStringList files;
        QString text, fileName;
        bool picture;
        texchangesource source;
        QString name; // of the current view afterwards; empty: unchanged
    } cases[] = {
        {"picture beside a plain text",
         {},
         "not a file",
         "",
         true,
         texchangesource::Picture,
         "ClipBoard"},
        {"text as a file URL",
         {},
         QUrl::fromLocalFile(file).toString() + "\n",
         "",
         true,
         texchangesource::Text,
         file},
        {"named format", {}, "", file, true, texchangesource::FileName, file},
        {"unreadable file list", {gone, gone}, "", "", true, texchangesource::Picture, "ClipBoard"},
        {"nothing that is a picture", {}, "hello", gone, false, texchangesource::None, ""},
    };
    // SetUp runs again for each case so that a view installed by one case does not carry into the
    // next.
    for (const tcase& c : cases) {
        SetUp();
        host.messages.clear();
        // The content is built by hand: either a 30 x 20 picture or a null image takes the place
        // of clipboard image data.
        texchangecontent content{c.files, c.text, c.fileName,
                                 c.picture ? PatternImage(30, 20) : QImage()};
        // In the "unreadable file list" case, both files fail and the paste falls through to the
        // picture, which installs as "ClipBoard". With no picture at all, the result is None and R
        // keeps "old_right.png".
        EXPECT_EQ(x.PasteStereo(content, R), c.source) << c.what;
        EXPECT_EQ(R.filename, c.name.isEmpty() ? QString("old_right.png") : c.name) << c.what;
        // The left view is never touched by a single picture; a missing file says nothing.
        EXPECT_EQ(L.filename, "old_left.png") << c.what;
        EXPECT_TRUE(host.messages.isEmpty()) << c.what;
        // A zero depth means every busy start was matched by its end, on the failing paths too.
        EXPECT_EQ(host.busyDepth, 0) << c.what;
    }
    // A bare text that names no file gives PasteView nothing to install, so L keeps its 8 x 8
    // bitmap.
    EXPECT_FALSE(x.PasteView(texchangecontent{{}, "hello", "", QImage()}, L));
    EXPECT_EQ(L.bitmap, PatternImage(8, 8));
}

// A raw picture pasted into the left view makes a single image even from KindRight, whereas the
// view rule alone would give KindPair. Its description is the 30 x 20 size at 32 bits, and the
// first-tab hook runs once.
TEST_F(PictureExchange, PastedPictureIsASingleImageWithItsDescription) {
    texchangecontent c;
    c.picture = PatternImage(30, 20);
    kind = KindRight;
    Settings.OpenDirL = "/old";
    EXPECT_EQ(x.PasteStereo(c, L), texchangesource::Picture);
    EXPECT_EQ(L.bitmap, PatternImage(30, 20));
    EXPECT_EQ(kind, KindSingle);
    EXPECT_EQ(host.pair.ImageInfo, FormatImageInfo(30, 20, 32));
    EXPECT_TRUE(Settings.OpenDirL.isEmpty()); // a pseudo name has no folder
    EXPECT_EQ(host.firstTabs, 1);
}

// Two copied files always fill left then right, even when the paste targets R. The unknown kind 9
// becomes KindPair, and both open folders become the folder of the files.
TEST_F(PictureExchange, TwoCopiedFilesMakeAPairWhateverView) {
    const QString a = Picture("a.png", 20, 10), b = Picture("b.png", 22, 11);
    texchangecontent c;
    c.files = {a, b};
    kind = 9;
    EXPECT_EQ(x.PasteStereo(c, R), texchangesource::Files);
    EXPECT_EQ(host.current, &R); // the last view installed
    EXPECT_EQ(L.bitmap, PatternImage(20, 10));
    EXPECT_EQ(R.bitmap, PatternImage(22, 11));
    EXPECT_EQ(L.filename, a);
    EXPECT_EQ(R.filename, b);
    EXPECT_EQ(kind, KindPair);
    EXPECT_EQ(Settings.OpenDirL, dir.path());
    EXPECT_EQ(Settings.OpenDirR, dir.path());
}

// A single picture follows DragDropFileType: the composite kinds split it.
struct tkindcase {
    int fileType;
    int kindAfter;
    int fileTypeAfter;
    bool split;
};

class SinglePictureKind : public PictureExchange,
                          public ::testing::WithParamInterface<tkindcase> {};

// The 80 x 30 picture is dropped on R. A split must leave both halves narrower than the whole and
// name the left view after the file.
TEST_P(SinglePictureKind, FollowsTheDropType) {
    const tkindcase& k = GetParam();
    Settings.DragDropFileType = k.fileType;
    Settings.ExtractOption = 1; // split without a band, without asking
    const QString file = Picture("sbs.png", 80, 30);
    ASSERT_TRUE(x.DropFiles({file}, R));
    EXPECT_EQ(kind, k.kindAfter);
    EXPECT_EQ(Settings.DragDropFileType, k.fileTypeAfter);
    if (k.split) {
        EXPECT_LT(L.Width(), 80);
        EXPECT_LT(R.Width(), 80);
        EXPECT_EQ(L.filename, file);
    } else {
        EXPECT_EQ(R.bitmap, PatternImage(80, 30));
        EXPECT_EQ(L.filename, "old_left.png");
    }
}

// Types 0 and 1 give KindSingle, and 1 is reset to 0. Types 2 and 3 split into crossed and
// parallel views and keep their type. The unknown 7 is treated as a single picture and is reset to
// 0.
INSTANTIATE_TEST_SUITE_P(Kinds, SinglePictureKind,
                         ::testing::Values(tkindcase{0, KindSingle, 0, false},
                                           tkindcase{1, KindSingle, 0, false},
                                           tkindcase{2, KindCrossed, 2, true},
                                           tkindcase{3, KindParallel, 3, true},
                                           tkindcase{7, KindSingle, 0, false}));

// AskFileType returning false stands for a cancelled question. It is asked exactly once and L
// keeps its bitmap, yet kind already changed from KindRight to KindPair by the left-load rule.
TEST_F(PictureExchange, CancelledOptionsInstallNothing) {
    Settings.DragDropAsk = true;
    int asked = 0;
    x.AskFileType = [&] {
        ++asked;
        return false;
    };
    texchangecontent c;
    c.picture = PatternImage(30, 20);
    kind = KindRight;
    EXPECT_EQ(x.PasteStereo(c, L), texchangesource::Picture);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(L.bitmap, PatternImage(8, 8));
    EXPECT_EQ(kind, KindPair); // the view rule ran before the question
}

// Only the undecodable file reports a message. Three files, or none, are refused before anything
// is read, and the views and kind stay as SetUp left them.
TEST_F(PictureExchange, UnreadableOrTooManyDroppedFilesLeaveTheViews) {
    const QString bad = dir.filePath("broken.jpg");
    ASSERT_TRUE(WriteBytes(bad, QByteArray("not a jpeg")));
    const QString a = Picture("a.png", 9, 9);
    EXPECT_FALSE(x.DropFiles({bad}, L));
    EXPECT_EQ(host.messages.size(), 1);
    EXPECT_FALSE(x.DropFiles({a, a, a}, L));
    EXPECT_FALSE(x.DropFiles({}, L));
    EXPECT_EQ(L.filename, "old_left.png");
    EXPECT_EQ(L.bitmap, PatternImage(8, 8));
    EXPECT_EQ(R.bitmap, PatternImage(6, 6));
    EXPECT_EQ(kind, KindPair);
}

// The MPO is two JPEG streams laid end to end. The cut copy keeps only 40 bytes of the second
// stream, so its right picture cannot be decoded and nothing is installed.
TEST_F(PictureExchange, DroppedOrPastedMpoIsThePairAndADamagedOneChangesNothing) {
    // Two JPEG pictures one after the other: the reader finds the second by
    // its start-of-image marker.
    auto jpeg = [](int w, int h) {
        QByteArray bytes;
        QBuffer b(&bytes);
        b.open(QIODevice::WriteOnly);
        EXPECT_TRUE(PatternImage(w, h).save(&b, "JPG"));
        return bytes;
    };
    const QByteArray first = jpeg(20, 10);
    // The upper-case extension checks that the MPO is recognised whatever the case.
    const QString mpo = dir.filePath("camera.MPO");
    ASSERT_TRUE(WriteBytes(mpo, first + jpeg(24, 12)));
    const QString cut = dir.filePath("cut.mpo");
    ASSERT_TRUE(WriteBytes(cut, first + jpeg(24, 12).left(40)));

    EXPECT_FALSE(x.DropFiles({cut}, R));
    EXPECT_EQ(L.filename, "old_left.png");
    EXPECT_EQ(R.bitmap, PatternImage(6, 6));

    ASSERT_TRUE(x.DropFiles({mpo}, R));
    EXPECT_EQ(L.Width(), 20);
    EXPECT_EQ(R.Width(), 24);
    EXPECT_EQ(L.filename, mpo);
    EXPECT_EQ(R.filename, mpo);
    EXPECT_EQ(kind, KindPair);

    // L is reset so that the paste below must install it again for the width check to pass.
    L.bitmap = PatternImage(8, 8);
    texchangecontent c;
    c.files = {mpo};
    EXPECT_EQ(x.PasteStereo(c, R), texchangesource::Files);
    EXPECT_EQ(L.Width(), 20);
    EXPECT_EQ(R.Width(), 24);
}

// A parameter file with a mixed-case extension wins over the pictures dropped with it. Only its
// path reaches OpenParamFile, and the replaced handler means none of the paths need exist.
TEST_F(PictureExchange, DroppedParameterFileOpensItsPair) {
    QStringList opened;
    x.OpenParamFile = [&](const QString& f) { opened << f; };
    EXPECT_TRUE(x.DropFiles({"/x/pair.PrM", "/x/other.jpg", "/x/third.jpg"}, R));
    EXPECT_EQ(opened, QStringList{"/x/pair.PrM"});
}

// PasteView keeps KindCrossed and names the view after its side. DropPicture on L instead applies
// the view rule and gives KindLeft.
TEST_F(PictureExchange, PastedViewKeepsTheKindAndNamesItsSide) {
    texchangecontent c;
    c.picture = PatternImage(5, 4);
    kind = KindCrossed;
    ASSERT_TRUE(x.PasteView(c, R));
    EXPECT_EQ(R.filename, "ClipBoardRight");
    EXPECT_EQ(R.bitmap, PatternImage(5, 4));
    EXPECT_EQ(kind, KindCrossed);
    ASSERT_TRUE(x.DropPicture(PatternImage(3, 3), L));
    EXPECT_EQ(L.filename, "DragDrop");
    EXPECT_EQ(kind, KindLeft);
}

// Quadrants of distinct colours survive the smoothing away from their edges.
QImage Quadrants(int w, int h) {
    // For 100 x 50: x < 50 and y < 25 is red, lower left is green, upper right is blue and lower
    // right is white, all opaque.
    QImage img(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y,
                         x < w / 2 ? (y < h / 2 ? 0xFFFF0000u : 0xFF00FF00u)
                                   : (y < h / 2 ? 0xFF0000FFu : 0xFFFFFFFFu));
    return img;
}

// With no turn the copy keeps its size and its colours. A quarter turn swaps the sides to 50 x
// 100, brings blue to the top-left and white to the top-right (40, 10), and an empty view gives a
// null image.
TEST(TurnedViewCopy, ViewIsCopiedTurnedAsTheDisplayShowsIt) {
    timg v;
    v.bitmap = Quadrants(100, 50);
    const QImage same = TurnedViewCopy(v);
    ASSERT_EQ(same.size(), QSize(100, 50));
    EXPECT_EQ(same.pixel(10, 10), 0xFFFF0000u);
    EXPECT_EQ(same.pixel(90, 40), 0xFFFFFFFFu);
    // The rotation is in radians; M_PI / 2 is the quarter turn.
    v.rot = M_PI / 2;
    const QImage c = TurnedViewCopy(v);
    // The corners turned by -90 degrees span 0..49 by 0..99.
    ASSERT_EQ(c.size(), QSize(50, 100));
    // The top-right corner (blue) comes to the top-left, the top-left (red)
    // to the bottom-left.
    EXPECT_EQ(c.pixel(10, 10), 0xFF0000FFu);
    EXPECT_EQ(c.pixel(10, 90), 0xFFFF0000u);
    EXPECT_EQ(c.pixel(40, 10), 0xFFFFFFFFu);
    EXPECT_TRUE(TurnedViewCopy(timg()).isNull());
}

} // namespace
