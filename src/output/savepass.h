// The multi-output save pass (every ticked kind in one pass, each into its
// own folder) and the single-output path used by menu items, preview, export
// and the composite copy.
#pragma once

#include "core/rendercontext.h"
#include "engine/imageview.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

class tviewpair;
class twaiter;
struct tsettings;
struct tnamingfields;
class tfolderquestions;
class tparamhost;

// The log lines of the pass.
extern const char* const SaveOkText;        // "Ok - %d Ko"
extern const char* const SaveErrorText;     // "Error!!! - File not Save"
extern const char* const SaveUserAbortText; // "User Abort!!! - File not Save"

// "Ok - %d Ko" for a file of `bytes` bytes (div 1024).
QString SaveOkLine(qint64 bytes);

enum class toverwriteanswer { Yes, No, Cancel, Abort, YesToAll };

// The questions of the pass about existing files. The save dialog asks the
// user; the command line answers from its options.
class tsavequestions {
public:
    virtual ~tsavequestions() = default;
    // "Voulez vous écraser le Fichier %s ?" (Yes, No, Cancel, Abort, Yes to all).
    virtual toverwriteanswer AskOverwrite(const QString& path) = 0;
    // After No: the save-file dialog offering another name for the kind's
    // output (path in/out); false when cancelled.
    virtual bool AskOtherName(int kind, QString& path) = 0;
    // The cause logged when an existing file is kept: the command line says
    // how to replace it; the dialog, where the user chose, says "exists".
    virtual QString KeptFileCause() const { return QStringLiteral("exists"); }
    // Every output replaces its file, also one that appears while the pass
    // runs (another program writing the same names): the last written
    // stays. Otherwise only a file the questions agreed to replace is.
    virtual bool ReplacesAny() const { return false; }
};

// The dialog's values the composition reads, gathered once for the pass.
struct tsaveoptions {
    int W = 0; // one view, output pixels
    int H = 0;
    int S = 0;           // band between the views
    int adapt = 0;       // 0 fit inside, 1 fit the width, 2 fit the height
    bool manual = false; // "Source = Cadre Manuel"
    bool centre = true;  // "Centrer les Vues"
    bool bits24 = false; // Save24bit
    bool askBeforeCreateDir = true;
    // The program's choices the outputs take: the window-ratio constraint
    // (ratioW, ratioH; 0 = none), the anaglyph method (engine/anaglyphmix.h),
    // whether JPEG and MPO outputs carry the left source picture's EXIF
    // (keepExif), and how the JPEG and MPO outputs are compressed (jpeg).
    // The pass does not read context.threads, the engine's threads within one
    // drawing: the pass's own spread is `threads` below.
    trendercontext context;
    // Picture kinds drawn and written at once. Above 1 every question of the
    // pass is asked first, in the pass's order, and the report is the same.
    int threads = 1;
    // How the calling thread waits while a watched pass (a progress callback)
    // makes its outputs on other threads; a window's waiter runs its events.
    // Null: the thread blocks.
    twaiter* waiter = nullptr;
    // Every question asked first on one thread too, so the outputs can still
    // be made together (the command line, whose answers are fixed).
    bool askFirst = false;
    // The whole frame of the half-width and half-height kinds; 0 takes W, H.
    int frameW = 0;
    int frameH = 0;
    // The whole output picture of every kind; each view takes its share of it
    // and W, H are left aside. 0: the views' size W, H decides.
    int wholeW = 0;
    int wholeH = 0;
};

// One line pair of the log: an output's path (empty when it had none yet)
// and its result.
struct tsaveoutput {
    int kind = 0;
    QString path;
    QString text;  // the log text; empty when the output was skipped silently
    QString cause; // why it failed, in a few English words; empty when unknown
    bool ok = false;
};

struct tsavereport {
    QStringList log; // ListBoxName, in order
    std::vector<tsaveoutput> outputs;
    bool abandoned = false; // the folder check was aborted: nothing was done

    bool AllWritten() const;
};

// The order of the picture kinds of the pass: L, R, SX, SP, SV, Ana, Bi.
extern const std::array<int, 7> SaveKindOrder;

// Called after each output of a pass with the report so far, so a window
// can show the log as it grows.
using tsaveprogress = std::function<void(const tsavereport&)>;

// SaveSelectedKinds: the parameter file when ticked, then every ticked
// picture kind, each logged; one failure never stops the pass.
tsavereport SaveSelectedKinds(const tviewpair& pair, tnamingfields& fields,
                              const tsaveoptions& options, tsettings& settings,
                              tfolderquestions& folders, tsavequestions& questions,
                              tparamhost& params, const tsaveprogress& progress = {});

// The overwrite state shared by the outputs of one pass.
class tshareddrawing;
struct tsavepass {
    bool askOverwrite = true; // false after "Yes to all"
    bool aborted = false;     // "Abort": later existing files are left alone
    // The drawing of the views the pass's outputs share; null: each draws alone.
    tshareddrawing* shared = nullptr;
};

// One output of the pass into folder text `kindFolder` (resolved against the
// base folder) under `name`; its lines are added to the report.
void ComposeAndWrite(const tviewpair& pair, int kind, const QString& kindFolder,
                     const QString& name, tsavepass& pass, const tsaveoptions& options,
                     tnamingfields& fields, tsettings& settings, tfolderquestions& folders,
                     tsavequestions& questions, tsavereport& report);

// The single-output composition: frame without ratio constraint (manual when
// asked and both views have a crop), a view size of 0 meaning the frame's
// own, always centred, every placement at the output scale alone. 32-bit
// unless bits24; the anaglyph by the context's method. False when there is
// nothing to draw.
bool RenderKindBitmap(const tviewpair& pair, int kind, int manual, int separation, int height,
                      int width, bool bits24, const trendercontext& context, EngineBitmap& out);

// RenderKind to a file: JPEG (with the context's JPEG options and, when it
// keeps them, the left picture's EXIF) or BMP by the name's extension. False
// when the file was not written.
bool RenderKind(const tviewpair& pair, const QString& fileName, int kind, int manual,
                int separation, int height, int width, bool save24bit,
                const trendercontext& context);

// RenderKind for the preview window: always 32-bit; when the name asks for
// JPEG, the picture is compressed with the context's options and read back, in
// memory, so that the compression shows. An output of more than 2.5 megapixels is
// composed smaller, in the same proportions, and the picture's device pixel
// ratio (below 1) says so: its size divided by the ratio is the output's,
// whose exact size is also in the picture's text (PreviewOutputSizeKey).
// False for a kind the preview cannot show or nothing to draw.
bool RenderKindPreview(const tviewpair& pair, const QString& fileName, int kind, int manual,
                       int separation, int height, int width, const trendercontext& context,
                       QImage& picture);

// The preview mode that shows a kind (SX 2, SP 0, Ana 8, SV 4), -1 for none.
int PreviewModeOfKind(int kind);
// The kind a preview mode asks for, -1 for none.
int KindOfPreviewMode(int mode);
