// The command-line commands' table, their help texts and the manual page.
#include "output/cli_commands.h"

#include <QStringList>

namespace {

const char* const kRenderDescription =
    "Writes the aligned pair in the chosen kinds, each into its kind folder under "
    "the output folder. The pair comes from parameter files, two pictures, a "
    "composite or a list file. One line per output goes to standard output: its "
    "path, a tab and the log text; on a terminal each output is also said on "
    "standard error as it is written. Failures go to standard error with their cause. Exit status: "
    "0 when every output was "
    "written, 1 when any failed, 2 on a usage error.";

const char* const kAlignDescription =
    "Places point pairs at picture coordinates of the left and the right view, runs "
    "each step in order as the Montage window does, prints one line per step and "
    "writes the alignment as a parameter file. Steps: level, rotate, orient-right, "
    "orient-left, orient-both, orient-vertical, orient-horizontal, magnify, window, "
    "window-cancel, auto, auto-window. auto matches details between the views, fits "
    "their turn, height and magnification and places C, A1 (and d1, d2) so that "
    "level, magnify and rotate reproduce the fit; auto-window puts W1 on the nearest "
    "matched detail and runs window in its zero mode. Without a reliable fit they "
    "stop with \"no reliable matches\" (exit 1). window shifts the right view so "
    "that W1 (else C, else the picture centres) shows the offset of the window "
    "mode. A stage of auto that takes more than a second is said on standard error.";

const char* const kPairDirsDescription =
    "Writes a list file for render --list on standard output: the pictures of both "
    "folders in name order, the first left one with the first right one and so on; "
    "what is left unpaired is said on standard error.";

const std::vector<tclicommand> kCommands = {
    {"align",
     "align (--prm FILE | --left L --right R | --composite KIND FILE) [OPTIONS] --write-prm OUT",
     kAlignDescription,
     {
         {"--prm", "FILE", "the pair and its alignment from a parameter file", ""},
         {"--left", "L", "the left picture (with --right)", ""},
         {"--right", "R", "the right picture (with --left)", ""},
         {"--composite", "KIND FILE",
          "one picture holding both views; KIND: X crossed, P parallel, V over-under, "
          "A anaglyph, BI double, or the kind code 2..6",
          ""},
         {"--point", "NAME XL,YL,XR,YR",
          "places a point pair (NAME: C, A1, A2, orient1, orient2, d1, d2, W1) at "
          "picture coordinates of the left and the right view; may be repeated",
          "no points"},
         {"--current", "left|right", "the view that stays where it is", "left"},
         {"--do", "STEP", "runs a step; may be repeated, the steps run in order", "no step"},
         {"--window-mode", "MODE",
          "the offset window shows: zero, user-width, film-height, digital-height or "
          "image-width (the last four a width times F)",
          "zero"},
         {"--infinity-fraction", "F", "the fraction of the width the window modes use", "0.0417"},
         {"--ratio", "W:H", "constrains the automatic window the width and height modes measure",
          "none"},
         {"--band", "N|auto",
          "the band between the views of a composite, in pixels, or auto to measure it",
          "the settings' extraction choice"},
         {"--settings", "FILE", "reads the settings from FILE (never written back)",
          "the user's settings"},
         {"--noini", "", "uses the built-in settings", ""},
         {"--write-prm", "OUT", "the parameter file written (required)", ""},
         {"--overwrite", "", "replaces an existing OUT", "an existing OUT is kept"},
         {"--help", "", "shows this text", ""},
     }},
    {"render",
     "render (--prm FILE... | --left L --right R | --composite KIND FILE | --list FILE) "
     "[OPTIONS]",
     kRenderDescription,
     {
         {"--prm", "FILE...", "one pair per parameter file, rendered in turn", ""},
         {"--left", "L", "the left picture (with --right)", ""},
         {"--right", "R", "the right picture (with --left)", ""},
         {"--composite", "KIND FILE",
          "one picture holding both views; KIND: X, P, V, A, Bi, the kind code 2..6, or "
          "MPO (the pair file of a stereo camera)",
          ""},
         {"--list", "FILE",
          "a list file, one entry a line: a .prm file, LEFT<TAB>RIGHT or KIND<TAB>FILE; "
          "blank lines and lines starting with # are skipped; relative paths are read "
          "from the list's folder",
          ""},
         {"--shard", "K/N",
          "with --list: renders only the entries whose 1-based index is K modulo N, so "
          "N runs (K = 1..N) share a list",
          "every entry"},
         {"--params", "FILE", "one parameter file applied to the pictures or composites", ""},
         {"--jobs", "N", "with --list: the entries rendered at a time on N cores",
          "the number of cores"},
         {"--threads", "N",
          "the threads one render decodes, draws and compresses with; in a list, the "
          "--jobs cores shared out between the entries at once",
          "the number of cores"},
         {"--quiet", "",
          "prints nothing when every output was written; failures still go "
          "to standard error",
          ""},
         {"--kinds", "LIST",
          "comma list of L, R, X, P, V, A, Bi, Prm, MPO, HSBS, HOU (MPO: the pair as one "
          "MPO file; HSBS, HOU: half-width side-by-side and half-height over-under frames)",
          "X,A,Prm"},
         {"--size", "WxH",
          "the size of ONE view; a side-by-side picture is then about twice as wide; for "
          "HSBS and HOU it is the whole frame",
          "the common frame's own size; HSBS and HOU 1920x1080"},
         {"--frame", "WxH",
          "the size of the WHOLE output picture for every kind: each view is made to fit "
          "its share of it (half the width side by side, half the height over-under)",
          "none: --size decides"},
         {"--sep", "N", "the band between the views, in output pixels", "0"},
         {"--adapt", "0|1|2",
          "0 fits the frame inside the size, 1 makes the height follow the width, 2 the "
          "width follow the height",
          "0"},
         {"--source", "auto|manual", "the automatic common frame or the views' manual crops",
          "auto"},
         {"--ratio", "W:H", "constrains the frame to this shape", "none"},
         {"--no-centre", "", "leaves the views uncentred in their frame", "centred"},
         {"--format", "FORMAT", "bmp, jpg (or jpeg), png or tiff (or tif), in any case", "bmp"},
         {"--anaglyph", "METHOD[,METHOD...]",
          "colour (or color), half, grey (or gray) or dubois, in any case; several "
          "methods write one anaglyph each, the first under the usual name, the others "
          "with the method added to the suffix (_A-half)",
          "the settings' method"},
         {"--no-exif", "", "JPEG and MPO outputs carry no EXIF",
          "the left picture's EXIF is carried"},
         {"--bits", "24|32", "the depth of bitmaps", "32"},
         {"--quality", "Q", "the JPEG quality, 1 to 100", "90"},
         {"--out", "DIR", "the base folder of the kind folders (. is the current one)",
          "the left picture's folder"},
         {"--name", "BASE", "the base name of the outputs", "the left picture's name"},
         {"--overwrite", "", "replaces existing outputs",
          "existing files are kept (exit status 1)"},
         {"--band", "N|auto",
          "the band between the views of a composite, in pixels, or auto to measure it",
          "the settings' extraction choice"},
         {"--settings", "FILE", "reads the settings from FILE (never written back)",
          "the user's settings"},
         {"--noini", "", "uses the built-in settings", ""},
         {"--help", "", "shows this text", ""},
     }},
    {"pair-dirs",
     "pair-dirs LEFT_DIR RIGHT_DIR",
     kPairDirsDescription,
     {
         {"--help", "", "shows this text", ""},
     }},
};

// `text` broken into lines of at most `width` columns, the first after
// `indent` spaces, the others after `hanging` ones.
QString Wrapped(const QString& text, int indent, int width, int hanging = -1) {
    QString pad(indent, QLatin1Char(' '));
    QString out, line;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!line.isEmpty() && pad.size() + line.size() + 1 + word.size() > width) {
            out += pad + line + QLatin1Char('\n');
            line.clear();
            if (hanging >= 0) pad = QString(hanging, QLatin1Char(' '));
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    if (!line.isEmpty()) out += pad + line + QLatin1Char('\n');
    return out;
}

QString OptionHead(const tclioption& o) {
    QString head = QLatin1String(o.name);
    if (*o.value) head += QLatin1Char(' ') + QLatin1String(o.value);
    return head;
}

QString OptionText(const tclioption& o) {
    QString text = QLatin1String(o.meaning);
    if (*o.fallback) text += QStringLiteral(" (default: %1)").arg(QLatin1String(o.fallback));
    return text;
}

// roff with its backslashes, leading dots and minus signs made literal.
QString Roff(QString text) {
    text.replace(QLatin1Char('\\'), QStringLiteral("\\e"));
    text.replace(QLatin1Char('-'), QStringLiteral("\\-"));
    if (text.startsWith(QLatin1Char('.')) || text.startsWith(QLatin1Char('\'')))
        text.prepend(QStringLiteral("\\&"));
    return text;
}

} // namespace

const std::vector<tclicommand>& CliCommands() {
    return kCommands;
}

const tclicommand* CliCommand(const QString& name) {
    for (const tclicommand& c : kCommands)
        if (name == QLatin1String(c.name)) return &c;
    return nullptr;
}

bool IsCliOption(const tclicommand& command, const QString& option) {
    for (const tclioption& o : command.options)
        if (option == QLatin1String(o.name)) return true;
    return false;
}

QString CliCommandHelp(const tclicommand& command) {
    QString text =
        Wrapped(QStringLiteral("Usage: orvanel-cli %1").arg(QLatin1String(command.synopsis)), 0, 80,
                8) +
        QLatin1Char('\n');
    text += Wrapped(QLatin1String(command.description), 0, 80);
    text += QStringLiteral("\nOptions:\n");
    for (const tclioption& o : command.options) {
        text += QStringLiteral("  ") + OptionHead(o) + QLatin1Char('\n');
        text += Wrapped(OptionText(o), 6, 80);
    }
    return text;
}

QString CliProgramUsage() {
    QString text = QStringLiteral("Usage: orvanel-cli COMMAND [OPTIONS]\n"
                                  "\n"
                                  "Stereo pair alignment without a window.\n"
                                  "\n"
                                  "Options:\n"
                                  "  --help       show this text and exit\n"
                                  "  --version    show the version and exit\n"
                                  "\n"
                                  "Commands:\n");
    for (const tclicommand& c : kCommands) text += Wrapped(QLatin1String(c.synopsis), 2, 80, 6);
    text += QStringLiteral("\norvanel-cli help COMMAND or orvanel-cli COMMAND --help shows a "
                           "command's options.\n");
    return text;
}

QString CliManualPage(const QString& version) {
    QString m = QStringLiteral(".TH ORVANEL\\-CLI 1 \"\" \"orvanel %1\" \"User Commands\"\n"
                               ".SH NAME\n"
                               "orvanel\\-cli \\- stereo pair alignment without a window\n"
                               ".SH SYNOPSIS\n"
                               ".B orvanel\\-cli\n"
                               "COMMAND [OPTIONS]\n"
                               ".br\n"
                               ".B orvanel\\-cli\n"
                               "\\-\\-help | \\-\\-version | help COMMAND\n"
                               ".SH COMMANDS\n")
                    .arg(Roff(version));
    for (const tclicommand& c : kCommands) {
        m += QStringLiteral(".SS %1\n").arg(Roff(QLatin1String(c.name)));
        m += QStringLiteral(".B orvanel\\-cli\n%1\n.PP\n").arg(Roff(QLatin1String(c.synopsis)));
        m += Roff(QLatin1String(c.description)) + QLatin1Char('\n');
        for (const tclioption& o : c.options) {
            m += QStringLiteral(".TP\n.B %1\n%2\n").arg(Roff(OptionHead(o)), Roff(OptionText(o)));
        }
    }
    m += QStringLiteral(".SH SEE ALSO\n.BR orvanel (1)\n");
    return m;
}
