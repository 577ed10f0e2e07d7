// The desktop program's entry: refuses politely without a display, then runs
// the start-up sequence.
#include "app/startup_ui.h"
#include "output/cli_commands.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    // "--version" and the help flags are honoured only as the sole argument. They are answered
    // before the display check, so they work without a display.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("orvanel %s\n", ORVANEL_VERSION);
        return 0;
    }
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(DesktopHelp().toLocal8Bit().constData(), stdout);
        return 0;
    }
    // Writing the interface's texts shows no window: it needs no display.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--write-lng") == 0 && !std::getenv("DISPLAY") &&
            !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable counts only when it is set and non-empty. A set QT_QPA_PLATFORM counts on its
    // own, which lets through the offscreen platform chosen above for "--write-lng".
    bool hasDisplay = (x11 && *x11) || (wayland && *wayland) || (platform && *platform);
    if (!hasDisplay) {
        std::fprintf(stderr, "orvanel: no display found (DISPLAY and WAYLAND_DISPLAY are unset).\n"
                             "Start it from a desktop session, or under a virtual one: "
                             "xvfb-run make run\n");
        // Status 2 is returned before RunApplication is reached, so no QApplication is built.
        return 2;
    }
    return RunApplication(argc, argv);
}
