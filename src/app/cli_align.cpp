// `orvanel-cli align`: a pair loaded, points placed, alignment commands run in
// order as the Montage window runs them, the result written as a parameter file.
#include "app/cli_align.h"

#include "input/headlesspair.h"

#include "core/freetexts.h"
#include "core/paramfile.h"
#include "core/settings.h"
#include "core/stereokinds.h"
#include "core/viewops.h"
#include "core/viewpair.h"
#include "engine/parallel.h"
#include "input/displayhost.h"
#include "input/pictureload.h"
#include "input/viewloader.h"
#include "montage/alignment.h"
#include "montage/autoalign.h"
#include "montage/fourpoints.h"
#include "montage/heldpictures.h"
#include "montage/magnification.h"
#include "montage/orientation.h"
#include "montage/perspective.h"
#include "montage/stereowindow.h"
#include "output/cli_commands.h"
#include "output/cli_options.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <vector>

namespace {

// One --point option: the point's index from kPointNames, then its coordinates in the left picture
// (xl, yl) and in the right picture (xr, yr), all checked against the picture sizes and placed in
// both views before any step runs.
struct tpointarg {
    int index = 0;
    double xl = 0, yl = 0, xr = 0, yr = 0;
};

// The steps named by --do. They run in the order given on the command line, and a step may be
// given more than once.
enum class tstep {
    Level,
    Rotate,
    OrientRight,
    OrientLeft,
    OrientBoth,
    OrientVertical,
    OrientHorizontal,
    Magnify,
    Window,
    WindowCancel,
    Auto,
    AutoWindow,
    Rectangle,
};

// The parsed options. Scalar options given twice keep the last value, while --point and --do pile
// up in order. Every path member is made absolute at the end of ParseArgs.
struct talignargs {
    QString prm;
    QString left;
    QString right;
    // Stays -1 unless --composite is given. Otherwise it holds the kind returned by
    // CompositeKindOfText, which ParseArgs only accepts when it is not negative.
    int compositeKind = -1;
    QString composite;
    std::vector<tpointarg> points;
    // Becomes the display's LeftCurrent. The level step keeps the current view and moves the other
    // one, and magnify reduces the current view.
    bool leftCurrent = true;
    std::vector<tstep> steps;
    QString out;
    bool overwrite = false;
    tbandoption band;
    QString settingsFile;
    bool noIni = false;
    // Used only by the window step; window-cancel always runs CalcCancel. --window-mode stores the
    // position of its name in kWindowModes, so "film-height" gives 2.
    int windowMode = CalcAtWindow;
    // Copied into the display context before the steps run. ParseArgs accepts any finite number of
    // at least 0, so 0 is allowed.
    double infinityFraction = 0.0417;
    // Both stay 0 unless --ratio is given, and both are copied into the display context.
    int ratioW = 0, ratioH = 0;
    // --keystone: the views given a correction, and theirs.
    bool keystoneSet[2] = {false, false};
    // First index: 0 is the left view, 1 the right view. Second index: 0 is yaw, 1 is pitch, both
    // in degrees.
    double keystone[2][2] = {{0, 0}, {0, 0}};
    // Cleared by --no-perspective and handed to every step through tautooptions.perspective.
    bool perspective = true;
};

// Matched case-insensitively by PointOfName. Read the other way by NameOfPoint for messages and
// refusals.
const struct {
    const char* name;
    int index;
} kPointNames[] = {{"C", PtStereo0},  {"A1", PtStereo1},      {"A2", PtStereo2},
                   {"A3", PtStereo3}, {"orient1", PtOrient1}, {"orient2", PtOrient2},
                   {"d1", PtDz1},     {"d2", PtDz2},          {"W1", PtWin1}};

// Holds one entry for each tstep value, so NameOfStep always finds a name for the output lines.
// StepOfName matches these names case-sensitively.
const struct {
    const char* name;
    tstep step;
} kStepNames[] = {{"level", tstep::Level},
                  {"rotate", tstep::Rotate},
                  {"orient-right", tstep::OrientRight},
                  {"orient-left", tstep::OrientLeft},
                  {"orient-both", tstep::OrientBoth},
                  {"orient-vertical", tstep::OrientVertical},
                  {"orient-horizontal", tstep::OrientHorizontal},
                  {"magnify", tstep::Magnify},
                  {"window", tstep::Window},
                  {"window-cancel", tstep::WindowCancel},
                  {"auto", tstep::Auto},
                  {"auto-window", tstep::AutoWindow},
                  {"rectangle", tstep::Rectangle}};

// --window-mode names in the order of the calculation modes.
const char* const kWindowModes[] = {"zero", "user-width", "film-height", "digital-height",
                                    "image-width"};

// A stage or step that takes longer than this is said on standard error.
constexpr double kSayAfterSeconds = 1.0;

// The closest an A1 point may stand to C for the turn to be measured.
constexpr double kMinRotationArm = 2.0;

// A linear scan ignoring case, so "a1" and "A1" both give PtStereo1. An unknown name gives -1,
// which ParseArgs refuses.
int PointOfName(const QString& name) {
    for (const auto& n : kPointNames)
        if (name.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0) return n.index;
    return -1;
}

// An index not in the table prints as its number.
QString NameOfPoint(int index) {
    for (const auto& n : kPointNames)
        if (n.index == index) return QLatin1String(n.name);
    return QString::number(index);
}

QString NameOfStep(tstep step) {
    for (const auto& s : kStepNames)
        if (s.step == step) return QLatin1String(s.name);
    return {};
}

// Needs exactly four comma-separated parts. Each part is trimmed, so "10, 20,30 ,40" is accepted,
// while "10,20,30" and any non-finite value are refused. p is written only once all four numbers
// are good.
bool ParseCoordinates(const QString& text, tpointarg& p) {
    const QStringList parts = text.split(',');
    if (parts.size() != 4) return false;
    double v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(v[i])) return false;
    }
    p.xl = v[0];
    p.yl = v[1];
    p.xr = v[2];
    p.yr = v[3];
    return true;
}

// The match is exact, so "Level" is refused while "level" is accepted. The refusal text is left in
// error.
bool StepOfName(const QString& name, tstep& step, QString& error) {
    for (const auto& s : kStepNames) {
        if (name == QLatin1String(s.name)) {
            step = s.step;
            return true;
        }
    }
    error = QString("unknown step '%1'").arg(name);
    return false;
}

// Each argument is first checked against the align command's option table, then handled by its
// branch. Branches that take values consume them through `value`, which moves i past them. After
// the loop come the checks that span several options: the picture source, the required output, and
// the settings. Only then are the paths made absolute.
bool ParseArgs(const QStringList& args, talignargs& a, QString& error) {
    // Takes the next argument as the value, whatever it looks like, so "--left --right" gives
    // --left the value "--right". At the end of the list it names the option that lacked its
    // value.
    auto value = [&](int& i, QString& v) {
        if (i + 1 >= args.size()) {
            error = QString("option %1 needs a value").arg(args[i]);
            return false;
        }
        v = args[++i];
        return true;
    };
    for (int i = 0; i < args.size(); ++i) {
        const QString& o = args[i];
        // An option in the table that has no branch below still reaches the final else and is
        // refused there.
        if (!IsCliOption(*CliCommand(QStringLiteral("align")), o)) {
            error = QString("unknown option '%1'").arg(o);
            return false;
        }
        if (o == "--prm") {
            if (!value(i, a.prm)) return false;
        } else if (o == "--left") {
            if (!value(i, a.left)) return false;
        } else if (o == "--right") {
            if (!value(i, a.right)) return false;
        } else if (o == "--composite") {
            // --composite takes two values, KIND then PATH. The kind is checked before the path is
            // consumed.
            QString kind;
            if (!value(i, kind)) return false;
            a.compositeKind = CompositeKindOfText(kind);
            if (a.compositeKind < 0) {
                error = QString("unknown composite kind '%1'").arg(kind);
                return false;
            }
            if (!value(i, a.composite)) return false;
        } else if (o == "--point") {
            QString name, coordinates;
            // When a value is missing, this message replaces the one `value` wrote, so both
            // missing cases read the same.
            if (!value(i, name) || !value(i, coordinates)) {
                error = "option --point needs a name and XL,YL,XR,YR";
                return false;
            }
            tpointarg p;
            p.index = PointOfName(name);
            if (p.index < 0) {
                error = QString("unknown point '%1'").arg(name);
                return false;
            }
            if (!ParseCoordinates(coordinates, p)) {
                error = QString("point %1: '%2' is not four numbers XL,YL,XR,YR")
                            .arg(name, coordinates);
                return false;
            }
            a.points.push_back(p);
        } else if (o == "--current") {
            QString which;
            if (!value(i, which)) return false;
            if (which != "left" && which != "right") {
                error = QString("--current takes left or right, not '%1'").arg(which);
                return false;
            }
            a.leftCurrent = which == "left";
        } else if (o == "--do") {
            QString name;
            if (!value(i, name)) return false;
            tstep step;
            if (!StepOfName(name, step, error)) return false;
            a.steps.push_back(step);
        } else if (o == "--keystone") {
            QString v;
            if (!value(i, v)) return false;
            const QStringList parts = v.split(',');
            // The form is left|right,YAW,PITCH. For example "left,5,-3" sets view 0 to yaw 5 and
            // pitch -3. Each angle must be finite and no larger in size than
            // kMaxHandKeystoneDegrees. The loop stops at the first bad number.
            bool ok = parts.size() == 3 &&
                      (parts[0].trimmed() == "left" || parts[0].trimmed() == "right");
            double yp[2] = {0, 0};
            for (int k = 1; ok && k < 3; ++k) {
                yp[k - 1] = parts[k].trimmed().toDouble(&ok);
                ok = ok && std::isfinite(yp[k - 1]) &&
                     std::abs(yp[k - 1]) <= kMaxHandKeystoneDegrees;
            }
            if (!ok) {
                error = QString("--keystone takes left|right,YAW,PITCH with angles of at most %1 "
                                "degrees, not '%2'")
                            .arg(kMaxHandKeystoneDegrees)
                            .arg(v);
                return false;
            }
            const int view = parts[0].trimmed() == "left" ? 0 : 1;
            a.keystoneSet[view] = true;
            a.keystone[view][0] = yp[0];
            a.keystone[view][1] = yp[1];
        } else if (o == "--no-perspective") {
            a.perspective = false;
        } else if (o == "--window-mode") {
            QString mode;
            if (!value(i, mode)) return false;
            // Reset to -1 so that a name matching nothing is caught, even when an earlier
            // --window-mode had set a mode.
            a.windowMode = -1;
            for (int m = 0; m < int(std::size(kWindowModes)); ++m)
                if (mode == QLatin1String(kWindowModes[m])) a.windowMode = m;
            if (a.windowMode < 0) {
                error = QString("unknown window mode '%1' (zero, user-width, film-height, "
                                "digital-height or image-width)")
                            .arg(mode);
                return false;
            }
        } else if (o == "--infinity-fraction") {
            QString v;
            if (!value(i, v)) return false;
            bool ok = false;
            a.infinityFraction = v.trimmed().toDouble(&ok);
            if (!ok || !std::isfinite(a.infinityFraction) || a.infinityFraction < 0) {
                error =
                    QString("--infinity-fraction takes a number of at least 0, not '%1'").arg(v);
                return false;
            }
        } else if (o == "--ratio") {
            QString v;
            if (!value(i, v) || !ParseRatioOption(v, a.ratioW, a.ratioH, error)) return false;
        } else if (o == "--write-prm") {
            if (!value(i, a.out)) return false;
        } else if (o == "--overwrite") {
            a.overwrite = true;
        } else if (o == "--band") {
            QString v;
            if (!value(i, v) || !ParseBandOption(v, a.band, error)) return false;
        } else if (o == "--settings") {
            if (!value(i, a.settingsFile)) return false;
        } else if (o == "--noini") {
            a.noIni = true;
        } else {
            error = QString("unknown option '%1'").arg(o);
            return false;
        }
    }
    // Whether a parameter file or pictures are given, and in which combination, is checked by
    // CheckPairSourceOptions.
    if (!CheckPairSourceOptions(!a.prm.isEmpty(), {a.left, a.right, a.composite, a.compositeKind},
                                error))
        return false;
    if (a.out.isEmpty()) {
        error = "--write-prm OUT is required";
        return false;
    }
    // Tested on the path as typed, before AbsolutePath rewrites it, so "out/" is refused here.
    if (a.out.endsWith('/') || a.out.endsWith(QDir::separator())) {
        error = QString("--write-prm '%1' names a folder, not a file").arg(a.out);
        return false;
    }
    if (!CheckSettingsOptions(a.settingsFile, a.noIni, error)) return false;
    // Made absolute once, so loading and both checks of the output use the same paths.
    for (QString* path : {&a.prm, &a.left, &a.right, &a.composite, &a.out, &a.settingsFile})
        *path = AbsolutePath(*path);
    return true;
}

// The parameter file replaces nothing without --overwrite, and only ever a
// regular file: never a folder, a device or a link to one.
bool CheckOutputPath(const QString& path, bool overwrite, QString& error) {
    // The link test comes first, so a link is refused even when it points to a regular file. A
    // path that does not exist passes.
    const QFileInfo info(path);
    if (info.isSymLink() || (info.exists() && !info.isFile())) {
        error = QString("'%1' exists and is not a regular file").arg(path);
        return false;
    }
    if (info.exists() && !overwrite) {
        error = QString("'%1' exists (--overwrite replaces it)").arg(path);
        return false;
    }
    return true;
}

// --prm wins over the picture options. The error is filled only when the loader names a failed
// file, and the caller supplies a general message otherwise.
bool LoadPair(const talignargs& a, tviewpair& pair, theadlesshost& host, QString& error) {
    if (!a.prm.isEmpty()) return LoadParamPairHeadless(a.prm, pair, host, error);
    QString failed, reason;
    if (LoadPairHeadless({a.left, a.right, a.composite, a.compositeKind}, pair, host, failed,
                         &reason))
        return true;
    if (!failed.isEmpty()) error = PictureFailureText(failed, reason);
    return false;
}

// The range is half-open: in a picture 400 px wide, x may run from 0 up to 399.999 but not reach
// 400.
bool Inside(const timg& view, double x, double y) {
    return x >= 0 && y >= 0 && x < view.Width() && y < view.Height();
}

// A given point that lies outside its picture, as a message; empty when none.
QString PointOutside(const tviewpair& pair, const tpointarg& p) {
    // The left view is tested first, and only the first view found outside is reported.
    for (const bool left : {true, false}) {
        const timg& view = left ? pair.ImgLeft : pair.ImgRight;
        const double x = left ? p.xl : p.xr, y = left ? p.yl : p.yr;
        if (Inside(view, x, y)) continue;
        return QString("point %1 (%2, %3) lies outside the %4 picture (%5 x %6)")
            .arg(NameOfPoint(p.index))
            .arg(x)
            .arg(y)
            .arg(left ? "left" : "right")
            .arg(view.Width())
            .arg(view.Height());
    }
    return {};
}

// Why a step cannot run on the points in place; empty when it can.
QString StepRefusal(tstep step, const tviewpair& pair) {
    // The default case covers the five orient steps, which all need orient1 and orient2. The
    // window steps fall through to the auto steps' return because they need no placed point.
    std::vector<int> needs;
    switch (step) {
    case tstep::Level:
        needs = {PtStereo0};
        break;
    case tstep::Rotate:
        needs = {PtStereo0, PtStereo1};
        break;
    case tstep::Magnify:
        needs = {PtDz1, PtDz2};
        break;
    case tstep::Window:
    case tstep::WindowCancel:
        // The reference pair falls back to C, then to the picture centres.
    case tstep::Auto:
    case tstep::AutoWindow:
        // The points come from the matched details.
        return {};
    case tstep::Rectangle:
        needs = {PtStereo0, PtStereo1, PtStereo2, PtStereo3};
        break;
    default:
        needs = {PtOrient1, PtOrient2};
        break;
    }
    // All missing points are named together, for example "step 'magnify' needs d1 and d2 in both
    // views".
    QStringList missing;
    for (int index : needs)
        if (!PairUsable(pair, index)) missing << NameOfPoint(index);
    const QString name = NameOfStep(step);
    if (!missing.isEmpty())
        return QString("step '%1' needs %2 in both views").arg(name, missing.join(" and "));
    // Only rotate measures an arm: the distance from A1 to the view's CentreX and CentreY. For
    // example, A1 at (101, 100) with the centre at (100, 100) gives an arm of 1, which is refused.
    if (step != tstep::Rotate) return {};
    for (const bool left : {true, false}) {
        const timg& v = left ? pair.ImgLeft : pair.ImgRight;
        const double arm =
            std::hypot(v.pt[PtStereo1].x - v.CentreX(), v.pt[PtStereo1].y - v.CentreY());
        if (arm < kMinRotationArm)
            return QString("step 'rotate': A1 lies closer than 2 px to C in the %1 view")
                .arg(left ? "left" : "right");
    }
    return {};
}

// Two decimals, without a minus sign on a value that prints as zero.
QString Fixed(double v) {
    // -0.004 prints as "-0.00" and is shown as "0.00".
    const QString text = QString::number(v, 'f', 2);
    return text == "-0.00" ? QStringLiteral("0.00") : text;
}

// A view's turn in degrees, within (-180, 180].
QString Degrees(double rot) {
    // For rot = 3π/2, deg is 270, which std::remainder makes -90. For rot = -π, the remainder
    // stays -180 and is moved to 180. So -180 never appears.
    double deg = rot * 180.0 / M_PI;
    deg = std::remainder(deg, 360.0);
    if (deg <= -180.0) deg += 360.0;
    return Fixed(deg) + QString::fromUtf8("°");
}

QString ViewName(bool left) {
    return left ? QStringLiteral("left view") : QStringLiteral("right view");
}

// Runs one step; false with `error` when it refused (the exit status in `status`).
bool RunStep(tstep step, int windowMode, const tautooptions& autoOptions, tplaindisplay& display,
             tautoresult& matched, QString& line, QString& error, int& status) {
    // A refusal returns status 2, the same as a usage error. A step that runs and fails sets
    // status 1 itself.
    tviewpair& pair = display.Pair();
    error = StepRefusal(step, pair);
    if (!error.isEmpty()) {
        status = 2;
        return false;
    }
    const QString name = NameOfStep(step) + ": ";
    auto turn = [&](bool left) {
        return ViewName(left) + ' ' + Degrees(left ? pair.ImgLeft.rot : pair.ImgRight.rot);
    };
    switch (step) {
    case tstep::Level: {
        // The current view stays; the other one moves onto it.
        const bool movedLeft = !display.LeftCurrent;
        LevelOnCentre(display);
        const timg& v = movedLeft ? pair.ImgLeft : pair.ImgRight;
        line = name + ViewName(movedLeft) + " posx " + Fixed(v.posx) + " posy " + Fixed(v.posy);
        return true;
    }
    case tstep::Rotate:
        AlignRotation(display);
        // The view with the shorter C-A1 vector is current and kept.
        line = name + turn(!display.LeftCurrent);
        return true;
    case tstep::OrientRight:
        CalOrient(display, OrientRightOnLeft);
        line = name + turn(false);
        return true;
    case tstep::OrientLeft:
        CalOrient(display, OrientLeftOnRight);
        line = name + turn(true);
        return true;
    case tstep::OrientBoth:
    case tstep::OrientVertical:
    case tstep::OrientHorizontal:
        CalOrient(display, step == tstep::OrientBoth       ? OrientHalfway
                           : step == tstep::OrientVertical ? OrientVertical
                                                           : OrientHorizontal);
        line = name + turn(true) + ", " + turn(false);
        return true;
    case tstep::Window:
    case tstep::WindowCancel: {
        // The offset is computed before RunWindowMode, from the pair as it stands before the
        // window step moves the right view. The line then shows that offset next to the right
        // view's new posx.
        const int mode = step == tstep::Window ? windowMode : int(CalcCancel);
        const double offset =
            WindowModeOffset(pair, mode, display.Choices().AutoCrop, display.RenderContext());
        RunWindowMode(display, mode);
        line = name + "offset " + Fixed(offset) + ", right view posx " + Fixed(pair.ImgRight.posx);
        return true;
    }
    case tstep::Auto:
        // `matched` belongs to the caller and lives across the whole list of steps. The same
        // result object is handed to both auto and auto-window.
        if (!AutoAlign(display, matched, error, autoOptions)) {
            status = 1;
            return false;
        }
        line = AutoResultLine(matched);
        return true;
    case tstep::Rectangle:
        // RunRectangleKeystone leaves either the result line or the reason in `line`. On failure
        // that text becomes the error.
        if (!RunRectangleKeystone(display, line)) {
            error = line;
            status = 1;
            return false;
        }
        return true;
    case tstep::AutoWindow: {
        if (!AutoWindow(display, matched, error)) {
            status = 1;
            return false;
        }
        const trealpoint& l = pair.ImgLeft.pt[PtWin1];
        const trealpoint& r = pair.ImgRight.pt[PtWin1];
        line = name + "W1 " + Fixed(l.x) + "," + Fixed(l.y) + "," + Fixed(r.x) + "," + Fixed(r.y) +
               ", right view posx " + Fixed(pair.ImgRight.posx);
        return true;
    }
    case tstep::Magnify: {
        // Read before the correction, so the line names the view that was current when the step
        // began.
        const bool currentLeft = display.LeftCurrent;
        if (!ApplyZoomCorrection(display, false)) {
            error = "magnify refused: the d1-d2 factor is not positive or gives a picture that "
                    "cannot be held";
            status = 1;
            return false;
        }
        // The view that was current is the one reduced.
        const timg& v = currentLeft ? pair.ImgLeft : pair.ImgRight;
        line = name + ViewName(currentLeft) + " dz " + QString::number(v.dz, 'f', 4);
        return true;
    }
    }
    // Every case returns inside the switch. This line is reached only by a value outside the enum.
    return true;
}

} // namespace

// The stages run in a fixed order: help, parsing, output check, settings and threads, loading, the
// --keystone correction, point placement, the steps, a second output check, and finally the write.
// --help anywhere in the arguments wins, even over bad options.
int RunAlignCommand(const QStringList& args, std::FILE* out, std::FILE* err) {
    if (args.contains(QStringLiteral("--help"))) {
        std::fputs(qPrintable(CliCommandHelp(*CliCommand(QStringLiteral("align")))), out);
        return 0;
    }
    // Its lines and diagnostics are English, whatever the windows speak.
    UseCommandLineEnglish();
    talignargs a;
    QString error;
    auto fail = [&](int status) {
        std::fprintf(err, "orvanel-cli align: %s\n", error.toUtf8().constData());
        return status;
    };
    // Parse errors also point to --help and return 2.
    if (!ParseArgs(args, a, error)) {
        std::fprintf(err, "orvanel-cli align: %s\n(orvanel-cli align --help lists the options)\n",
                     qPrintable(error));
        return 2;
    }
    // Checked before loading, so a path that may not be replaced costs no picture reading.
    if (!CheckOutputPath(a.out, a.overwrite, error)) return fail(2);

    LoadCommandSettings(Settings, a.settingsFile, a.noIni);
    ApplyBandOption(a.band, Settings);
    // Every core, as the windows have them: the right view decodes while the
    // left one is read, and the views are resampled in bands. Set before any
    // thread starts.
    SetEngineThreads(std::max(1, QThread::idealThreadCount()));
    tviewpair pair;
    theadlesshost loadHost(pair, Settings, true);
    loadHost.upright = Settings.ReadUpright;
    loadHost.threads = EngineThreads();
    if (!LoadPair(a, pair, loadHost, error)) {
        if (error.isEmpty()) error = "the pair could not be read";
        return fail(1);
    }

    // Starts from both views' present keystones. Only the views named by --keystone get the new
    // yaw, pitch and focal, so the other view keeps its correction.
    if (a.keystoneSet[0] || a.keystoneSet[1]) {
        tplaindisplay keystoneHost(pair, Settings);
        keystoneHost.Reload = [&loadHost, &pair] { loadHost.ReloadViews(pair.StereoType); };
        Keystone next[2] = {pair.ImgLeft.keystone, pair.ImgRight.keystone};
        for (int v = 0; v < 2; ++v) {
            if (!a.keystoneSet[v]) continue;
            const timg& view = v == 0 ? pair.ImgLeft : pair.ImgRight;
            next[v] = view.keystone;
            next[v].yawDegrees = a.keystone[v][0];
            next[v].pitchDegrees = a.keystone[v][1];
            next[v].focal = ViewFocal(view);
        }
        // The correction also counts as failed when the load host reported any message while
        // applying it, even if SetPairKeystones returned true.
        const int before = loadHost.Messages();
        if (!SetPairKeystones(keystoneHost, next[0], next[1]) || loadHost.Messages() != before) {
            error = "the perspective correction could not be applied";
            return fail(1);
        }
    }

    // Points are checked against the views as they are after any --keystone correction. The first
    // point outside its picture ends the command with status 2, and the points after it are never
    // placed.
    for (const tpointarg& p : a.points) {
        error = PointOutside(pair, p);
        if (!error.isEmpty()) return fail(2);
        pair.ImgLeft.PlacePoint(p.index, p.xl, p.yl);
        pair.ImgRight.PlacePoint(p.index, p.xr, p.yr);
    }

    // The Montage window's logic over a display at zoom 1 without scroll;
    // the long stages of the automatic alignment are said as they end.
    // The views are never drawn: their resampling is held back until a
    // matching reads them, and skipped when none does.
    struct tclidisplay : theldpictures {
        // Reports only the automatic alignment's stages that take at least kSayAfterSeconds, and
        // flushes so each report appears at once.
        tclidisplay(tviewpair& pair, std::FILE* err) : theldpictures(pair, Settings), err_(err) {}
        void StageDone(const char* stage, double seconds) override {
            if (seconds < kSayAfterSeconds) return;
            std::fprintf(err_, "orvanel-cli align: %s took %.1f s\n", stage, seconds);
            std::fflush(err_);
        }
        std::FILE* err_;
    } display(pair, err);
    // The options reach the display before the first step, and every step reads them from there.
    display.LeftCurrent = a.leftCurrent;
    display.Reload = [&loadHost, &pair] { loadHost.ReloadViews(pair.StereoType); };
    display.Context.infinityFraction = a.infinityFraction;
    display.Context.ratioW = a.ratioW;
    display.Context.ratioH = a.ratioH;

    tautoresult matched;
    // The first refusal or failure ends the command with its status. Lines already printed remain,
    // and no file is written.
    for (tstep step : a.steps) {
        QString line;
        int status = 0;
        // The timer covers the whole step, including refusal checks and any deferred resampling.
        QElapsedTimer timer;
        timer.start();
        tautooptions autoOptions;
        autoOptions.perspective = a.perspective;
        if (!RunStep(step, a.windowMode, autoOptions, display, matched, line, error, status))
            return fail(status);
        // Elapsed milliseconds become seconds, so 1500 ms reads "took 1.5 s".
        const double seconds = double(timer.elapsed()) / 1000;
        if (seconds >= kSayAfterSeconds) {
            std::fprintf(err, "orvanel-cli align: step %s took %.1f s\n",
                         qPrintable(NameOfStep(step)), seconds);
            std::fflush(err);
        }
        // A line is printed only after its step succeeds, and always after the step's own stage
        // reports on err.
        std::fprintf(out, "%s\n", line.toUtf8().constData());
    }
    std::fflush(out);

    // Checked again: the file may have appeared while the steps ran.
    if (!CheckOutputPath(a.out, a.overwrite, error)) return fail(2);
    // The write comes last, after the second output check, so a failed step never leaves a
    // parameter file behind.
    if (!WriteParams(pair, a.out, false, loadHost, Settings)) {
        error = QString("cannot write '%1'").arg(a.out);
        return fail(1);
    }
    return 0;
}
