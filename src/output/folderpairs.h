// `orvanel-cli pair-dirs`: the pictures of two folders paired in name order,
// written as a list file for `render --list`.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdio>

// The pictures of the registered formats in `folder` (any case of their
// extension, hidden ones too, only regular files: never a folder, a FIFO, a
// device or a link to one, nor a link that leads nowhere), as absolute paths
// in name order: case aside first, then by case. A picture whose name is not
// valid UTF-8 cannot be written in a list: `problem` (when given) names it,
// its bytes beyond ASCII as \xNN, and the list is empty.
QStringList FolderPictures(const QString& folder, QString* problem = nullptr);

// The pairing: the i-th left picture with the i-th right one. `text` holds
// one LEFT<TAB>RIGHT line a pair; the pictures beyond the shorter folder are
// named in `unpaired`. A name a list line cannot hold (a tab or a line
// break) would shift every later pair: nothing is paired and `refusal` says
// why.
struct tfolderpairing {
    QString text;
    int pairs = 0;
    QStringList unpaired; // "left: NAME" or "right: NAME"
    QString refusal;
};
tfolderpairing PairFolderPictures(const QStringList& left, const QStringList& right);

// Runs `pair-dirs` with the arguments after the command name: the list on
// `out`, what is left unpaired and errors on `err`. Returns 0, 1 when a
// folder cannot be read, 2 on a usage error.
int RunPairDirsCommand(const QStringList& args, std::FILE* out, std::FILE* err);
