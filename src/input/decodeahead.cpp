// Pictures decoded ahead on a background job of the engine's thread helper.
#include "input/decodeahead.h"

#include "core/userreport.h"
#include "engine/parallel.h"
#include "input/pictureload.h"

#include <QImage>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

struct tdecodeahead::tstate {
    QString fileName;
    tjpegoptions jpeg;
    std::mutex lock;
    std::condition_variable finished;
    bool done = false;
    bool failed = false;
    QImage image;
    int bits = 0;
    QString error;
    QString colourProblem;
    LoadStatus status = LoadStatus::Missing;
    tbackgroundjob worker;
};

namespace {

// The decodes under way or waiting to be taken.
std::mutex gRegistryLock;
std::vector<std::shared_ptr<tdecodeahead::tstate>> gRegistry;
// Set on the threads that decode ahead: their own decoding never waits for
// a result, least of all its own.
thread_local bool gAheadThread = false;

// Passes and messages of a picture decoded ahead go nowhere: the loader that
// takes it reports as it would have.
class tsilentreport : public tuserreport {
public:
    void ShowMessage(const QString&) override {}
};

} // namespace

tdecodeahead::tdecodeahead(const QString& fileName, const tjpegoptions& jpeg)
    : state_(std::make_shared<tstate>()) {
    state_->fileName = fileName;
    state_->jpeg = jpeg;
    // The decoders set themselves up once, on the calling thread.
    InitPictureDecoders();
    std::shared_ptr<tstate> s = state_;
    const bool started = s->worker.Start([s] {
        gAheadThread = true;
        tsilentreport silent;
        QImage image;
        int bits = 0;
        QString error, colourProblem;
        LoadStatus status = LoadStatus::Missing;
        bool failed = false;
        try {
            status = DecodePictureFile(s->fileName, image, bits, error, s->jpeg, &silent, 0,
                                       nullptr, &colourProblem);
        } catch (...) {
            // Out of memory, say: the loader decodes the file itself and
            // meets the failure where it can report it.
            failed = true;
        }
        std::lock_guard<std::mutex> guard(s->lock);
        s->failed = failed;
        s->image = std::move(image);
        s->bits = bits;
        s->error = error;
        s->colourProblem = colourProblem;
        s->status = status;
        s->done = true;
        s->finished.notify_all();
    });
    // No thread: the loader decodes the file itself.
    if (!started) return;
    std::lock_guard<std::mutex> guard(gRegistryLock);
    gRegistry.push_back(state_);
}

tdecodeahead::~tdecodeahead() {
    {
        std::lock_guard<std::mutex> guard(gRegistryLock);
        gRegistry.erase(std::remove(gRegistry.begin(), gRegistry.end(), state_), gRegistry.end());
    }
    state_->worker.Join();
}

bool TakeDecodedAhead(const QString& fileName, QImage& image, int& bits, QString& error,
                      LoadStatus& status, QString* colourProblem) {
    if (gAheadThread) return false;
    std::shared_ptr<tdecodeahead::tstate> s;
    {
        std::lock_guard<std::mutex> guard(gRegistryLock);
        for (auto it = gRegistry.begin(); it != gRegistry.end(); ++it)
            if ((*it)->fileName == fileName) {
                s = *it;
                gRegistry.erase(it);
                break;
            }
    }
    if (!s) return false;
    std::unique_lock<std::mutex> guard(s->lock);
    s->finished.wait(guard, [&] { return s->done; });
    if (s->failed) return false;
    image = std::move(s->image);
    bits = s->bits;
    error = s->error;
    status = s->status;
    if (colourProblem) *colourProblem = s->colourProblem;
    return true;
}
