// The programs' command lines as one table: the parsers of orvanel-cli accept
// what it lists, and the help texts, manual pages and shell completion are
// written from it.
#pragma once

#include <QString>

#include <vector>

// One option: its name, the value it takes ("" for a switch), what it does
// and what holds when it is not given ("" when nothing needs saying).
struct tclioption {
    const char* name;
    const char* value;
    const char* meaning;
    const char* fallback;
};

struct tclicommand {
    const char* name;
    const char* synopsis;    // the command's line of arguments
    const char* description; // what it does, a paragraph
    std::vector<tclioption> options;
};

// Every command of orvanel-cli in the order the help lists them.
const std::vector<tclicommand>& CliCommands();

// The command of that name; null when there is none.
const tclicommand* CliCommand(const QString& name);

// True when `option` is one of the command's.
bool IsCliOption(const tclicommand& command, const QString& option);

// The command's help: its synopsis, description and every option with its
// meaning and default, lines of at most 80 columns.
QString CliCommandHelp(const tclicommand& command);

// The whole program's usage: its own options and each command's synopsis.
QString CliProgramUsage();

// The manual page of orvanel-cli in roff, from the same table.
QString CliManualPage(const QString& version);

// The desktop program's help and manual page.
QString DesktopHelp();
QString DesktopManualPage(const QString& version);

// A bash completion script for orvanel-cli: commands, options and the words
// the options take (kinds, formats, anaglyph methods, steps).
QString CliBashCompletion();
