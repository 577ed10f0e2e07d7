// File names given on the command line that are not valid UTF-8: Qt's paths
// cannot hold them, so each is reached through a link of a UTF-8 name.
#pragma once

#include <QString>
#include <QStringList>

// The arguments argv[1..] as the program reads them, each one that is not
// valid UTF-8 and names an existing file replaced by a link to it in the
// program's private folder, under the name with the bytes it cannot show
// replaced (U+FFFD). Others are decoded as usual.
QStringList ArgumentsReachingFiles(int argc, char** argv);

// True for a path ArgumentsReachingFiles made: the file's own name cannot
// be written in UTF-8 text (a list, a parameter file).
bool IsLinkToRawName(const QString& path);

// The folder of the file a path names, as FileFolder gives it; for a link
// ArgumentsReachingFiles made, the folder of the file linked to (empty when
// that folder's own name is not valid UTF-8).
QString FolderOfNamedFile(const QString& path);
