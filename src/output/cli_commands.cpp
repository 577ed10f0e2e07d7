// The command-line commands' table, their help texts and the manual page.
#include "output/cli_commands.h"

#include <QStringList>

namespace {

// The render command's paragraph, shown twice: HelpOf wraps it at 80 columns and ManualPage passes
// it through Roff. Wrapped breaks only at spaces, so a newline in it would stay inside a word
// rather than start a line.
const char* const kRenderDescription =
    "Writes the aligned pair in the chosen kinds, each into its kind folder under "
    "the output folder. The pair comes from parameter files, two pictures, a "
    "composite or a list file. One line per output goes to standard output: its "
    "path, a tab and the log text; on a terminal each output is also said on "
    "standard error as it is written. Failures go to standard error with their cause. Exit status: "
    "0 when every output was "
    "written, 1 when any failed, 2 on a usage error.";

// The step names listed here are the same words that kOptionWords offers for --do completion. The
// two lists are separate strings, so a step named in one is not taken from the other.
const char* const kAlignDescription =
    "Places point pairs at picture coordinates of the left and the right view, runs "
    "each step in order as the Montage window does, prints one line per step and "
    "writes the alignment as a parameter file. Steps: level, rotate, orient-right, "
    "orient-left, orient-both, orient-vertical, orient-horizontal, magnify, window, "
    "window-cancel, auto, auto-window, rectangle. auto matches details between the views, fits "
    "their turn, height, magnification and keystone, gives each view half the "
    "keystone as a perspective correction and places C, A1 (and d1, d2) so that "
    "level, magnify and rotate reproduce the rest of the fit; auto-window puts W1 on the nearest "
    "matched detail and runs window in its zero mode. Without a reliable fit they "
    "stop with \"no reliable matches\" (exit 1). window shifts the right view so "
    "that W1 (else C, else the picture centres) shows the offset of the window "
    "mode. rectangle takes the keystone from C, A1, A2 and A3 placed on the corners "
    "of a rectangle, shares it as auto does, then corrects the magnification and "
    "runs rotate. A stage of auto that takes more than a second is said on standard error.";

// Used only for pair-dirs, whose one option is --help. Its two folders are positional arguments
// and so have no entries in the options table.
const char* const kPairDirsDescription =
    "Writes a list file for render --list on standard output: the pictures of both "
    "folders in name order, the first left one with the first right one and so on; "
    "what is left unpaired is said on standard error.";

// Both commands read a composite, an MPO included, through the same kinds.
const char* const kCompositeHelp =
    "one picture holding both views; KIND: X crossed, P parallel, V over-under, A anaglyph, "
    "Bi double, the kind code 2..6, or MPO (the pair file of a stereo camera, also 13)";

// Every output is built from this table: its order is the order of CliProgramUsage's command list,
// of the manual's sections and of the completion's command words. An option with value "" is a
// switch, shown by its name alone, and a fallback "" adds no "(default: ...)" text. Options belong
// to one command: --band, --settings, --noini and --overwrite appear under both align and render,
// so IsCliOption and each completion case see their own copy.
const std::vector<tclicommand> kCommands = {
    {"align",
     "align (--prm FILE | --left L --right R | --composite KIND FILE) [OPTIONS] --write-prm OUT",
     kAlignDescription,
     {
         {"--prm", "FILE", "the pair and its alignment from a parameter file", ""},
         {"--left", "L", "the left picture (with --right)", ""},
         {"--right", "R", "the right picture (with --left)", ""},
         {"--composite", "KIND FILE", kCompositeHelp, ""},
         {"--point", "NAME XL,YL,XR,YR",
          "places a point pair (NAME: C, A1, A2, A3, orient1, orient2, d1, d2, W1) at "
          "picture coordinates of the left and the right view; may be repeated",
          "no points"},
         {"--current", "left|right", "the view that stays where it is", "left"},
         {"--keystone", "VIEW,YAW,PITCH",
          "gives a view (left or right) a perspective correction: the picture as its camera "
          "would see it turned by YAW (horizontal keystone) and PITCH (vertical keystone) "
          "degrees about its centre; applied before --point and the steps; 0,0 removes it",
          "the parameter file's, else none"},
         {"--no-perspective", "",
          "auto fits only the turn, the height and the magnification, with no keystone",
          "auto fits the keystone too"},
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
         {"--composite", "KIND FILE", kCompositeHelp, ""},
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
         {"--overwrite", "",
          "replaces existing outputs, also those another program writes meanwhile (the last "
          "written stays)",
          "existing files are kept (exit status 1), also one another program writes first"},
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

// Kept out of kCommands, so CliCommand never returns it, CliProgramUsage does not list it and the
// completion script does not cover it. Only DesktopHelp and DesktopManualPage read it, and with
// sections off ManualPage does not print its name field.
const tclicommand kDesktop = {
    "orvanel",
    "[NOINI] [FILE | LEFT RIGHT | KIND FILE | 1 LEFT RIGHT]",
    "Opens the Montage and display windows, with the pictures given. FILE: a "
    "parameter file (.prm) opens with its pictures, an MPO file as the two views of a "
    "stereo camera, any other picture as the left view. LEFT RIGHT, or 1 LEFT RIGHT: "
    "the pair. KIND FILE: 2 crossed, 3 parallel, 4 anaglyph, 5 over-under or 6 double "
    "composite split into its views, 7 a left view, 8 a right view, 10 a parameter "
    "file. NOINI (or INI=0) starts from the default settings.",
    {
        {"--write-lng", "FILE",
         "writes the interface's texts as a language file and exits; needs no display; an "
         "existing FILE is kept",
         ""},
        {"--overwrite", "", "with --write-lng, replaces an existing FILE", ""},
        {"--version", "", "shows the version and exits", ""},
        {"--help", "", "shows this text and exits", ""},
    }};

// The words an option takes, for completion.
const char* const kOptionWords[][2] = {
    {"--kinds", "L R X P V A Bi Prm MPO HSBS HOU"},
    {"--format", "bmp jpg jpeg png tiff tif"},
    {"--anaglyph", "colour color half grey gray dubois"},
    {"--adapt", "0 1 2"},
    {"--source", "auto manual"},
    {"--bits", "24 32"},
    {"--band", "auto"},
    {"--composite", "X P V A Bi MPO"},
    {"--current", "left right"},
    {"--do", "level rotate orient-right orient-left orient-both orient-vertical "
             "orient-horizontal magnify window window-cancel auto auto-window rectangle"},
    {"--window-mode", "zero user-width film-height digital-height image-width"},
    {"--point", "C A1 A2 A3 orient1 orient2 d1 d2 W1"},
};

// `text` broken into lines of at most `width` columns, the first after
// `indent` spaces, the others after `hanging` ones.
QString Wrapped(const QString& text, int indent, int width, int hanging = -1) {
    // Greedy filling: a word joins the current line unless pad, line, one space and the word
    // together would pass `width`. With indent 2, width 80 and a 70-column line, a 7-letter word
    // gives 2 + 70 + 1 + 7 = 80 and stays; an 8-letter word gives 81 and starts a new line.
    QString pad(indent, QLatin1Char(' '));
    QString out, line;
    // Splitting on spaces with empty parts skipped folds runs of spaces into one. Any other
    // whitespace, a newline included, stays inside its word.
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The empty-line test keeps a first word wider than `width` from flushing an empty line.
        // Such a word is placed alone and overruns the width, never split.
        if (!line.isEmpty() && pad.size() + line.size() + 1 + word.size() > width) {
            out += pad + line + QLatin1Char('\n');
            line.clear();
            // A negative hanging (the default) keeps every line at `indent`; otherwise only the
            // lines after the first get `hanging` spaces.
            if (hanging >= 0) pad = QString(hanging, QLatin1Char(' '));
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    // Flushes the last, unfilled line. Text with no words gives an empty string, not a blank line.
    if (!line.isEmpty()) out += pad + line + QLatin1Char('\n');
    return out;
}

// Tests the first character, so value "" gives the bare name, while "--quality" with "Q" gives
// "--quality Q". Every table entry holds a string there, never null.
QString OptionHead(const tclioption& o) {
    QString head = QLatin1String(o.name);
    if (*o.value) head += QLatin1Char(' ') + QLatin1String(o.value);
    return head;
}

// Example: "the JPEG quality, 1 to 100" with fallback "90" becomes "the JPEG quality, 1 to 100
// (default: 90)"; an empty fallback leaves the meaning as it is.
QString OptionText(const tclioption& o) {
    QString text = QLatin1String(o.meaning);
    if (*o.fallback) text += QStringLiteral(" (default: %1)").arg(QLatin1String(o.fallback));
    return text;
}

// roff with its backslashes, leading dots and minus signs made literal.
QString Roff(QString text) {
    text.replace(QLatin1Char('\\'), QStringLiteral("\\e"));
    text.replace(QLatin1Char('-'), QStringLiteral("\\-"));
    // roff reads a line beginning with a dot or an apostrophe as a request; the zero-width \& put
    // in front makes it text. Only the start of the whole string is checked.
    if (text.startsWith(QLatin1Char('.')) || text.startsWith(QLatin1Char('\'')))
        text.prepend(QStringLiteral("\\&"));
    return text;
}

} // namespace

// Returns the static table itself, which lives for the whole run, so callers may keep references
// into it.
const std::vector<tclicommand>& CliCommands() {
    return kCommands;
}

// An exact, case-sensitive match on the command name. The pointer points into kCommands and so
// stays valid; the desktop entry is never searched.
const tclicommand* CliCommand(const QString& name) {
    for (const tclicommand& c : kCommands)
        if (name == QLatin1String(c.name)) return &c;
    return nullptr;
}

// Compares names only; whether the option's value is present or well formed is left to the parser.
bool IsCliOption(const tclicommand& command, const QString& option) {
    for (const tclioption& o : command.options)
        if (option == QLatin1String(o.name)) return true;
    return false;
}

namespace {

// Layout: the usage wrapped at 80 with continuation lines indented 8, a blank line, the
// description flush left, then "Options:" with each head at 2 spaces and its meaning and default
// wrapped beneath at 6. The caller passes the whole "Usage: ..." line, so the program name does
// not come from the table.
QString HelpOf(const QString& usage, const tclicommand& command) {
    QString text = Wrapped(usage, 0, 80, 8) + QLatin1Char('\n');
    text += Wrapped(QLatin1String(command.description), 0, 80);
    text += QStringLiteral("\nOptions:\n");
    for (const tclioption& o : command.options) {
        text += QStringLiteral("  ") + OptionHead(o) + QLatin1Char('\n');
        text += Wrapped(OptionText(o), 6, 80);
    }
    return text;
}

} // namespace

// The synopsis already begins with the command's name, giving for example "Usage: orvanel-cli
// pair-dirs LEFT_DIR RIGHT_DIR".
QString CliCommandHelp(const tclicommand& command) {
    return HelpOf(QStringLiteral("Usage: orvanel-cli %1").arg(QLatin1String(command.synopsis)),
                  command);
}

// Fixed text for the program's own options, then one synopsis for each command in kCommands, in
// table order.
QString CliProgramUsage() {
    QString text = QStringLiteral("Usage: orvanel-cli COMMAND [OPTIONS]\n"
                                  "\n"
                                  "Stereo pair alignment without a window.\n"
                                  "\n"
                                  "Options:\n"
                                  "  --help       show this text and exit\n"
                                  "  --version    show the version and exit\n"
                                  "  --man, --man-desktop, --bash-completion\n"
                                  "               write the manual pages of orvanel-cli and\n"
                                  "               orvanel, or the completion script\n"
                                  "\n"
                                  "Commands:\n");
    // Each synopsis starts 2 columns in, and a long one such as render's continues on lines
    // indented 6, so it reads as one entry.
    for (const tclicommand& c : kCommands) text += Wrapped(QLatin1String(c.synopsis), 2, 80, 6);
    text += QStringLiteral("\norvanel-cli help COMMAND or orvanel-cli COMMAND --help shows a "
                           "command's options.\n");
    return text;
}

namespace {

// A manual page in roff: the name line, the synopsis lines, then a section
// per command (or the description and options alone for one command).
QString ManualPage(const QString& program, const QString& summary, const QString& version,
                   const QStringList& synopsis, const std::vector<tclicommand>& commands,
                   bool sections) {
    // The .TH header gets the upper-cased program name as title, section 1, an empty date field
    // and "orvanel VERSION" as source; the quotes keep a version with spaces as one argument. The
    // \- in the NAME line is written raw, not through Roff, as the separator between name and
    // summary.
    QString m = QStringLiteral(".TH %1 1 \"\" \"orvanel %2\" \"User Commands\"\n"
                               ".SH NAME\n%3 \\- %4\n.SH SYNOPSIS\n")
                    .arg(Roff(program.toUpper()), Roff(version), Roff(program), Roff(summary));
    // .B sets each synopsis line bold and .br breaks after it; otherwise roff would fill the lines
    // into one paragraph.
    for (const QString& line : synopsis) m += QStringLiteral(".B %1\n.br\n").arg(Roff(line));
    // With sections on, each command gets a .SS subsection headed by its name and its bold
    // synopsis. With sections off, the single command's description and options stand under
    // DESCRIPTION and OPTIONS.
    m += sections ? QStringLiteral(".SH COMMANDS\n") : QStringLiteral(".SH DESCRIPTION\n");
    for (const tclicommand& c : commands) {
        if (sections) {
            m += QStringLiteral(".SS %1\n").arg(Roff(QLatin1String(c.name)));
            m += QStringLiteral(".B %1\n.PP\n").arg(Roff(QLatin1String(c.synopsis)));
        }
        m += Roff(QLatin1String(c.description)) + QLatin1Char('\n');
        // DesktopManualPage is the only caller with sections false, and it passes one command, so
        // this heading appears once.
        if (!sections) m += QStringLiteral(".SH OPTIONS\n");
        // .TP makes a tagged paragraph: the bold head on its own line as the tag, with the meaning
        // and default indented beneath it.
        for (const tclioption& o : c.options)
            m += QStringLiteral(".TP\n.B %1\n%2\n").arg(Roff(OptionHead(o)), Roff(OptionText(o)));
    }
    return m;
}

} // namespace

// The three synopsis lines cover the command form, the help command and the program's own options.
// The SEE ALSO entry after the sections points to the desktop program's page, with .BR setting the
// name bold and "(1)" roman.
QString CliManualPage(const QString& version) {
    return ManualPage(QStringLiteral("orvanel-cli"),
                      QStringLiteral("stereo pair alignment without a window"), version,
                      {QStringLiteral("orvanel-cli COMMAND [OPTIONS]"),
                       QStringLiteral("orvanel-cli help COMMAND"),
                       QStringLiteral("orvanel-cli --help | --version")},
                      kCommands, true) +
           QStringLiteral(".SH SEE ALSO\n.BR orvanel (1)\n");
}

// Same layout as a command's help, but built from the desktop entry with the program name orvanel.
QString DesktopHelp() {
    return HelpOf(QStringLiteral("Usage: orvanel %1").arg(QLatin1String(kDesktop.synopsis)),
                  kDesktop);
}

// The single synopsis line is built from the entry's synopsis. "orvanel\\-cli" in the C++ string
// reaches roff as orvanel\-cli; the minus is escaped here because this text bypasses Roff.
QString DesktopManualPage(const QString& version) {
    return ManualPage(QStringLiteral("orvanel"),
                      QStringLiteral("align and compose stereo pairs of photographs"), version,
                      {QStringLiteral("orvanel ") + QLatin1String(kDesktop.synopsis)}, {kDesktop},
                      false) +
           QStringLiteral(".SH SEE ALSO\n.BR orvanel\\-cli (1)\n");
}

// Builds three pieces for the script: the command names (%1), one case branch per option that has
// words (%2) and one case branch per command listing its options (%3). In the script, the first
// word completes to commands, help, --help and --version; after help, to command names; after an
// option in kOptionWords, to that option's words; otherwise to the command's options when the word
// starts with -, or to file names.
QString CliBashCompletion() {
    QString commands;
    QString cases;
    for (const tclicommand& c : kCommands) {
        // Each name is preceded by a space; the trimmed() in the final arg drops the leading one.
        commands += QLatin1Char(' ') + QLatin1String(c.name);
        QStringList options;
        for (const tclioption& o : c.options) options << QLatin1String(o.name);
        cases += QStringLiteral("        %1) opts=\"%2\" ;;\n")
                     .arg(QLatin1String(c.name), options.join(QLatin1Char(' ')));
    }
    // These cases match the previous word alone, not the command. So --band completes to auto
    // under both align and render, while an option not in kOptionWords, such as --ratio, falls
    // through to options or file names.
    QString words;
    for (const auto& w : kOptionWords)
        words += QStringLiteral("        %1) words=\"%2\" ;;\n")
                     .arg(QLatin1String(w[0]), QLatin1String(w[1]));
    // For a comma list, the part up to the last comma is kept as a prefix and only the last word
    // is completed: with cur "X,A", pre is "X," and completion runs on "A". QString::arg fills
    // only %1 (twice), %2 and %3; in the shell's ${cur%,*} a comma follows the %, so arg leaves it
    // alone.
    return QStringLiteral(
               "# bash completion for orvanel-cli\n"
               "_orvanel_cli() {\n"
               "    local cur prev cmd opts words\n"
               "    cur=\"${COMP_WORDS[COMP_CWORD]}\"\n"
               "    prev=\"${COMP_WORDS[COMP_CWORD-1]}\"\n"
               "    cmd=\"${COMP_WORDS[1]}\"\n"
               "    if [ \"$COMP_CWORD\" -eq 1 ]; then\n"
               "        COMPREPLY=($(compgen -W \"%1 help --help --version\" -- \"$cur\"))\n"
               "        return\n"
               "    fi\n"
               "    if [ \"$cmd\" = help ]; then\n"
               "        COMPREPLY=($(compgen -W \"%1\" -- \"$cur\"))\n"
               "        return\n"
               "    fi\n"
               "    words=\n"
               "    case \"$prev\" in\n"
               "%2"
               "    esac\n"
               "    if [ -n \"$words\" ]; then\n"
               "        local pre=\n"
               "        case \"$cur\" in *,*) pre=\"${cur%,*},\" ;; esac\n"
               "        COMPREPLY=($(compgen -P \"$pre\" -W \"$words\" -- \"${cur##*,}\"))\n"
               "        return\n"
               "    fi\n"
               "    case \"$cmd\" in\n"
               "%3"
               "        *) opts= ;;\n"
               "    esac\n"
               "    if [[ \"$cur\" == -* ]]; then\n"
               "        COMPREPLY=($(compgen -W \"$opts\" -- \"$cur\"))\n"
               "    else\n"
               "        COMPREPLY=($(compgen -f -- \"$cur\"))\n"
               "    fi\n"
               "}\n"
               "complete -o filenames -F _orvanel_cli orvanel-cli\n")
        .arg(commands.trimmed(), words, cases);
}
