// The command line's actions on the display window.
#include "app/commandline_ui.h"

#include "app/appwindows_ui.h"
#include "app/startplan.h"
#include "core/settings.h"
#include "display/tformmain.h"
#include "montage/paramhost_ui.h"

void ProcessCommandLine(const QStringList& args) {
    // An empty argument list leaves the windows as the settings restored them: no plan runs and
    // nothing is refitted or recaptioned.
    if (args.isEmpty()) return;
    TFormMain& main = *AppWindows.FormMain;
    const tstartplan plan = PlanCommandLine(args, main.Pair.StereoType);
    tviewloader loader(main.DisplayHost, Settings, JpegDefaults);
    ExecuteStartPlan(plan, loader, main.DisplayHost, Settings, OpenParamFileWithImages);
    // Fitting and captioning follow every non-empty command line, even when nothing was loaded.
    main.FitAndCompose();
    main.UpdateCaption();
}
