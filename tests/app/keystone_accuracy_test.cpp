// The automatic alignment's accuracy on scenes seen by two pinhole cameras
// whose right one is turned in every direction: after `align --do auto` and
// a render of L and R, the outputs' vertical disparity, by quadrant.
#include "app/cli_align.h"
#include "app/cli_render.h"
#include "pinholescene.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

QString ReadAllOf(std::FILE* f) {
    std::fflush(f);
    std::rewind(f);
    QByteArray bytes;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, qsizetype(n));
    return QString::fromUtf8(bytes);
}

// Renders L and R of `prm` as PNG into `folder` and reads them back; false
// (with the failure reported) when the render does not give two pictures.
bool RenderLeftRight(const QString& prm, const QString& folder, QImage& left, QImage& right) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    const QString saved = QDir::currentPath();
    const int status = RunRenderCommand({"--prm", prm, "--kinds", "L,R", "--format", "png", "--out",
                                         folder, "--noini", "--overwrite"},
                                        out, err);
    QDir::setCurrent(saved);
    EXPECT_EQ(status, 0) << ReadAllOf(err).toStdString();
    const QStringList lines = ReadAllOf(out).split('\n', Qt::SkipEmptyParts);
    std::fclose(out);
    std::fclose(err);
    EXPECT_EQ(lines.size(), 2);
    if (status != 0 || lines.size() != 2) return false;
    left = QImage(lines[0].section('\t', 0, 0));
    right = QImage(lines[1].section('\t', 0, 0));
    return true;
}

struct tpose {
    const char* what;
    double yaw, pitch, roll, focalChange;
    // The right camera's step forward, scene units (the base is 0.3).
    double forward = 0;
};

// Aligns the scene's pair (with or without perspective), renders L and R and
// measures them; the result line in `line`.
tdisparitystats AlignRenderMeasure(const tpose& pose, bool perspective, QString& line) {
    QTemporaryDir dir;
    const QString l = dir.filePath("l.png"), r = dir.filePath("r.png");
    tpinholecamera left, right;
    right.x = 0.3;
    right.z = pose.forward;
    right.yawDegrees = pose.yaw;
    right.pitchDegrees = pose.pitch;
    right.rollDegrees = pose.roll;
    right.focal = left.focal * (1 + pose.focalChange);
    EXPECT_TRUE(RenderPinholeScene(left, 960, 640).save(l));
    EXPECT_TRUE(RenderPinholeScene(right, 960, 640).save(r));
    const QString prm = dir.filePath("pair.prm");
    QStringList args = {"--noini", "--left", l, "--right", r, "--do", "auto", "--write-prm", prm};
    if (!perspective) args << "--no-perspective";
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    const int status = RunAlignCommand(args, out, err);
    line = ReadAllOf(out).trimmed();
    const QString errors = ReadAllOf(err);
    std::fclose(out);
    std::fclose(err);
    // The model without keystone refuses the steepest poses ("no reliable
    // matches"): the table then shows -1 for them.
    if (perspective) {
        EXPECT_EQ(status, 0) << errors.toStdString();
    }
    if (status != 0) return {};
    QImage lo, ro;
    if (!RenderLeftRight(prm, dir.filePath("out"), lo, ro)) return {};
    EXPECT_EQ(lo.size(), ro.size());
    return MeasureVerticalDisparity(lo, ro, 90, 12);
}

class KeystoneAccuracy : public ::testing::TestWithParam<tpose> {};

} // namespace

TEST_P(KeystoneAccuracy, TurnedCamerasComeOutLevelInEveryQuadrant) {
    const tpose pose = GetParam();
    QString withLine, withoutLine;
    const tdisparitystats with = AlignRenderMeasure(pose, true, withLine);
    const tdisparitystats without = AlignRenderMeasure(pose, false, withoutLine);
    // The table of the README's accuracy section.
    std::printf("| %s | %.2f %.2f %.2f %.2f | %.2f %.2f %.2f %.2f |\n  %s\n  %s\n", pose.what,
                with.quadrantRms[0], with.quadrantRms[1], with.quadrantRms[2], with.quadrantRms[3],
                without.quadrantRms[0], without.quadrantRms[1], without.quadrantRms[2],
                without.quadrantRms[3], qPrintable(withLine), qPrintable(withoutLine));
    ASSERT_GE(with.patches, 60);
    for (int q = 0; q < 4; ++q) {
        EXPECT_GE(with.quadrantRms[q], 0) << q;
        EXPECT_LE(with.quadrantRms[q], 0.3) << q << ' ' << withLine.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Poses, KeystoneAccuracy,
    ::testing::Values(tpose{"parallel cameras", 0, 0, 0, 0}, tpose{"yaw 4°", 4, 0, 0, 0},
                      tpose{"yaw -3°, pitch 2°", -3, 2, 0, 0},
                      tpose{"pitch -2°, roll 3°", 0, -2, 3, 0},
                      tpose{"yaw 2°, pitch 1°, roll -2°, focal +3 %", 2, 1, -2, 0.03},
                      tpose{"yaw -4°, pitch -1.5°, roll 1°, focal -2 %", -4, -1.5, 1, -0.02},
                      // Hand-held: the second shot a step forward as well as
                      // aside (the base leaning 20° in depth) and turned back
                      // towards the scene.
                      tpose{"a step forward, yaw -12°", -12, 0.5, 0.5, 0, 0.3 * 0.364}),
    [](const ::testing::TestParamInfo<tpose>& info) {
        return "pose" + std::to_string(info.index);
    });

// A pair whose second shot was taken a step forward and turned: levelled
// through the two cameras' pose, the vase's rim as well as the box.
TEST(KeystoneAccuracy, HandHeldVaseRimAndBoxComeOutLevel) {
    const char* data = std::getenv("ORVANEL_TESTDATA");
    if (!data) GTEST_SKIP() << "ORVANEL_TESTDATA not set";
    const QString folder = QString::fromLocal8Bit(data);
    const QImage leftInput(folder + "/handheld_vase_L.jpg");
    ASSERT_FALSE(leftInput.isNull());
    QTemporaryDir dir;
    const QString prm = dir.filePath("vase.prm");
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    ASSERT_EQ(RunAlignCommand({"--noini", "--left", folder + "/handheld_vase_L.jpg", "--right",
                               folder + "/handheld_vase_R.jpg", "--do", "auto", "--do",
                               "auto-window", "--write-prm", prm},
                              out, err),
              0)
        << ReadAllOf(err).toStdString();
    const QString line = ReadAllOf(out);
    std::fclose(out);
    std::fclose(err);
    QImage lo, ro;
    ASSERT_TRUE(RenderLeftRight(prm, dir.filePath("out"), lo, ro));
    ASSERT_FALSE(lo.isNull());
    // Details of the left picture as read: the vase's rim (its top edge),
    // the rim's right end, the "15" logo and the disc logo on the box.
    const struct {
        const char* what;
        int x, y;
    } details[] = {{"rim", 880, 78},
                   {"vase decoration", 880, 230},
                   {"box 15", 1420, 676},
                   {"box disc", 1250, 222}};
    for (const auto& d : details) {
        SCOPED_TRACE(d.what);
        double lx = 0, ly = 0, rx = 0, ry = 0;
        // Found again in the left output, itself turned, keystoned and
        // cropped by the window (a few hundred pixels to the left).
        ASSERT_GT(FindPatch(leftInput, d.x, d.y, 20, lo, d.x - 200, d.y, 320, 80, lx, ly), 0.7);
        ASSERT_GT(FindPatch(lo, int(lx), int(std::lround(ly)), 20, ro, int(lx),
                            int(std::lround(ly)), 200, 20, rx, ry),
                  0.85);
        EXPECT_LE(std::abs(ry - std::lround(ly)), 1.0) << line.toStdString();
    }
    const tdisparitystats st = MeasureVerticalDisparity(lo, ro, 120, 16);
    std::printf("| hand-held vase pair | %.2f %.2f %.2f %.2f |\n  %s\n", st.quadrantRms[0],
                st.quadrantRms[1], st.quadrantRms[2], st.quadrantRms[3], qPrintable(line));
    for (int q = 0; q < 4; ++q) EXPECT_LE(st.quadrantRms[q], 0.5) << q;
}
