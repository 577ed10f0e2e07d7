// `orvanel-cli render` options of the whole run: the help of every command
// against the options' table, format and method aliases, the whole frame,
// quiet runs and kept files, several anaglyph methods at once, outputs said
// on a terminal, and a list shared out between runs by GNU parallel.
#include "output/cli_commands.h"
#include "output/cli_formats.h"
#include "outputfixtures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>

namespace {

// The result of one run: its exit code, or -1 when it did not end normally, and both output
// streams decoded as UTF-8.
struct tcli {
    int exitCode = -1;
    QString out;
    QString err;
};

tcli RunProgram(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    // Waits up to 120000 ms, which is two minutes; the streams are read only afterwards, so output
    // is buffered until the run ends.
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

tcli Cli(const QStringList& args) {
    // ORVANEL_BIN_DIR is a string literal joined to the rest at compile time, so the path names
    // the built orvanel-cli.
    return RunProgram(QStringLiteral(ORVANEL_BIN_DIR "/orvanel-cli"), args);
}

// Every file under `root` with its content, by path relative to it.
QMap<QString, QByteArray> Tree(const QString& root) {
    QMap<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        // Relative keys let trees under different roots compare equal when their files match; a
        // file that fails to open is left out instead of failing the test.
        if (f.open(QIODevice::ReadOnly)) files[QDir(root).relativeFilePath(path)] = f.readAll();
    }
    return files;
}

QString Simplified(const QString& text) {
    // Collapses each run of whitespace, line breaks included, to one space, so a meaning wrapped
    // across help lines still matches the table's text.
    return text.simplified();
}

// Two pattern views of 80 x 60 as l.bmp and r.bmp.
struct Pair : ::testing::Test {
    QTemporaryDir dir;
    QString left, right;
    void SetUp() override {
        timg l, r;
        MakePatternView(l, 80, 60, 5);
        MakePatternView(r, 80, 60, 9);
        left = dir.filePath("l.bmp");
        right = dir.filePath("r.bmp");
        // Qt picks BMP from the .bmp suffix; a failed save stops the test before any run.
        ASSERT_TRUE(l.bitmap.save(left));
        ASSERT_TRUE(r.bitmap.save(right));
    }
    // Every run passes --noini and reads these two views.
    QStringList Source() const { return {"--noini", "--left", left, "--right", right}; }
    QString Out(const QString& rel) const { return QDir(dir.path()).filePath(rel); }
};

} // namespace

// For each command of the table, its help must equal CliCommandHelp, must be the same through
// "help <name>", must keep each line to 80 characters, and must show every option's name, meaning
// and default.
TEST(CliHelp, EveryOptionOfTheTableIsInItsHelpAndAcceptedByItsParser) {
    for (const tclicommand& c : CliCommands()) {
        const QString name = QLatin1String(c.name);
        const tcli help = Cli({name, "--help"});
        ASSERT_EQ(help.exitCode, 0) << c.name << help.err.toStdString();
        EXPECT_EQ(help.out, CliCommandHelp(c)) << c.name;
        EXPECT_EQ(Cli({"help", name}).out, help.out) << c.name;
        const QString flat = Simplified(help.out);
        for (const QString& line : help.out.split('\n'))
            EXPECT_LE(line.size(), 80) << line.toStdString();
        for (const tclioption& o : c.options) {
            // An option with a non-empty value must appear with a space after its name; an option
            // without one needs only its name.
            EXPECT_TRUE(flat.contains(QLatin1String(o.name) + (*o.value ? " " : "")))
                << c.name << ' ' << o.name;
            EXPECT_TRUE(flat.contains(Simplified(QLatin1String(o.meaning)))) << o.name;
            if (*o.fallback) {
                EXPECT_TRUE(flat.contains("(default: " + Simplified(QLatin1String(o.fallback))))
                    << o.name;
            }
            // The parser knows it: any complaint is about its value or the
            // rest of the command, never an unknown option.
            if (QLatin1String(o.name) == QLatin1String("--help")) continue;
            // The option is given alone, often without its value, so the run may fail; only the
            // kind of complaint matters.
            const tcli parsed = Cli({name, QLatin1String(o.name)});
            EXPECT_FALSE(parsed.err.contains("unknown option")) << c.name << ' ' << o.name;
        }
        if (name == "pair-dirs") continue;
        const tcli unknown = Cli({name, "--no-such-option"});
        // Exit code 2 marks a usage error; help on an unknown command below expects it too.
        EXPECT_EQ(unknown.exitCode, 2);
        EXPECT_TRUE(unknown.err.contains("unknown option '--no-such-option'")) << c.name;
    }
    // The manual page carries the same options.
    const tcli man = Cli({"--man"});
    // The manual page writes each hyphen as \-, the roff escape, so option names are matched in
    // that form.
    for (const tclicommand& c : CliCommands())
        for (const tclioption& o : c.options)
            EXPECT_TRUE(man.out.contains(QString(QLatin1String(o.name)).replace("-", "\\-")))
                << o.name;
    EXPECT_EQ(Cli({"help", "nothing"}).exitCode, 2);
}

TEST(CliAliases, FormatsAndAnaglyphMethodsInAnyCase) {
    const struct {
        const char* text;
        const char* format;
    } formats[] = {{"bmp", "bmp"},  {"BMP", "bmp"},   {"jpg", "jpg"}, {"JPG", "jpg"},
                   {"jpeg", "jpg"}, {"Jpeg", "jpg"},  {"png", "png"}, {"PNG", "png"},
                   {"tif", "tiff"}, {"TIFF", "tiff"}, {"gif", ""},    {".png", ""}};
    // Case is ignored, jpeg reads as jpg and tif reads as tiff; gif and a name with a leading dot
    // give an empty format.
    for (const auto& f : formats)
        EXPECT_EQ(FormatOfText(f.text), QLatin1String(f.format)) << f.text;
    const struct {
        const char* text;
        int method;
    } methods[] = {{"colour", 0}, {"Color", 0},  {"COLOUR", 0}, {"half", 1},
                   {"HALF", 1},   {"grey", 2},   {"Gray", 2},   {"GREY", 2},
                   {"dubois", 3}, {"Dubois", 3}, {"red", -1},   {"", -1}};
    // The methods map to 0 to 3 under either spelling of colour and grey; red and the empty text
    // give -1.
    for (const auto& m : methods) EXPECT_EQ(AnaglyphMethodOfText(m.text), m.method) << m.text;
}

TEST_F(Pair, FormatAliasesWriteTheirFiles) {
    const struct {
        const char* option;
        const char* file;
    } cases[] = {{"JPEG", "j/x/l_r_X.jpg"}, {"Tif", "t/x/l_r_X.tif"}, {"PNG", "p/x/l_r_X.png"}};
    for (const auto& c : cases) {
        // The first part of the expected path, such as j, is the output folder, and the rest is
        // where the run must put the file of kind X. The tif alias writes a .tif file even though
        // its format reads as tiff.
        const QString out = Out(QString(c.file).section('/', 0, 0));
        const tcli r = Cli(QStringList{"render"} + Source() +
                           QStringList{"--kinds", "X", "--format", c.option, "--out", out});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_TRUE(QFile::exists(Out(c.file))) << c.file << r.out.toStdString();
    }
}

TEST_F(Pair, FrameIsTheWholePictureOfEveryKindSizeIsOneView) {
    // By hand: 200 x 100 whole; side by side each view 100 wide, over-under
    // each 50 high, the double kind three views of 66; a band of 10 takes
    // its share before the views split the rest.
    const struct {
        QStringList options;
        const char* file;
        QSize size;
    } cases[] = {
        {{"--frame", "200x100"}, "x/l_r_X.bmp", {200, 100}},
        {{"--frame", "200x100"}, "v/l_r_V.bmp", {200, 100}},
        {{"--frame", "200x100"}, "ana/l_r_A.bmp", {200, 100}},
        {{"--frame", "200x100"}, "hsbs/l_r_HSBS.bmp", {200, 100}},
        {{"--frame", "200x100"}, "bi/l_r_Bi.bmp", {198, 100}},
        {{"--frame", "200x100", "--sep", "10"}, "x/l_r_X.bmp", {200, 100}},
        {{"--frame", "201x100", "--sep", "10"}, "v/l_r_V.bmp", {201, 100}},
        {{"--size", "100x50"}, "x/l_r_X.bmp", {200, 50}},
        {{"--size", "100x50"}, "hsbs/l_r_HSBS.bmp", {100, 50}},
    };
    // Each case writes to a fresh folder, o0, o1 and so on, so no file is kept from an earlier
    // case.
    int n = 0;
    for (const auto& c : cases) {
        const QString out = Out(QString("o%1").arg(n++));
        // All five kinds are rendered each time, but only the file the case names is measured.
        const tcli r = Cli(QStringList{"render"} + Source() + c.options +
                           QStringList{"--kinds", "X,V,A,Bi,HSBS", "--out", out});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QString path = QDir(out).filePath(c.file);
        // With --size one view is 100 x 50, so X, with two views side by side, is 200 x 50, while
        // HSBS stays 100 x 50.
        EXPECT_EQ(QImage(path).size(), c.size)
            << c.options.join(' ').toStdString() << ' ' << c.file << '\n'
            << r.out.toStdString();
    }
    // Giving --frame and --size together is a usage error.
    const tcli both =
        Cli(QStringList{"render"} + Source() + QStringList{"--frame", "20x10", "--size", "10x10"});
    EXPECT_EQ(both.exitCode, 2);
}

TEST_F(Pair, QuietSaysNothingWhenAllIsWrittenAndKeptFilesOnStandardError) {
    // Every run uses the same folder, so the later runs find the three files the first one wrote.
    const QStringList args = QStringList{"render"} + Source() + QStringList{"--out", Out("q")};
    const tcli first = Cli(args + QStringList{"--quiet"});
    EXPECT_EQ(first.exitCode, 0);
    EXPECT_EQ(first.out, "");
    EXPECT_EQ(first.err, "");
    const tcli quietAgain = Cli(args + QStringList{"--quiet"});
    // Kept files give exit code 1 even with --quiet, and each one is still named on standard
    // error, three times in all.
    EXPECT_EQ(quietAgain.exitCode, 1);
    EXPECT_EQ(quietAgain.out, "");
    EXPECT_EQ(quietAgain.err.count("exists, kept (use --overwrite)"), 3)
        << quietAgain.err.toStdString();
    const tcli again = Cli(args);
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_EQ(again.err.count("exists, kept (use --overwrite)"), 3) << again.err.toStdString();
    // Keeping a file is no abort, so standard error must not say User Abort.
    EXPECT_FALSE(again.err.contains("User Abort"));
}

TEST_F(Pair, SeveralAnaglyphMethodsWriteOneFileEachAsSingleRunsWould) {
    const tcli r =
        Cli(QStringList{"render"} + Source() +
            QStringList{"--kinds", "A", "--anaglyph", "DUBOIS,half,Colour", "--out", Out("m")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // One output line is printed for each written file, so three methods give three lines.
    EXPECT_EQ(r.out.count('\n'), 3) << r.out.toStdString();
    // The first method keeps the plain name, and each later one adds its name as a lower-case
    // suffix, whatever case was given.
    const struct {
        const char* method;
        const char* file;
    } cases[] = {
        {"dubois", "l_r_A.bmp"}, {"half", "l_r_A-half.bmp"}, {"colour", "l_r_A-colour.bmp"}};
    const QMap<QString, QByteArray> several = Tree(Out("m"));
    EXPECT_EQ(several.size(), 3);
    for (const auto& c : cases) {
        const QString out = Out(QString("one-") + c.method);
        ASSERT_EQ(Cli(QStringList{"render"} + Source() +
                      QStringList{"--kinds", "A", "--anaglyph", c.method, "--out", out})
                      .exitCode,
                  0);
        const QMap<QString, QByteArray> one = Tree(out);
        ASSERT_EQ(one.size(), 1);
        // Byte for byte, each file of the joint run must equal the lone file of a run with that
        // method alone.
        EXPECT_EQ(several.value(QString("ana/") + c.file), one.first()) << c.file;
    }
    // The default and half pictures must differ, so the methods do not all write the same picture.
    EXPECT_NE(several.value("ana/l_r_A.bmp"), several.value("ana/l_r_A-half.bmp"));
    // One unknown method in the list refuses the whole run with exit code 2.
    EXPECT_EQ(
        Cli(QStringList{"render"} + Source() + QStringList{"--anaglyph", "half,red"}).exitCode, 2);
}

TEST_F(Pair, ShardsRunByParallelWriteTheFilesOfOneRun) {
    const QString parallel = QStandardPaths::findExecutable("parallel");
    if (parallel.isEmpty()) GTEST_SKIP() << "GNU parallel is not installed (scripts/setup)";
    QByteArray list;
    // Seven pairs, p0 to p6, each with views made from different arguments, are listed as left and
    // right paths relative to the list's folder.
    for (int i = 0; i < 7; ++i) {
        timg l, r;
        MakePatternView(l, 40, 30, i);
        MakePatternView(r, 40, 30, i + 50);
        const QString n = QString("p%1.bmp").arg(i);
        QDir().mkpath(Out("l"));
        QDir().mkpath(Out("r"));
        ASSERT_TRUE(l.bitmap.save(Out("l/" + n)));
        ASSERT_TRUE(r.bitmap.save(Out("r/" + n)));
        list += "l/" + n.toUtf8() + "\tr/" + n.toUtf8() + "\n";
    }
    QFile f(Out("list.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(list);
    f.close();
    const QStringList common = {"render",  "--noini", "--list", Out("list.txt"),
                                "--kinds", "X,A",     "--jobs", "1"};
    // The reference run gives 7 pairs times two kinds, the 14 files checked below.
    ASSERT_EQ(Cli(common + QStringList{"--out", Out("one")}).exitCode, 0);
    // parallel starts three runs and puts 1, 2 and 3 for {} in --shard {}/3, while --will-cite
    // only silences its citation notice. All three write into one folder, whose tree must equal
    // the single run's.
    const tcli shards = RunProgram(
        parallel, QStringList{"--will-cite", ORVANEL_BIN_DIR "/orvanel-cli"} + common +
                      QStringList{"--out", Out("shards"), "--shard", "{}/3", ":::", "1", "2", "3"});
    ASSERT_EQ(shards.exitCode, 0) << shards.err.toStdString();
    const QMap<QString, QByteArray> one = Tree(Out("one"));
    EXPECT_EQ(one.size(), 14);
    EXPECT_EQ(Tree(Out("shards")), one);
    // Shard 2 of 3 holds the entries 2 and 5.
    const tcli second = Cli(common + QStringList{"--out", Out("second"), "--shard", "2/3"});
    EXPECT_EQ(second.exitCode, 0);
    // Entries count from 1 and file names from 0, so entries 2 and 5 are p1 and p4.
    EXPECT_EQ(Tree(Out("second")).keys(), QStringList({"ana/p1_p1_A.bmp", "ana/p4_p4_A.bmp",
                                                       "x/p1_p1_X.bmp", "x/p4_p4_X.bmp"}));
    // Shard 0, a shard above the count, a count of zero and text without a slash each give exit
    // code 2.
    for (const char* bad : {"0/3", "4/3", "1/0", "x"})
        EXPECT_EQ(Cli(common + QStringList{"--shard", bad}).exitCode, 2) << bad;
}

TEST_F(Pair, OnATerminalEachOutputIsSaidAsItIsWritten) {
    const QString script = QStandardPaths::findExecutable("script");
    if (script.isEmpty()) GTEST_SKIP() << "no script(1) to give the command a terminal";
    const QStringList args = QStringList{ORVANEL_BIN_DIR "/orvanel-cli", "render"} + Source() +
                             QStringList{"--kinds", "X,A", "--out", Out("t")};
    QStringList quoted;
    // Each argument is put in single quotes because script runs the command through a shell.
    for (const QString& a : args) quoted << "'" + a + "'";
    // -q keeps script quiet, -e passes on the command's exit code, -c gives the command to run,
    // and /dev/null takes the typescript.
    const tcli run = RunProgram(script, {"-qec", quoted.join(' '), "/dev/null"});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
    // The terminal turns each newline into CR LF, so the carriage returns are removed before
    // matching.
    const QString text = QString(run.out).remove('\r');
    // On a terminal each file is reported on standard output as it is written, after the program
    // and command name.
    EXPECT_TRUE(text.contains("orvanel-cli render: wrote " + Out("t/x/l_r_X.bmp") + "\n"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("orvanel-cli render: wrote " + Out("t/ana/l_r_A.bmp") + "\n"));
    // Without a terminal standard error stays empty.
    EXPECT_EQ(Cli(args.mid(1) + QStringList{"--overwrite"}).err, "");
}
