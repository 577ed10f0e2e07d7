// The temporary file, its flush and the rename that may or may not replace.
#include "core/atomicfile.h"

#include "core/interruptcleanup.h"
#include "core/regularfile.h"

#include <QFileInfo>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Creates a new file at pattern, whose last six characters are replaced by a
// name no other file has. The file is created with 0666 so that the kernel
// applies the process's file-creation mask and a folder's default ACL, as for any file the
// user makes; mkstemp's 0600 would need the umask, and reading the umask by
// setting it races with the other threads creating files. Returns the
// descriptor, or -1 with errno set. Each name is registered for removal on
// an interrupt before the file is made, so a signal between the two leaves
// nothing behind; `slot` is its registration (-1 when none).
int CreateUniqueFile(QByteArray& pattern, int& slot) {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937_64 random{std::random_device{}()};
    std::uniform_int_distribution<int> pick(0, int(sizeof kLetters) - 2);
    const int start = pattern.size() - 6;
    // As mkstemp: enough tries that only a folder full of such names fails.
    for (int attempt = 0; attempt < 10000; ++attempt) {
        for (int i = 0; i < 6; ++i) pattern[start + i] = kLetters[pick(random)];
        slot = RegisterTempFile(pattern);
        const int fd =
            ::open(pattern.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd >= 0) return fd;
        const int cause = errno;
        UnregisterTempFile(slot);
        slot = -1;
        errno = cause;
        if (cause != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

// Temporary files of `name` in `folder` that a run killed before it could
// remove them left behind: "." + name + "." + six letters or digits, regular
// files last changed more than a minute ago. Nothing else is touched, and a
// writer still at work (younger) keeps its file.
void RemoveStaleTempFiles(const QByteArray& folder, const QByteArray& name) {
    DIR* dir = ::opendir(folder.constData());
    if (dir == nullptr) return;
    const time_t now = ::time(nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        const char* n = entry->d_name;
        const size_t length = std::strlen(n);
        if (length != size_t(name.size()) + 8 || n[0] != '.' ||
            std::memcmp(n + 1, name.constData(), size_t(name.size())) != 0 ||
            n[name.size() + 1] != '.')
            continue;
        bool suffix = true;
        for (size_t i = length - 6; i < length; ++i)
            suffix = suffix && std::isalnum(static_cast<unsigned char>(n[i])) != 0;
        if (!suffix) continue;
        struct stat st {};
        if (::fstatat(::dirfd(dir), n, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (now - st.st_mtime > 60) ::unlinkat(::dirfd(dir), n, 0);
    }
    ::closedir(dir);
}

// rename() that fails with EEXIST when the target exists: renameat2 with
// RENAME_NOREPLACE, or link + unlink on a file system without it.
int RenameNoReplace(const char* from, const char* to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return -1;
#endif
    if (::link(from, to) != 0) return -1;
    ::unlink(from);
    return 0;
}

} // namespace

QString ErrnoText(int err) {
    switch (err) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("disk full");
    case EACCES:
    case EPERM:
    case EROFS:
        return QStringLiteral("permission denied");
    case EEXIST:
        return QStringLiteral("exists");
    case ENOENT:
        return QStringLiteral("folder missing");
    default:
        return QString::fromLocal8Bit(std::strerror(err));
    }
}

tatomicfile::tatomicfile(const QString& path, bool replace) : path_(path), replace_(replace) {}

tatomicfile::~tatomicfile() {
    if (!committed_) Cancel();
}

bool tatomicfile::Open() {
    if (!WritableTarget(path_)) {
        error_ = path_.endsWith(u'/') ? QStringLiteral("not a file name")
                                      : QStringLiteral("not a regular file");
        return false;
    }
    // A link to a regular file is written through: the file behind it gets
    // the new text and the link stays (settings kept in a dotfile folder).
    if (QFileInfo(path_).isSymLink()) path_ = QFileInfo(path_).canonicalFilePath();
    const QFileInfo info(path_);
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    QByteArray pattern = folder + "/." + QFile::encodeName(info.fileName()) + ".XXXXXX";
    RemoveStaleTempFiles(folder, QFile::encodeName(info.fileName()));
    const int fd = CreateUniqueFile(pattern, registered_);
    if (fd < 0) {
        error_ = ErrnoText(errno);
        return false;
    }
    tempPath_ = QFile::decodeName(pattern);
    // Unbuffered: a failed write reports its own errno at once.
    if (!temp_.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered,
                    QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        ::unlink(pattern.constData());
        UnregisterTempFile(registered_);
        registered_ = -1;
        tempPath_.clear();
        error_ = temp_.errorString();
        return false;
    }
    return true;
}

bool tatomicfile::Commit() {
    if (!temp_.isOpen()) return false;
    const bool flushed = temp_.flush() && ::fsync(temp_.handle()) == 0;
    const int flushErr = errno;
    temp_.close();
    if (!flushed) {
        error_ = ErrnoText(flushErr);
        Cancel();
        return false;
    }
    const QByteArray from = QFile::encodeName(tempPath_);
    const QByteArray to = QFile::encodeName(path_);
    // What stands at the name may have changed since Open.
    const bool allowed = WritableTarget(path_);
    const int rc = !allowed   ? -1
                   : replace_ ? ::rename(from.constData(), to.constData())
                              : RenameNoReplace(from.constData(), to.constData());
    if (rc != 0) {
        error_ = allowed ? ErrnoText(errno) : QStringLiteral("not a regular file");
        Cancel();
        return false;
    }
    committed_ = true;
    UnregisterTempFile(registered_);
    registered_ = -1;
    tempPath_.clear();
    return true;
}

void tatomicfile::Cancel() {
    if (temp_.isOpen()) temp_.close();
    if (!tempPath_.isEmpty()) ::unlink(QFile::encodeName(tempPath_).constData());
    UnregisterTempFile(registered_);
    registered_ = -1;
    tempPath_.clear();
}
