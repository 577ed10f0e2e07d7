// The save pass: log lines and order, file names and folders, the overwrite
// answers shared by the pass, failures that do not stop it, the parameter
// file, and the single-output path.
#include "output/savepass.h"

#include "core/paramfile.h"
#include "core/settings.h"
#include "core/viewpair.h"
#include "output/naming.h"
#include "outputfixtures.h"
#include "smooth_ref.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <deque>
#include <tuple>

namespace {

// Answers the pass's file questions from two queues filled by each test and records every path it
// is asked about, so a test can check both which answers were used and how many questions the pass
// asked.
class tscriptedquestions : public tsavequestions {
public:
    std::deque<toverwriteanswer> answers;
    std::deque<QString> otherNames; // empty string = cancel
    QStringList asked;
    // The path is recorded before answering. An exhausted queue answers Cancel, so a test that
    // scripts too few answers sees files skipped rather than overwritten.
    toverwriteanswer AskOverwrite(const QString& path) override {
        asked << path;
        const toverwriteanswer a = answers.empty() ? toverwriteanswer::Cancel : answers.front();
        if (!answers.empty()) answers.pop_front();
        return a;
    }
    // An empty entry or an exhausted queue refuses and leaves `path` untouched; any other entry
    // replaces the proposed path with its own.
    bool AskOtherName(int, QString& path) override {
        const QString n = otherNames.empty() ? QString() : otherNames.front();
        if (!otherNames.empty()) otherNames.pop_front();
        if (n.isEmpty()) return false;
        path = n;
        return true;
    }
};

// Parameter-file host whose only live hook is the save-name dialog: it counts the calls and
// answers with `confirm`. The other hooks return nothing and show nothing.
class tfakeparamhost : public tparamhost {
public:
    bool confirm = true;
    int dialogs = 0;
    // The count lets a test check that the dialog comes up only when a .prm already exists.
    bool AskSaveParamName(QString&) override {
        ++dialogs;
        return confirm;
    }
    QString AskOpenParamName(const QString&, const QString&) override { return {}; }
    void AskRedirectFolders(const QString&, const QString&) override {}
    void ReloadViews(int) override {}
    void ShowMessage(const QString&) override {}
};

// A pair of pictures "in" a temporary folder, the dialog's default fields
// and options, real size.
struct SaveFixture : ::testing::Test {
    QTemporaryDir dir;
    tviewpair pair;
    tnamingfields fields;
    tsaveoptions options;
    tsettings settings;
    tfixedfolderanswers folders{true};
    tscriptedquestions questions;
    tfakeparamhost params;

    // Two 48 x 36 pattern views, the right one shifted 2 pixels left, have a 46 x 36 common frame.
    // Options W and H match that frame, so each output is drawn at scale 1.
    void SetUp() override {
        MakePatternView(pair.ImgLeft, 48, 36, 1);
        MakePatternView(pair.ImgRight, 48, 36, 2);
        pair.ImgRight.posx = -2;
        pair.ImgLeft.filename = dir.filePath("IMG_1234.JPG");
        pair.ImgRight.filename = dir.filePath("IMG_1235.JPG");
        pair.StereoType = KindPair;
        fields.LeftFile = pair.ImgLeft.filename;
        fields.RightFile = pair.ImgRight.filename;
        // A dotted base means the left picture's folder, so every output lands in the temporary
        // folder and can be reached through Out().
        fields.RepBase = ".";
        // Every kind gets its default folder and suffix. The expected paths below show them: prm,
        // l, r, x, p, v, ana and bi, with suffixes _L, _R, _X, _P, _V, _A and _Bi.
        for (int k : {KindLeft, KindRight, KindCrossed, KindParallel, KindOverUnder, KindAnaglyph,
                      KindDouble, KindParams}) {
            fields.Folder[k] = KindDefaultFolder(k);
            fields.Suffix[k] = KindDefaultSuffix(k);
        }
        options.W = 46;
        options.H = 36;
        // Folders are created without asking. Only the folder-abort test turns this back on to
        // reach that question.
        options.askBeforeCreateDir = false;
    }
    // Clears every tick first, so each call replaces the selection instead of adding to it.
    void Tick(std::initializer_list<int> kinds) {
        fields.Ticked = {};
        for (int k : kinds) fields.Ticked[k] = true;
    }
    // Runs the pass with the fixture's collaborators. `settings` is changed by it: the pass stores
    // the crossed folder there.
    tsavereport Save() {
        return SaveSelectedKinds(pair, fields, options, settings, folders, questions, params);
    }
    QString Out(const char* rel) const { return QDir(dir.path()).filePath(rel); }
};

// The Ok line the pass should log for `path`, built from the written file's real size, so tests
// need no hard-coded byte counts.
QString OkLine(const QString& path) {
    return SaveOkLine(QFileInfo(path).size());
}

// Creates the parent folders and writes "marker". A later Content() check then shows whether the
// pass overwrote the file.
void WriteMarker(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("marker");
}

// A file that cannot be opened reads as empty, so a missing file never compares equal to "marker".
QByteArray Content(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Mean absolute channel difference between a picture and the part of
// another that starts at `from`.
double MeanDifference(const QImage& out, const QImage& view, QPoint from) {
    double sum = 0;
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            const QRgb a = out.pixel(x, y), b = view.pixel(from.x() + x, from.y() + y);
            sum += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                   std::abs(qBlue(a) - qBlue(b));
        }
    // Divides by three channels per pixel, so the result is in colour levels on the 0..255 scale.
    return sum / (3.0 * out.width() * out.height());
}

} // namespace

// Whole kilobytes by truncation: 1023 bytes gives 0, and 5000 / 1024 = 4.88 gives 4.
TEST(SaveLog, OkLineCountsWholeKilobytes) {
    EXPECT_EQ(SaveOkLine(0), "Ok - 0 Ko");
    EXPECT_EQ(SaveOkLine(1023), "Ok - 0 Ko");
    EXPECT_EQ(SaveOkLine(5000), "Ok - 4 Ko");
}

// The parameter file comes first, then L, R, X, P, V, A and Bi. Each output logs its path line and
// then its Ok line.
TEST_F(SaveFixture, EveryKindInOrderEachInItsFolderWithItsName) {
    Tick({KindLeft, KindRight, KindCrossed, KindParallel, KindOverUnder, KindAnaglyph, KindDouble,
          KindParams});
    const tsavereport r = Save();
    const QStringList paths = {
        Out("prm/IMG_1234_35.prm"),   Out("l/IMG_1234_35_L.bmp"),   Out("r/IMG_1234_35_R.bmp"),
        Out("x/IMG_1234_35_X.bmp"),   Out("p/IMG_1234_35_P.bmp"),   Out("v/IMG_1234_35_V.bmp"),
        Out("ana/IMG_1234_35_A.bmp"), Out("bi/IMG_1234_35_Bi.bmp"),
    };
    QStringList want;
    for (const QString& p : paths) want << QDir::cleanPath(p) << OkLine(p);
    QStringList got;
    // Ok lines are compared as they are. Path lines are cleaned because the dotted base can leave
    // "./" segments in them.
    for (const QString& l : r.log) got << (l.startsWith("Ok") ? l : QDir::cleanPath(l));
    EXPECT_EQ(got, want);
    EXPECT_TRUE(r.AllWritten());
    // Crossed is 2 x 46 and double 3 x 46 wide, with no band between the views at the fixture's
    // options.
    EXPECT_EQ(QImage(paths[3]).size(), QSize(2 * 46, 36));
    EXPECT_EQ(QImage(paths[7]).size(), QSize(3 * 46, 36));
    EXPECT_EQ(QDir::cleanPath(settings.SaveDirSX), QDir::cleanPath(Out("x")));
}

// The frame of the 48 x 36 views, the right one 2 pixels to the left, runs
// over x 0..45: 46 x 36 from (0, 0), the size of the output, so scale 1. The
// left view gives the red, the right one (shift -2) green and blue.
TEST_F(SaveFixture, WrittenBmpEqualsTheReferenceAnaglyph) {
    Tick({KindAnaglyph});
    // A band is set to show that it does not widen an anaglyph: the output is still compared at 46
    // x 36.
    options.S = 4;
    ASSERT_TRUE(Save().AllWritten());
    QImage want(46, 36, QImage::Format_ARGB32);
    want.fill(0);
    // The reference draws the left view into the red channel and keeps green and blue, then draws
    // the right one into green and blue and keeps red.
    for (const auto& [v, write, keep] :
         {std::tuple<const timg*, quint32, quint32>{&pair.ImgLeft, 0xFF0000, 0x00FFFF},
          {&pair.ImgRight, 0x00FFFF, 0xFF0000}})
        ReferenceSmooth(v->bitmap, want, 0, 0, 45, 35, 23.5, 17.5, v->posx, 0, 0, 1.0, write, keep);
    // Both sides are converted to RGB32, so only colour is compared and alpha is ignored.
    EXPECT_EQ(QImage(Out("ana/IMG_1234_35_A.bmp")).convertToFormat(QImage::Format_RGB32),
              want.convertToFormat(QImage::Format_RGB32));
}

TEST_F(SaveFixture, JpegTickWritesJpegNames) {
    Tick({KindCrossed});
    fields.Jpeg = true;
    ASSERT_TRUE(Save().AllWritten());
    // Every JPEG stream starts with the bytes FF D8, so this proves the .jpg file holds a JPEG and
    // not a BMP.
    EXPECT_TRUE(Content(Out("x/IMG_1234_35_X.jpg")).startsWith("\xFF\xD8"));
}

TEST_F(SaveFixture, YesToAllOverwritesTheRestWithoutAsking) {
    Tick({KindLeft, KindRight, KindCrossed});
    // The first pass creates the three files; the markers then replace them, so all three exist
    // for the second pass.
    ASSERT_TRUE(Save().AllWritten());
    for (const char* p : {"l/IMG_1234_35_L.bmp", "r/IMG_1234_35_R.bmp", "x/IMG_1234_35_X.bmp"})
        WriteMarker(Out(p));
    questions.answers = {toverwriteanswer::YesToAll};
    ASSERT_TRUE(Save().AllWritten());
    // One question: YesToAll on L answers R and X as well.
    EXPECT_EQ(questions.asked.size(), 1);
    EXPECT_NE(Content(Out("x/IMG_1234_35_X.bmp")), QByteArray("marker"));
}

TEST_F(SaveFixture, CancelSkipsOnlyTheCurrentFileSilently) {
    Tick({KindLeft, KindRight});
    WriteMarker(Out("l/IMG_1234_35_L.bmp"));
    WriteMarker(Out("r/IMG_1234_35_R.bmp"));
    // L is cancelled and left as it is; R is overwritten.
    questions.answers = {toverwriteanswer::Cancel, toverwriteanswer::Yes};
    const tsavereport r = Save();
    EXPECT_EQ(questions.asked.size(), 2);
    EXPECT_EQ(Content(Out("l/IMG_1234_35_L.bmp")), QByteArray("marker"));
    EXPECT_NE(Content(Out("r/IMG_1234_35_R.bmp")), QByteArray("marker"));
    // The cancelled file has its path line and nothing after it.
    ASSERT_EQ(r.log.size(), 3);
    EXPECT_TRUE(r.log[1].endsWith("IMG_1234_35_R.bmp"));
    EXPECT_FALSE(r.AllWritten());
}

TEST_F(SaveFixture, NoOffersAnotherNameAndCancellingItIsAUserAbort) {
    Tick({KindLeft, KindRight});
    WriteMarker(Out("l/IMG_1234_35_L.bmp"));
    WriteMarker(Out("r/IMG_1234_35_R.bmp"));
    // Each No leads to the other-name question. L gets an empty name, which refuses and ends as a
    // user abort. R gets other.bmp, which is written while the original R keeps its marker.
    questions.answers = {toverwriteanswer::No, toverwriteanswer::No};
    questions.otherNames = {QString(), Out("r/other.bmp")};
    const tsavereport r = Save();
    ASSERT_EQ(r.outputs.size(), 2u);
    EXPECT_EQ(r.outputs[0].text, "User Abort!!! - File not Save");
    EXPECT_TRUE(r.outputs[1].ok);
    EXPECT_EQ(r.outputs[1].path, Out("r/other.bmp"));
    EXPECT_TRUE(QImage(Out("r/other.bmp")).width() > 0);
    EXPECT_EQ(Content(Out("r/IMG_1234_35_R.bmp")), QByteArray("marker"));
}

TEST_F(SaveFixture, AbortLeavesEveryLaterExistingFileButWritesNewOnes) {
    Tick({KindLeft, KindRight, KindCrossed});
    WriteMarker(Out("l/IMG_1234_35_L.bmp"));
    WriteMarker(Out("x/IMG_1234_35_X.bmp"));
    // Abort on L, the first existing file: R does not exist yet and is still written, while X
    // exists and is skipped without being asked.
    questions.answers = {toverwriteanswer::Abort};
    const tsavereport r = Save();
    EXPECT_EQ(questions.asked.size(), 1);
    ASSERT_EQ(r.outputs.size(), 3u);
    EXPECT_FALSE(r.outputs[0].ok);
    EXPECT_TRUE(r.outputs[1].ok); // a new file
    EXPECT_EQ(r.outputs[2].text, "User Abort!!! - File not Save");
    EXPECT_EQ(Content(Out("x/IMG_1234_35_X.bmp")), QByteArray("marker"));
}

// Each failure logs "Error!!! - File not Save" and its cause on the next
// line, and the pass goes on.
TEST_F(SaveFixture, FailuresLogTheirCauseAndThePassGoesOn) {
    Tick({KindLeft, KindCrossed});
    // A zero width fails both outputs. The log then holds only error lines, with no path line
    // before them.
    options.W = 0;
    tsavereport r = Save();
    EXPECT_EQ(r.log, QStringList({"Error!!! - File not Save", "no output size",
                                  "Error!!! - File not Save", "no output size"}));
    options.W = 46;
    // Moving the right view 500 pixels puts it well past the left one's 48-pixel width, so the
    // views share no frame. Here a path line comes first, then the error and its cause, and no
    // file is created.
    pair.ImgRight.posx = 500;
    r = Save();
    ASSERT_EQ(r.outputs.size(), 2u);
    EXPECT_EQ(r.outputs[0].text, "Error!!! - File not Save");
    EXPECT_EQ(r.outputs[0].cause, "no common frame");
    EXPECT_EQ(r.log.mid(1, 2), QStringList({"Error!!! - File not Save", "no common frame"}));
    EXPECT_FALSE(QFile::exists(r.outputs[0].path));

    // A picture name the parameter file could not read back: no .prm, the
    // pictures are still written.
    pair.ImgRight.posx = -2;
    // The parameter file is first in the pass order, so it is outputs[0]. Its failure does not
    // stop the left view from being written.
    pair.ImgLeft.filename = dir.filePath("IMG_12\n34.JPG");
    fields.LeftFile = pair.ImgLeft.filename;
    Tick({KindParams, KindLeft});
    r = Save();
    ASSERT_EQ(r.outputs.size(), 2u);
    EXPECT_EQ(r.outputs[0].cause, "a picture name holds a line break");
    EXPECT_TRUE(r.outputs[1].ok);
    EXPECT_TRUE(QDir(Out("prm")).isEmpty());
}

// What part of the views the pass writes, for two pattern views of 120 x 80
// drawn at scale 1 into outputs the size of the expected frame:
// - ratio 2:3 (width:height) keeps the height's candidate 53 x 79 (53 =
//   80 * 2 / 3 truncated, 79 = 53 * 3 / 2; it strays 68 from 120 x 80 against
//   100 for 120 x 180), taken from the top-left corner;
// - "Source = Cadre Manuel" takes each view's own crop, 30 x 20 from (10, 5)
//   in the left view and from (14, 7) in the right one.
TEST_F(SaveFixture, RatioAndManualSourceDecideWhatIsWritten) {
    MakePatternView(pair.ImgLeft, 120, 80, 1);
    MakePatternView(pair.ImgRight, 120, 80, 2);
    // The views now sit on each other, so each manual crop is taken only from its own view.
    pair.ImgRight.posx = 0;
    for (timg* v : {&pair.ImgLeft, &pair.ImgRight}) {
        v->mancropd = true;
        v->mancropw = 30;
        v->mancroph = 20;
    }
    pair.ImgLeft.mancropl = 10;
    pair.ImgLeft.mancropt = 5;
    pair.ImgRight.mancropl = 14;
    pair.ImgRight.mancropt = 7;
    const struct {
        const char* what;
        int ratioW, ratioH;
        bool manual;
        QRect left, right; // the parts of the views that must be written
    } cases[] = {
        {"ratio 2:3", 2, 3, false, QRect(0, 0, 53, 79), QRect(0, 0, 53, 79)},
        {"manual frame", 0, 0, true, QRect(10, 5, 30, 20), QRect(14, 7, 30, 20)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        options.context.ratioW = c.ratioW;
        options.context.ratioH = c.ratioH;
        options.manual = c.manual;
        // The output is given the size of the expected part, so it is drawn at scale 1 and its
        // pixels match the view directly.
        options.W = c.left.width();
        options.H = c.left.height();
        Tick({KindLeft, KindRight});
        // The second case writes the same names as the first, so the existing files must be
        // overwritten without stopping the loop.
        questions.answers = {toverwriteanswer::YesToAll};
        const tsavereport r = Save();
        ASSERT_TRUE(r.AllWritten());
        // Outputs follow the tick order, left then right.
        const QImage outL(r.outputs[0].path), outR(r.outputs[1].path);
        ASSERT_EQ(outL.size(), c.left.size());
        // The drawing is smoothed: a few levels of difference, where another
        // part of the views would differ by tens on average.
        EXPECT_LT(MeanDifference(outL, pair.ImgLeft.bitmap, c.left.topLeft()), 4.0);
        EXPECT_LT(MeanDifference(outR, pair.ImgRight.bitmap, c.right.topLeft()), 4.0);
    }
}

TEST_F(SaveFixture, AbortInTheFolderCheckEndsThePassSilently) {
    // The folder question answers Abort. The base used here answers true everywhere else.
    class tabort : public tfixedfolderanswers {
    public:
        tabort() : tfixedfolderanswers(true) {}
        tcreateanswer AskCreateDirectory(const QString&) override { return tcreateanswer::Abort; }
    } abort;
    Tick({KindCrossed, KindParams});
    options.askBeforeCreateDir = true; // the folder check asks only then
    const tsavereport r =
        SaveSelectedKinds(pair, fields, options, settings, abort, questions, params);
    // Nothing is logged and the x folder is never made, even though the parameter file was ticked
    // too.
    EXPECT_TRUE(r.abandoned);
    EXPECT_TRUE(r.log.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(Out("x")));
}

TEST_F(SaveFixture, ExistingParameterFileIsReplacedOnlyAfterItsDialog) {
    Tick({KindParams});
    ASSERT_TRUE(Save().AllWritten());
    // No .prm existed yet, so the save-name dialog did not come up.
    EXPECT_EQ(params.dialogs, 0);
    const QString prm = Out("prm/IMG_1234_35.prm");
    WriteMarker(prm);
    params.confirm = false;
    tsavereport r = Save();
    EXPECT_EQ(params.dialogs, 1);
    // The path line comes first, then the error and "not written" after the dialog was refused;
    // the marker survives.
    EXPECT_EQ(r.log.mid(1), QStringList({"Error!!! - File not Save", "not written"}));
    EXPECT_EQ(Content(prm), QByteArray("marker"));
    params.confirm = true;
    r = Save();
    EXPECT_TRUE(r.AllWritten());
    // Once confirmed, the .prm replaces the marker and names the left picture.
    EXPECT_TRUE(Content(prm).contains("IMG_1234.JPG"));
}

TEST_F(SaveFixture, RenderKindTakesTheFrameSizeForAZeroSizeAndWritesByExtension) {
    const QString bmp = Out("single.bmp");
    // A zero size takes the 46 x 36 frame, and the 3 shows up as the band between the two parallel
    // views: 2 x 46 + 3 = 95 wide.
    ASSERT_TRUE(RenderKind(pair, bmp, KindParallel, 0, 3, 0, 0, false, trendercontext()));
    EXPECT_EQ(QImage(bmp).size(), QSize(2 * 46 + 3, 36));
    const QString jpg = Out("single.jpeg");
    // The .jpeg extension alone decides that a JPEG is written.
    ASSERT_TRUE(RenderKind(pair, jpg, KindLeft, 0, 0, 18, 23, true, trendercontext()));
    EXPECT_TRUE(Content(jpg).startsWith("\xFF\xD8"));
    // The parameter-file kind renders no picture, and a folder that does not exist is not created:
    // both calls fail.
    EXPECT_FALSE(RenderKind(pair, Out("p.bmp"), KindParams, 0, 0, 0, 0, false, trendercontext()));
    EXPECT_FALSE(
        RenderKind(pair, Out("missing/dir/a.bmp"), KindLeft, 0, 0, 0, 0, false, trendercontext()));
}

TEST_F(SaveFixture, PictureTooLargeForItsFileFormatFailsBeforeComposing) {
    Tick({KindCrossed, KindLeft});
    // The left view alone is 60000 x 40000, and it fails as well.
    options.W = 60000; // a crossed BMP of 120000 x 40000 would pass 4 GiB
    options.H = 40000;
    const tsavereport r = Save();
    ASSERT_EQ(r.outputs.size(), 2u);
    EXPECT_EQ(r.outputs[0].text, "Error!!! - File not Save");
    EXPECT_EQ(r.outputs[1].text, "Error!!! - File not Save");
}

TEST_F(SaveFixture, PreviewGoesThroughJpegAndLeavesTheUsersFilesAlone) {
    // The preview works in the current folder, so the temporary folder is made current to see what
    // it leaves behind.
    QDir::setCurrent(dir.path());
    WriteMarker(Out("tmp.jpg")); // the user's own file of that name
    QImage picture;
    ASSERT_TRUE(
        RenderKindPreview(pair, "a_X.jpg", KindCrossed, 0, 2, 0, 0, trendercontext(), picture));
    // The crossed preview is 2 x 46 + 2 wide. The user's tmp.jpg keeps its content and no other
    // file is left in the folder.
    EXPECT_EQ(picture.size(), QSize(2 * 46 + 2, 36));
    EXPECT_EQ(Content(Out("tmp.jpg")), QByteArray("marker"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"tmp.jpg"}));
    ASSERT_TRUE(
        RenderKindPreview(pair, "a_X.bmp", KindAnaglyph, 0, 0, 0, 0, trendercontext(), picture));
    EXPECT_EQ(picture.size(), QSize(46, 36));
    // The anaglyph preview comes back fully opaque.
    EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 255);
    // The double kind gives no preview and reports failure.
    EXPECT_FALSE(
        RenderKindPreview(pair, "a.bmp", KindDouble, 0, 0, 0, 0, trendercontext(), picture));
}
