// The registry of temporary files and the async-signal-safe handler that
// unlinks them.
#include "core/interruptcleanup.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace {

// Far more outputs than one render writes at once.
constexpr int kSlots = 256;
// The longest path the system takes, and its terminating zero.
constexpr int kPathBytes = 4097;

enum : int { Free = 0, Filling = 1, Ready = 2 };

struct tslot {
    std::atomic<int> state{Free};
    char path[kPathBytes];
};

tslot gSlots[kSlots];

extern "C" void UnlinkAndReraise(int signal) {
    // Only async-signal-safe calls: unlink, signal, raise.
    for (tslot& s : gSlots)
        if (s.state.load(std::memory_order_acquire) == Ready) ::unlink(s.path);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

} // namespace

int RegisterTempFile(const QByteArray& path) {
    if (path.isEmpty() || path.size() >= kPathBytes) return -1;
    for (int i = 0; i < kSlots; ++i) {
        int expected = Free;
        if (!gSlots[i].state.compare_exchange_strong(expected, Filling)) continue;
        std::memcpy(gSlots[i].path, path.constData(), size_t(path.size()) + 1);
        gSlots[i].state.store(Ready, std::memory_order_release);
        return i;
    }
    return -1;
}

void UnregisterTempFile(int slot) {
    if (slot >= 0 && slot < kSlots) gSlots[slot].state.store(Free, std::memory_order_release);
}

void RemoveTempFilesOnInterrupt() {
    struct sigaction action {};
    action.sa_handler = UnlinkAndReraise;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM}) ::sigaction(signal, &action, nullptr);
}
