// `render --list` and `pair-dirs`: progress and counting lines, the jobs the
// memory allows, a list with a missing picture and a bad line, the same
// files with two jobs as with one, and two folders paired by name.
#include "output/folderpairs.h"
#include "output/renderbatch.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct tprogresscase {
    const char* name;
    int exitCode;
    const char* out;
    const char* err;
    double seconds;
    const char* line;
};

const tprogresscase kProgress[] = {
    {"AllWritten", 0,
     "/o/x.jpg\tOk - 12 Ko\n/o/a.jpg\tOk - 3 Ko\n/o/l.jpg\tOk - 1 Ko\n/o/r\tOk - 0 Ko\n", "", 1.26,
     "[12/240] l.jpg: 4 outputs, 1.3 s"},
    {"OneOutput", 0, "/o/x.jpg\tOk - 12 Ko\n", "", 0.04, "[12/240] l.jpg: 1 output, 0.0 s"},
    {"PictureMissing", 1, "", "orvanel-cli render: picture '/p/r.jpg' not found\n", 0.2,
     "[12/240] l.jpg: failed, 0.2 s: picture '/p/r.jpg' not found"},
    {"OneOfTwoKept", 1, "/o/x.jpg\tOk - 12 Ko\n/o/a.jpg\tUser Abort!!! - File not Save\n",
     "orvanel-cli render: /o/a.jpg: exists; use --overwrite to replace it\n", 0.5,
     "[12/240] l.jpg: 1 written, 1 failed, 0.5 s: /o/a.jpg: exists; use --overwrite to "
     "replace it"},
    {"NothingSaid", 3, "", "", 0, "[12/240] l.jpg: failed, 0.0 s: no output written"},
};

class BatchProgress : public ::testing::TestWithParam<tprogresscase> {};

TEST_P(BatchProgress, LineSaysOutputsTimeAndCause) {
    const tprogresscase& c = GetParam();
    tentryresult r = ReadEntryResult(c.exitCode, c.out, c.err);
    r.seconds = c.seconds;
    EXPECT_EQ(ProgressLine(12, 240, "l.jpg", r), QString(c.line));
    EXPECT_EQ(r.out, QByteArray(c.out));
}

INSTANTIATE_TEST_SUITE_P(Lines, BatchProgress, ::testing::ValuesIn(kProgress),
                         [](const auto& info) { return std::string(info.param.name); });

// A parameter file named by many lines is read once: the pictures it names
// come back for every line, and a change of the file after that is not read.
TEST(BatchEntries, AParameterFileNamedOnManyLinesIsReadOnce) {
    QTemporaryDir dir;
    const QString prm = dir.filePath("trip.prm");
    const auto write = [&](const char* left) {
        QFile f(prm);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("[Left]\nfilename=") + left + "\n[Right]\nfilename=r.jpg\n");
    };
    write("l.jpg");
    std::vector<trenderentry> entries(3);
    for (trenderentry& e : entries) e.first = prm;
    entries[1].kind = trenderentry::tkind::Pair; // not a parameter file: left alone
    entries[1].first = dir.filePath("a.jpg");
    entries[1].second = dir.filePath("b.jpg");
    ResolveEntryPictures(entries);
    write("changed.jpg");
    for (int i : {0, 2}) {
        QString left, right;
        EntryPictures(entries[size_t(i)], left, right);
        EXPECT_EQ(left, dir.filePath("l.jpg")) << i;
        EXPECT_EQ(right, dir.filePath("r.jpg")) << i;
    }
    EXPECT_FALSE(entries[1].picturesRead);
}

TEST(BatchSummary, CountingLineCountsBoth) {
    EXPECT_EQ(CountingLine(7, 1), "8 entries: 7 written, 1 failed");
    EXPECT_EQ(CountingLine(1, 0), "1 entry: 1 written, 0 failed");
    EXPECT_EQ(CountingLine(0, 0), "0 entries: 0 written, 0 failed");
}

TEST(BatchMemory, JobsAreLoweredUntilTheLargestEntriesFit) {
    constexpr std::int64_t MiB = std::int64_t(1) << 20;
    const struct {
        int jobs;
        std::int64_t entry;
        std::int64_t budget;
        int want;
    } cases[] = {
        {4, 400 * MiB, 1900 * MiB, 4},  {8, 400 * MiB, 1900 * MiB, 4},
        {2, 1000 * MiB, 1900 * MiB, 1}, {3, 3000 * MiB, 1900 * MiB, 1},
        {6, 0, 1900 * MiB, 6},          {1, 3000 * MiB, 1900 * MiB, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JobsWithinBudget(c.jobs, c.entry, c.budget), c.want)
            << c.jobs << " jobs of " << (c.entry / MiB) << " MiB";
    // A 6000 x 4000 pair drawn on two threads: 4 bytes a pixel for two views
    // (48 M pixels) and three views of output (72 M pixels), and 64 MiB.
    const std::int64_t view = 6000 * 4000;
    EXPECT_EQ(EntryPeakBytes(2 * view, view, 2), 64 * MiB + 4 * (5 * view));
    EXPECT_EQ(JobsWithinBudget(2, EntryPeakBytes(2 * view, view, 2)), 2);
}

// The pixels an entry reads, from the pictures' headers: both views of a
// pair (one when both name the same file), a parameter file's pictures, a
// composite's picture and its two halves (an odd width leaves one column
// more to the larger), and nothing for a picture that is not there.
TEST(BatchMemory, EntryPixelsCountEveryPictureTheRenderHolds) {
    QTemporaryDir dir;
    const auto picture = [&](const char* name, int w, int h) {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::gray);
        EXPECT_TRUE(image.save(dir.filePath(name)));
        return dir.filePath(name);
    };
    const QString l = picture("l.png", 300, 200), r = picture("r.jpg", 400, 250);
    const QString c = picture("c.bmp", 301, 100);
    const QString prm = dir.filePath("p.prm");
    {
        QFile f(prm);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Left]\nfilename=r.jpg\n[Right]\nfilename=l.png\n");
    }
    using tk = trenderentry::tkind;
    const struct {
        const char* what;
        trenderentry entry;
        std::int64_t views, largest;
    } cases[] = {
        {"pair", {tk::Pair, 1, l, r, -1}, 60000 + 100000, 100000},
        {"pair of one file", {tk::Pair, 1, r, r, -1}, 100000, 100000},
        {"parameter file", {tk::Params, 1, prm, "", -1}, 160000, 100000},
        {"composite", {tk::Composite, 1, c, "", 2}, 30100 + 2 * 15051, 15051},
        {"missing right picture", {tk::Pair, 1, l, dir.filePath("none.jpg"), -1}, 60000, 60000},
    };
    for (const auto& k : cases) {
        std::int64_t views = -1, largest = -1;
        EntryPixels(k.entry, views, largest);
        EXPECT_EQ(views, k.views) << k.what;
        EXPECT_EQ(largest, k.largest) << k.what;
    }
}

TEST(BatchCores, JobsKeepTheirCountOfCoresBusy) {
    const struct {
        int asked, threads, entries, cores;
        int jobs, perJob;
    } cases[] = {
        {1, 0, 8, 2, 1, 1},  // one entry at a time, on one core
        {2, 0, 8, 2, 2, 1},  // two at a time, one core each
        {0, 0, 8, 2, 2, 1},  // the default: every core
        {0, 0, 1, 2, 1, 2},  // a list of one gets them all
        {4, 0, 2, 16, 2, 2}, // four cores for two entries
        {1, 3, 8, 2, 1, 3},  // --threads says
        {0, 0, 0, 0, 1, 1},  // nothing known
    };
    for (const auto& c : cases) {
        int jobs = 0, perJob = 0;
        ShareOutCores(c.asked, c.threads, c.entries, c.cores, jobs, perJob);
        EXPECT_EQ(jobs, c.jobs) << c.asked << " " << c.entries << " " << c.cores;
        EXPECT_EQ(perJob, c.perJob) << c.asked << " " << c.entries << " " << c.cores;
    }
}

TEST(BatchEntries, EachKindGetsItsSourceAndOnlyPicturesTheParameterFile) {
    const QStringList common = {"--kinds", "X"};
    trenderentry prm{trenderentry::tkind::Params, 1, "/a.prm", "", -1};
    trenderentry pair{trenderentry::tkind::Pair, 2, "/l.jpg", "/r.jpg", -1};
    trenderentry comp{trenderentry::tkind::Composite, 3, "/c.jpg", "", 6};
    EXPECT_EQ(EntryArguments(prm, common, "/p.prm"),
              QStringList({"--kinds", "X", "--prm", "/a.prm"}));
    EXPECT_EQ(EntryArguments(pair, common, "/p.prm"),
              QStringList(
                  {"--kinds", "X", "--left", "/l.jpg", "--right", "/r.jpg", "--params", "/p.prm"}));
    EXPECT_EQ(EntryArguments(comp, common, ""),
              QStringList({"--kinds", "X", "--composite", "6", "/c.jpg"}));
}

TEST(BatchEntries, EntriesClashWhenTheirOutputsTakeTheSameName) {
    using tk = trenderentry::tkind;
    const trenderentry a{tk::Pair, 1, "/a/IMG_1234.jpg", "/a/IMG_1235.jpg", -1};
    const struct {
        trenderentry other;
        bool clash;
    } cases[] = {
        // Other folders and another right picture ending alike: IMG_1234_35.
        {{tk::Pair, 2, "/b/IMG_1234.jpg", "/b/XYZ_0035.jpg", -1}, true},
        {{tk::Pair, 2, "/b/img_1234.JPG", "/c/IMG_0035.png", -1}, true},
        {{tk::Pair, 2, "/a/IMG_1234.jpg", "/a/IMG_1236.jpg", -1}, false},
        {{tk::Pair, 2, "/a/IMG_1235.jpg", "/a/IMG_1234.jpg", -1}, false},
        // A composite named IMG_1234_35 makes the same name too.
        {{tk::Composite, 2, "/d/IMG_1234_35.jpg", "", 2}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.other.first.toStdString() + " " + c.other.second.toStdString());
        EXPECT_EQ(OutputNameKey(a) == OutputNameKey(c.other), c.clash);
    }
}

TEST(FolderPairing, IthLeftGoesWithIthRightAndTheRestIsNamed) {
    const tfolderpairing p =
        PairFolderPictures({"/l/a.jpg", "/l/b.jpg", "/l/c.jpg"}, {"/r/1.jpg", "/r/2.jpg"});
    EXPECT_EQ(p.text, "/l/a.jpg\t/r/1.jpg\n/l/b.jpg\t/r/2.jpg\n");
    EXPECT_EQ(p.pairs, 2);
    EXPECT_EQ(p.unpaired, QStringList({"left: /l/c.jpg"}));
    EXPECT_TRUE(p.refusal.isEmpty());
    // A name a list cannot hold would shift every later pair: nothing is
    // paired, and the refusal names it.
    for (const char* bad : {"/r/2\t.jpg", "/r/2\n.jpg", "/r/2\r.jpg"}) {
        const tfolderpairing q =
            PairFolderPictures({"/l/a.jpg", "/l/b.jpg"}, {"/r/1.jpg", bad, "/r/3.jpg"});
        EXPECT_TRUE(q.text.isEmpty());
        EXPECT_EQ(q.pairs, 0);
        EXPECT_TRUE(q.refusal.startsWith("'/r/2\\")) << q.refusal.toStdString();
    }
}

struct tclirun {
    int exitCode = -1;
    QString out;
    QStringList err; // lines
};

tclirun Cli(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(ORVANEL_BIN_DIR "/orvanel-cli"), args);
    p.waitForFinished(120000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError()).split('\n', Qt::SkipEmptyParts)};
}

// A small picture whose content depends on `seed`, so outputs differ.
void WritePicture(const QString& path, int seed) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage img(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y,
                         qRgb((x * 5 + seed * 31) & 255, (y * 7 + seed) & 255, (x ^ y) * 3 & 255));
    ASSERT_TRUE(img.save(path));
}

void WriteText(const QString& path, const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// Every file under `folder`, by its path inside it, with its bytes.
QMap<QString, QByteArray> Files(const QString& folder) {
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (f.open(QIODevice::ReadOnly)) files[QDir(folder).relativeFilePath(path)] = f.readAll();
    }
    return files;
}

TEST(RenderListCommand, MissingPictureAndBadLineFailAloneTheOthersAreWritten) {
    QTemporaryDir dir;
    WritePicture(dir.filePath("l/a.jpg"), 1);
    WritePicture(dir.filePath("r/a.jpg"), 2);
    WritePicture(dir.filePath("l/b.jpg"), 3);
    WritePicture(dir.filePath("c.bmp"), 4);
    WriteText(dir.filePath("list.txt"), "# three entries and a bad line\n"
                                        "l/a.jpg\tr/a.jpg\n"
                                        "l/b.jpg\tr/missing.jpg\n"
                                        "lonely.jpg\n"
                                        "P\tc.bmp\n");
    const QString out = dir.filePath("out");
    const tclirun r = Cli({"render", "--noini", "--list", dir.filePath("list.txt"), "--kinds", "X",
                           "--out", out, "--jobs", "2"});
    EXPECT_EQ(r.exitCode, 1);
    ASSERT_FALSE(r.err.isEmpty());
    EXPECT_EQ(r.err.last(), "4 entries: 2 written, 2 failed");
    EXPECT_TRUE(r.err.filter(QRegularExpression("line 4: 'lonely.jpg' is not a .prm")).size() == 1)
        << r.err.join('\n').toStdString();
    EXPECT_EQ(
        r.err.filter(QRegularExpression("^\\[\\d/4\\] b.jpg: failed, .*missing.jpg' not found"))
            .size(),
        1)
        << r.err.join('\n').toStdString();
    EXPECT_EQ(r.err.filter(QRegularExpression("^\\[\\d/4\\] a.jpg: 1 output, ")).size(), 1);
    EXPECT_TRUE(QFile::exists(out + "/x/a_a_X.bmp")) << r.out.toStdString();
    EXPECT_EQ(Files(out).size(), 2) << r.out.toStdString();

    // --quiet keeps the failures and the counting line only.
    const tclirun q = Cli({"render", "--noini", "--list", dir.filePath("list.txt"), "--kinds", "X",
                           "--out", dir.filePath("out2"), "--quiet"});
    EXPECT_EQ(q.exitCode, 1);
    EXPECT_EQ(q.err.filter(QRegularExpression("^\\[")).size(), 1) << q.err.join('\n').toStdString();
    EXPECT_EQ(q.err.last(), "4 entries: 2 written, 2 failed");
}

TEST(RenderListCommand, TwoJobsWriteTheSameFilesAsOne) {
    QTemporaryDir dir;
    QByteArray list;
    for (int i = 0; i < 4; ++i) {
        const QString n = QString("p%1.jpg").arg(i);
        WritePicture(dir.filePath("l/" + n), 10 + i);
        WritePicture(dir.filePath("r/" + n), 20 + i);
        list += "l/" + n.toUtf8() + "\tr/" + n.toUtf8() + "\n";
    }
    WriteText(dir.filePath("list.txt"), list);
    QMap<QString, QByteArray> files[2];
    QString outs[2];
    for (int jobs : {1, 2}) {
        const QString out = dir.filePath(QString("out%1").arg(jobs));
        const tclirun r =
            Cli({"render", "--noini", "--list", dir.filePath("list.txt"), "--kinds", "L,R,X,A",
                 "--format", "jpg", "--out", out, "--jobs", QString::number(jobs)});
        ASSERT_EQ(r.exitCode, 0) << r.err.join('\n').toStdString();
        EXPECT_EQ(r.err.last(), "4 entries: 4 written, 0 failed");
        files[jobs - 1] = Files(out);
        outs[jobs - 1] = QString(r.out).replace(out, "OUT");
    }
    EXPECT_EQ(files[0].size(), 16);
    EXPECT_TRUE(files[0] == files[1]);
    // The output lines in the list's order whatever finished first.
    EXPECT_EQ(outs[0], outs[1]);
}

// An MPO file in a list, by name or by code, renders its two frames as the
// pair they hold, as --composite MPO does.
TEST(RenderListCommand, MpoLinesRenderThePairTheFileHolds) {
    QTemporaryDir dir;
    WritePicture(dir.filePath("l/m.jpg"), 5);
    WritePicture(dir.filePath("r/m.jpg"), 6);
    ASSERT_EQ(Cli({"render", "--noini", "--left", dir.filePath("l/m.jpg"), "--right",
                   dir.filePath("r/m.jpg"), "--kinds", "MPO", "--out", dir.filePath("cam")})
                  .exitCode,
              0);
    const QStringList mpos = Files(dir.filePath("cam")).keys();
    ASSERT_EQ(mpos.size(), 1);
    const QString mpo = dir.filePath("cam") + "/" + mpos[0];
    WriteText(dir.filePath("list.txt"), ("MPO\t" + mpo + "\n13\t" + mpo + "\n").toUtf8());
    const tclirun r = Cli({"render", "--noini", "--list", dir.filePath("list.txt"), "--kinds",
                           "L,R", "--format", "png", "--out", dir.filePath("out"), "--jobs", "1"});
    ASSERT_EQ(r.exitCode, 1) << "the second line's outputs exist already";
    EXPECT_EQ(r.err.last(), "2 entries: 1 written, 1 failed") << r.err.join('\n').toStdString();
    const QStringList outs = Files(dir.filePath("out")).keys();
    ASSERT_EQ(outs.size(), 2) << outs.join(' ').toStdString();
    const auto meanDiff = [](const QImage& a, const QImage& b) {
        double sum = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                       std::abs(qBlue(p) - qBlue(q));
            }
        return sum / (3.0 * a.width() * a.height());
    };
    const QImage left(dir.filePath("l/m.jpg")), right(dir.filePath("r/m.jpg"));
    for (const QString& name : outs) {
        const QImage got(dir.filePath("out") + "/" + name);
        ASSERT_EQ(got.size(), left.size()) << name.toStdString();
        // Compressed once more in the camera file: close to its own view,
        // far from the other one.
        const bool isLeft = name.startsWith("l/");
        const double own = meanDiff(got, isLeft ? left : right);
        const double other = meanDiff(got, isLeft ? right : left);
        EXPECT_LT(own, 4.0) << name.toStdString();
        EXPECT_GT(other, 3 * own + 2) << name.toStdString();
    }
}

// The same pair twice in a list: with two jobs the second still finds the
// first one's file and keeps it, as with one job, whatever the timing.
TEST(RenderListCommand, EntriesWritingTheSameNamesRunOneAfterTheOther) {
    QTemporaryDir dir;
    WritePicture(dir.filePath("l/a.jpg"), 1);
    WritePicture(dir.filePath("r/a.jpg"), 2);
    WritePicture(dir.filePath("l/b.jpg"), 3);
    WritePicture(dir.filePath("r/b.jpg"), 4);
    WriteText(dir.filePath("list.txt"), "l/a.jpg\tr/a.jpg\nl/b.jpg\tr/b.jpg\nl/a.jpg\tr/a.jpg\n");
    for (int round = 0; round < 3; ++round) {
        const QString out = dir.filePath(QString("out%1").arg(round));
        const tclirun r = Cli({"render", "--noini", "--list", dir.filePath("list.txt"), "--kinds",
                               "X", "--out", out, "--jobs", "3"});
        EXPECT_EQ(r.exitCode, 1);
        const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 3) << r.out.toStdString();
        EXPECT_TRUE(lines[0].endsWith(
            "\tOk - " + QString::number(QFileInfo(out + "/x/a_a_X.bmp").size() / 1024) + " Ko"))
            << lines[0].toStdString();
        EXPECT_TRUE(lines[2].endsWith("\tUser Abort!!! - File not Save")) << lines[2].toStdString();
        EXPECT_EQ(r.err.last(), "3 entries: 2 written, 1 failed");
    }
}

// A FIFO named as a picture fails its entry at once; nothing waits for a
// writer, neither the list nor the entry's render.
TEST(RenderListCommand, FifoNamedAsAPictureFailsItsEntryWithoutWaiting) {
    QTemporaryDir dir;
    WritePicture(dir.filePath("r.jpg"), 1);
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("f.jpg")).constData(), 0600), 0);
    WriteText(dir.filePath("list.txt"), "f.jpg\tr.jpg\n");
    const tclirun r = Cli({"render", "--noini", "--list", dir.filePath("list.txt"), "--kinds", "X",
                           "--out", dir.filePath("out")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.filter("not a regular file").size(), 1) << r.err.join('\n').toStdString();
    EXPECT_EQ(r.err.last(), "1 entry: 0 written, 1 failed");
}

// One parameter file applied to every pair of the list aligns each as the
// same file naming that pair's pictures does.
TEST(RenderListCommand, ParamsFileAlignsEveryPairAsItsOwnFileWould) {
    QTemporaryDir dir;
    WritePicture(dir.filePath("l.jpg"), 7);
    WritePicture(dir.filePath("r.jpg"), 8);
    const QByteArray align = "[Stereo]\ntype=1\n[separator]\ndecimal=.\nthousand=,\n"
                             "[Left]\nfilename=" +
                             dir.filePath("l.jpg").toUtf8() +
                             "\nrot=0\n[Right]\nfilename=" + dir.filePath("r.jpg").toUtf8() +
                             "\nrot=0.03\nposx=-5\nposy=2\n";
    WriteText(dir.filePath("own.prm"), align);
    // The shared file names other pictures: only its alignment counts.
    WriteText(
        dir.filePath("shared.prm"),
        QByteArray(align).replace("l.jpg", "elsewhere-l.jpg").replace("r.jpg", "elsewhere-r.jpg"));
    WriteText(dir.filePath("list.txt"), "l.jpg\tr.jpg\n");
    const tclirun own = Cli({"render", "--noini", "--prm", dir.filePath("own.prm"), "--kinds", "X",
                             "--out", dir.filePath("a")});
    ASSERT_EQ(own.exitCode, 0) << own.err.join('\n').toStdString();
    const tclirun shared =
        Cli({"render", "--noini", "--list", dir.filePath("list.txt"), "--params",
             dir.filePath("shared.prm"), "--kinds", "X", "--out", dir.filePath("b")});
    ASSERT_EQ(shared.exitCode, 0) << shared.err.join('\n').toStdString();
    const QMap<QString, QByteArray> a = Files(dir.filePath("a")), b = Files(dir.filePath("b"));
    ASSERT_EQ(a.size(), 1);
    EXPECT_TRUE(a == b);
    // Without the file the pair is drawn unaligned: other bytes.
    const tclirun plain = Cli({"render", "--noini", "--list", dir.filePath("list.txt"), "--kinds",
                               "X", "--out", dir.filePath("c")});
    ASSERT_EQ(plain.exitCode, 0);
    EXPECT_FALSE(Files(dir.filePath("c")) == a);
    // With --prm the file is the entry itself: refused as a usage error.
    EXPECT_EQ(
        Cli({"render", "--prm", dir.filePath("own.prm"), "--params", dir.filePath("shared.prm")})
            .exitCode,
        2);
}

TEST(PairDirsCommand, FoldersArePairedInNameOrderIntoARenderableList) {
    QTemporaryDir dir;
    WritePicture(dir.filePath("L/b.jpg"), 1);
    WritePicture(dir.filePath("L/A.JPG"), 2);
    // Folded, b comes before C; by the characters' codes, after it.
    WritePicture(dir.filePath("L/C.bmp"), 3);
    WriteText(dir.filePath("L/notes.txt"), "not a picture");
    WritePicture(dir.filePath("R/2.jpg"), 4);
    WritePicture(dir.filePath("R/1.jpg"), 5);
    const tclirun p = Cli({"pair-dirs", dir.filePath("L"), dir.filePath("R")});
    ASSERT_EQ(p.exitCode, 0);
    const QString l = QDir(dir.filePath("L")).absolutePath(),
                  r = QDir(dir.filePath("R")).absolutePath();
    EXPECT_EQ(p.out, l + "/A.JPG\t" + r + "/1.jpg\n" + l + "/b.jpg\t" + r + "/2.jpg\n");
    EXPECT_EQ(p.err.filter("unpaired left: " + l + "/C.bmp").size(), 1)
        << p.err.join('\n').toStdString();

    WriteText(dir.filePath("pairs.txt"), p.out.toUtf8());
    const tclirun run = Cli({"render", "--noini", "--list", dir.filePath("pairs.txt"), "--kinds",
                             "A", "--out", dir.filePath("out")});
    EXPECT_EQ(run.exitCode, 0) << run.err.join('\n').toStdString();
    EXPECT_EQ(Files(dir.filePath("out")).size(), 2);

    EXPECT_EQ(Cli({"pair-dirs", dir.filePath("L")}).exitCode, 2);
    EXPECT_EQ(Cli({"pair-dirs", dir.filePath("L"), dir.filePath("none")}).exitCode, 1);
}

} // namespace

// Two entries whose outputs take one name never run at once: with
// --overwrite the later one's files replace the earlier one's, every kind of
// them; without, the earlier one's stay and the later one says so.
TEST(RenderListCommand, EntriesWritingTheSameNamesRunInTurn) {
    QTemporaryDir dir;
    WritePicture(dir.filePath("a/IMG_1234.jpg"), 1);
    WritePicture(dir.filePath("a/IMG_1235.jpg"), 2);
    WritePicture(dir.filePath("b/IMG_1234.jpg"), 3);
    WritePicture(dir.filePath("b/XYZ_0035.jpg"), 4);
    WriteText(dir.filePath("list.txt"),
              "a/IMG_1234.jpg\ta/IMG_1235.jpg\nb/IMG_1234.jpg\tb/XYZ_0035.jpg\n");
    const QStringList kinds = {"--kinds", "L,R,X,A", "--format", "bmp"};
    // What the second entry alone writes.
    const QString alone = dir.filePath("alone");
    ASSERT_EQ(Cli(QStringList{"render", "--noini", "--left", dir.filePath("b/IMG_1234.jpg"),
                              "--right", dir.filePath("b/XYZ_0035.jpg"), "--out", alone} +
                  kinds)
                  .exitCode,
              0);
    const QMap<QString, QByteArray> second = Files(alone);
    ASSERT_EQ(second.size(), 4);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const QString out = dir.filePath(QString("out%1").arg(round));
        const tclirun r = Cli(QStringList{"render", "--noini", "--list", dir.filePath("list.txt"),
                                          "--out", out, "--jobs", "2", "--overwrite"} +
                              kinds);
        EXPECT_EQ(r.exitCode, 0) << r.err.join('\n').toStdString();
        EXPECT_FALSE(r.err.join('\n').contains("exists")) << r.err.join('\n').toStdString();
        EXPECT_TRUE(Files(out) == second);
    }
    const QString kept = dir.filePath("kept");
    const tclirun r = Cli(QStringList{"render", "--noini", "--list", dir.filePath("list.txt"),
                                      "--out", kept, "--jobs", "2"} +
                          kinds);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.join('\n').contains("exists, kept")) << r.err.join('\n').toStdString();
    EXPECT_FALSE(Files(kept) == second);
    EXPECT_EQ(Files(kept).size(), 4);
}

// Only regular picture files count, and a name that is not UTF-8 stops the
// command instead of being left out (every later pair would shift).
TEST(PairDirsCommand, OnlyRegularPicturesPairAndAnUnwritableNameStopsTheCommand) {
    QTemporaryDir dir;
    for (const char* n : {"L/001.jpg", "L/003.jpg", "R/101.jpg", "R/102.jpg"})
        WritePicture(dir.filePath(n), 1);
    const QByteArray l = QFile::encodeName(dir.filePath("L"));
    ASSERT_EQ(mkfifo((l + "/002_fifo.jpg").constData(), 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", (l + "/002_zero.jpg").constData()), 0);
    ASSERT_EQ(symlink((l + "/002_loop.jpg").constData(), (l + "/002_loop.jpg").constData()), 0);
    ASSERT_EQ(symlink("nowhere.jpg", (l + "/002_dangling.jpg").constData()), 0);
    const tclirun p = Cli({"pair-dirs", dir.filePath("L"), dir.filePath("R")});
    ASSERT_EQ(p.exitCode, 0) << p.err.join('\n').toStdString();
    const QString lp = QDir(dir.filePath("L")).absolutePath(),
                  rp = QDir(dir.filePath("R")).absolutePath();
    EXPECT_EQ(p.out, lp + "/001.jpg\t" + rp + "/101.jpg\n" + lp + "/003.jpg\t" + rp + "/102.jpg\n");

    // IMG_002_\xe9t\xe9.jpg: Latin-1 bytes, not UTF-8.
    const QByteArray latin = l + "/002_\xe9t\xe9.jpg";
    {
        const int fd = ::open(latin.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    const tclirun q = Cli({"pair-dirs", dir.filePath("L"), dir.filePath("R")});
    EXPECT_EQ(q.exitCode, 1);
    EXPECT_TRUE(q.out.isEmpty());
    EXPECT_TRUE(q.err.join('\n').contains("002_\\xe9t\\xe9.jpg' cannot be written in a list"))
        << q.err.join('\n').toStdString();
}

// Two lists rendered into one folder at once, each entry writing the same
// names as the other list's: both finish. With --overwrite every output is
// written by both (the later rename replaces the earlier file); without it
// each file is written by one, and the other says it kept it.
TEST(RenderListCommand, TwoListsIntoOneFolderAtOnceBothFinish) {
    QTemporaryDir dir;
    QByteArray list;
    for (int i = 0; i < 6; ++i) {
        const QString n = QString("p%1.png").arg(i);
        // Large enough for the two renders to overlap.
        QImage img(1200, 900, QImage::Format_RGB32);
        img.fill(qRgb(40 * i, 90, 200 - 20 * i));
        for (const char* side : {"l/", "r/"}) {
            QDir().mkpath(dir.filePath(side));
            ASSERT_TRUE(img.save(dir.filePath(side + n)));
        }
        list += "l/" + n.toUtf8() + "\tr/" + n.toUtf8() + "\n";
    }
    WriteText(dir.filePath("a.txt"), list);
    WriteText(dir.filePath("b.txt"), list);
    for (const bool overwrite : {true, false}) {
        for (int round = 0; round < 3; ++round) {
            const QString out = dir.filePath(QString("out%1%2").arg(overwrite).arg(round));
            QProcess runs[2];
            for (int k = 0; k < 2; ++k) {
                QStringList args{
                    "render",  "--noini", "--list", dir.filePath(k ? "b.txt" : "a.txt"),
                    "--kinds", "X,A,Prm", "--jobs", "2",
                    "--out",   out};
                if (overwrite) args << "--overwrite";
                runs[k].start(QStringLiteral(ORVANEL_BIN_DIR "/orvanel-cli"), args);
            }
            QString said[2], err[2];
            for (int k = 0; k < 2; ++k) {
                ASSERT_TRUE(runs[k].waitForFinished(120000));
                said[k] = QString::fromUtf8(runs[k].readAllStandardOutput());
                err[k] = QString::fromUtf8(runs[k].readAllStandardError());
                if (overwrite) {
                    EXPECT_EQ(runs[k].exitCode(), 0) << err[k].toStdString();
                    EXPECT_TRUE(err[k].contains("6 entries: 6 written, 0 failed"))
                        << err[k].toStdString();
                }
            }
            const QMap<QString, QByteArray> files = Files(out);
            EXPECT_EQ(files.size(), 18);
            if (overwrite) continue;
            // Each file once Ok, once kept.
            for (const QString& name : files.keys()) {
                const QString path = out + "/" + name + "\t";
                const int ok =
                    int(said[0].contains(path + "Ok")) + int(said[1].contains(path + "Ok"));
                EXPECT_EQ(ok, 1) << name.toStdString();
                EXPECT_TRUE((err[0] + err[1]).contains(out + "/" + name + ": exists, kept"))
                    << name.toStdString();
            }
        }
    }
}
