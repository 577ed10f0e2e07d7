// orvanel-cli: the command-line program for scripts and batches.
#include "app/cli_align.h"
#include "app/cli_render.h"
#include "core/freetexts.h"
#include "core/interruptcleanup.h"
#include "core/rawnames.h"
#include "output/cli_commands.h"
#include "output/folderpairs.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <cstdio>

namespace {

void PrintUsage(std::FILE* to) {
    std::fputs(qPrintable(CliProgramUsage()), to);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Interrupted (Ctrl+C, SIGTERM), a render leaves no temporary file.
    RemoveTempFilesOnInterrupt();
    // The texts the program shares with the windows, in English.
    UseCommandLineEnglish();
    // File names in bytes that are not UTF-8 reached through links.
    QStringList args = ArgumentsReachingFiles(argc, argv);
    if (args.isEmpty()) {
        PrintUsage(stderr);
        return 2;
    }
    const QString& a = args.first();
    if (a == "--help" || a == "-h") {
        PrintUsage(stdout);
        return 0;
    }
    if (a == "--version") {
        std::printf("orvanel-cli %s\n", ORVANEL_VERSION);
        return 0;
    }
    if (a == "help") {
        if (args.size() == 1) {
            PrintUsage(stdout);
            return 0;
        }
        const tclicommand* command = CliCommand(args[1]);
        if (!command) {
            std::fprintf(stderr, "orvanel-cli: unknown command '%s'\n", qPrintable(args[1]));
            PrintUsage(stderr);
            return 2;
        }
        std::fputs(qPrintable(CliCommandHelp(*command)), stdout);
        return 0;
    }
    // The manual pages and the completion script, written at build time
    // from the options' table.
    if (a == "--man") {
        std::fputs(qPrintable(CliManualPage(QStringLiteral(ORVANEL_VERSION))), stdout);
        return 0;
    }
    if (a == "--man-desktop") {
        std::fputs(qPrintable(DesktopManualPage(QStringLiteral(ORVANEL_VERSION))), stdout);
        return 0;
    }
    if (a == "--bash-completion") {
        std::fputs(qPrintable(CliBashCompletion()), stdout);
        return 0;
    }
    if (a == "align") return RunAlignCommand(args.mid(1));
    if (a == "render") return RunRenderCommand(args.mid(1), stdout, stderr);
    if (a == "pair-dirs") return RunPairDirsCommand(args.mid(1), stdout, stderr);
    std::fprintf(stderr, "orvanel-cli: unknown command '%s'\n", qPrintable(a));
    PrintUsage(stderr);
    return 2;
}
