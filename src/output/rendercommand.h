// `orvanel-cli render`: the save pass run from the command line, with the
// dialog's fields given as options and its questions answered by them.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdio>
#include <functional>

struct tsettings;

// What the command sets up in the program that runs it: the settings record
// it loads from its options (the loaders read the same record), and the
// number of threads the engine's work spreads over.
struct trenderprogram {
    tsettings& settings;
    std::function<void(int)> useThreads;
};

// Runs `render` with the arguments after the command name. One line per
// output on `out` (its path, a tab, the log text); messages, usage errors and
// the progress over several parameter files on `err`. Returns 0 when every
// output was written, 1 when any failed, 2 on a usage error.
int RenderCommand(const QStringList& args, std::FILE* out, std::FILE* err,
                  const trenderprogram& program);
