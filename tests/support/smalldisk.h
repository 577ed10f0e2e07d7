// A small file system mounted for a test (tmpfs of a given size), unmounted
// when the test ends: the way to fill a disk on purpose. Needs root.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <sys/mount.h>
#include <unistd.h>

class tsmalldisk {
public:
    // Mounts a file system of `size` (as tmpfs takes it: "512k") at `folder`,
    // which it makes. Ready() is false, with the reason in Why(), when it
    // cannot: the test then skips.
    tsmalldisk(const QString& folder, const char* size) : where_(QFile::encodeName(folder)) {
        if (::geteuid() != 0) {
            why_ = "mounting a small file system needs root";
        } else if (!QDir().mkpath(folder)) {
            why_ = "cannot make the mount folder";
        } else if (::mount("tmpfs", where_.constData(), "tmpfs", 0,
                           (QByteArray("size=") + size).constData()) != 0) {
            why_ = "cannot mount a small file system here";
        } else {
            mounted_ = true;
        }
    }
    ~tsmalldisk() {
        if (mounted_) ::umount2(where_.constData(), MNT_DETACH);
    }
    tsmalldisk(const tsmalldisk&) = delete;
    tsmalldisk& operator=(const tsmalldisk&) = delete;

    bool Ready() const { return mounted_; }
    const char* Why() const { return why_; }

private:
    QByteArray where_;
    bool mounted_ = false;
    const char* why_ = "";
};
