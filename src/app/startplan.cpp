// The command line's plan carried out over the loader.
#include "app/startplan.h"

#include "input/pictureload.h"

namespace {

// One picture into one view; a picture that fails to load leaves the view
// as it was (the loader has already said why).
bool loadInto(tviewloader& loader, tdisplayhost& host, timg& view, const QString& file) {
    QImage picture;
    // The info is read into a copy and written back only after a successful load, so a file that
    // fails leaves the pair's ImageInfo as it was.
    QString info = host.Pair().ImageInfo;
    if (!LoadPictureFile(picture, file, info, loader.JpegOptions(), nullptr, nullptr, 0,
                         FreshOrientation(host)))
        return false;
    host.Pair().ImageInfo = info;
    loader.LoadSingleView(picture, view, file, nullptr);
    return true;
}

} // namespace

// Returns whether anything was loaded. For LoadPair either view is enough, so one unreadable file
// still leaves the other one shown.
bool ExecuteStartPlan(const tstartplan& plan, tviewloader& loader, tdisplayhost& host,
                      tsettings& settings, const tparamopener& openParams) {
    tviewpair& pair = host.Pair();
    bool loaded = false;
    switch (plan.action) {
    case tstartaction::None:
        break;
    case tstartaction::OpenParams:
        // An opener that tests false is never called, and the plan then counts as not loaded.
        loaded = openParams && openParams(plan.file1);
        break;
    case tstartaction::LoadLeft:
        loaded = loadInto(loader, host, pair.ImgLeft, plan.file1);
        break;
    case tstartaction::LoadRight:
        loaded = loadInto(loader, host, pair.ImgRight, plan.file1);
        break;
    case tstartaction::LoadPair: {
        const bool left = loadInto(loader, host, pair.ImgLeft, plan.file1);
        const bool right = loadInto(loader, host, pair.ImgRight, plan.file2);
        loaded = left || right;
        break;
    }
    case tstartaction::LoadMpo:
        loaded = loader.LoadMpoPair(plan.file1);
        break;
    case tstartaction::Split: {
        QImage picture;
        QString info = pair.ImageInfo;
        // The file is read as in loadInto and then cut by the loader according to plan.splitKind.
        // A failed read changes neither ImageInfo nor loaded.
        if (LoadPictureFile(picture, plan.file1, info, loader.JpegOptions(), nullptr, nullptr, 0,
                            FreshOrientation(host))) {
            pair.ImageInfo = info;
            loaded = loader.SplitByKind(plan.splitKind, picture, plan.file1);
        }
        break;
    }
    }
    // Applied after every action, loaded or not, with its result, before the display is redrawn.
    ApplyStartPlan(plan, loaded, settings, pair.StereoType);
    // A plan may ask for a redraw even when nothing was loaded.
    if (plan.refreshDisplay || loaded) {
        host.Recompose();
        host.RefreshCaption();
    }
    return loaded;
}
