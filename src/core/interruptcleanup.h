// Temporary files removed when the command-line program is interrupted
// (SIGINT, SIGTERM): the writers register each one while it exists, and the
// signal handler unlinks those left before the program ends by the signal.
#pragma once

#include <QByteArray>

// A slot for a temporary file's name (encoded); -1 when every slot is taken
// (that file then only goes by the stale-file sweep of a later run).
int RegisterTempFile(const QByteArray& path);
// The file was committed or removed: its slot is free again.
void UnregisterTempFile(int slot);

// Installs the handler of SIGINT and SIGTERM: every registered temporary
// file is unlinked, then the signal ends the program as it would have.
void RemoveTempFilesOnInterrupt();
