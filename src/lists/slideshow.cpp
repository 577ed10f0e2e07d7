// The walk over the list, the slideshow and the batch save.
#include "lists/slideshow.h"

#include "core/freetexts.h"
#include "lists/batchsaver.h"

#include <QFileInfo>

#include <algorithm>

namespace {

// The batch's ticks follow each other closely; the event loop runs between them.
constexpr int kBatchTickMs = 100;
// "Continuer..." shows its first entry almost at once.
constexpr int kContinueFirstMs = 100;

// The entry at i, or an empty string outside the list, so an index left at -1 or past a shorter
// column shows nothing instead of reading out of range.
QString At(const QStringList& list, int i) {
    return i >= 0 && i < list.size() ? list[i] : QString();
}

} // namespace

// Returns false only when no display is installed; otherwise the display refreshes even when
// nothing was loaded. Parameter-file lists (kind 10) read the file with its own images and ignore
// `apply`; other kinds set the names, then either apply ParamsFile to them or plain-load the
// views.
bool tslideshow::ShowEntry(const QString& left, const QString& right, bool apply,
                           const QString& params) {
    if (!display_) return false;
    const int kind = list_.ListKind;
    if (kind == 10) {
        // An entry past the end of a parameter-file list shows nothing.
        if (!params.isEmpty()) display_->ReadParamFile(params, true);
    } else {
        display_->SetFileNames(left, kind == 1 ? right : left, kind);
        if (left.isEmpty() && right.isEmpty()) {
            // Nothing to load.
        } else if (apply && !params.isEmpty() && QFileInfo(params).isFile()) {
            display_->ReadParamFile(params, false);
        } else {
            display_->LoadViews(kind);
        }
    }
    display_->Refresh();
    return true;
}

QString tslideshow::CurrentFile() const {
    if (list_.ListKind == 1)
        return At(list_.ListL, list_.IndexL) + QStringLiteral("  |  ") +
               At(list_.ListR, list_.IndexR);
    return At(list_.ListL, list_.ListKind == 10 ? list_.IndexPrm : list_.IndexL);
}

int tslideshow::EntryCount() const {
    if (list_.ListKind == 1) return std::min(list_.ListL.size(), list_.ListR.size());
    return list_.ListL.size();
}

int tslideshow::CurrentIndex() const {
    return list_.ListKind == 10 ? list_.IndexPrm : list_.IndexL;
}

bool tslideshow::Step(int s) {
    return list_.ListKind == 1 ? StepPairs(s) : StepSingles(s);
}

// The sequence is stopped before the message appears, so the timer is already off while it shows.
void tslideshow::EndOfList() {
    StopSequence();
    host_.ShowCaptionedMessage(FreeText("EndOfList"), FreeText("ListMessageCaption"));
}

bool tslideshow::StepPairs(int s) {
    int& l = list_.IndexL;
    int& r = list_.IndexR;
    const int nL = list_.ListL.size();
    const int nR = list_.ListR.size();
    if (std::min(nL, nR) == 0) {
        // A list without a single pair stops without a message.
        StopSequence();
        return false;
    }
    // Both indexes move together and each must stay inside its own column: with 4 left, 3 right
    // and l = r = 2, a step of 1 fails on the right. With s = 0, indexes already out of range also
    // fail, which gives the end message without marking the end, or the first pair under loop.
    const bool possible = s < 0 ? (l + s >= 0 && r + s >= 0) : (l + s < nL && r + s < nR);
    if (possible) {
        l += s;
        r += s;
    } else if (!list_.Loop) {
        // Only a forward step marks the end as reached; FinishBatch relies on it to report a
        // completed batch.
        if (s > 0) reachedEnd_ = true;
        EndOfList();
        return false;
    } else if (s < 0) {
        l = r = std::min(nL, nR) - 1;
    } else {
        l = r = 0;
    }
    return ShowEntry(At(list_.ListL, l), At(list_.ListR, r), ApplyParams, list_.ParamsFile);
}

bool tslideshow::StepSingles(int s) {
    const bool params = list_.ListKind == 10;
    int& index = params ? list_.IndexPrm : list_.IndexL;
    const int count = list_.ListL.size();
    if (count == 0) {
        // An empty list stops without a message.
        index = 0;
        StopSequence();
        return false;
    }
    // With 3 entries at index 2, a step of 1 gives 3: under loop it wraps to 0, otherwise it is
    // clamped to 2, the end is marked and the message shows. Below 0 it wraps to the last or
    // clamps to 0 without marking the end.
    index += s;
    bool stop = false;
    if (list_.Loop) {
        if (index >= count) index = 0;
        if (index < 0) index = count - 1;
    } else {
        if (index >= count) {
            index = count - 1;
            stop = true;
            reachedEnd_ = true;
        }
        if (index < 0) {
            index = 0;
            stop = true;
        }
    }
    if (stop) {
        EndOfList();
        return false;
    }
    const QString entry = list_.ListL[index];
    if (params) return ShowEntry(QString(), QString(), false, entry);
    return ShowEntry(entry, QString(), ApplyParams, list_.ParamsFile);
}

bool tslideshow::PreviousEntry() {
    StopSequence();
    return Step(-1);
}

// Pair lists take i unchecked, so an index past either column shows empty names; other kinds store
// -1 for an index outside the list, from which the next forward step lands on entry 0.
void tslideshow::GoToEntry(int i) {
    StopSequence();
    switch (list_.ListKind) {
    case 1:
        list_.IndexL = list_.IndexR = i;
        ShowEntry(At(list_.ListL, i), At(list_.ListR, i), ApplyParams, list_.ParamsFile);
        break;
    case 10:
        list_.IndexPrm = i >= 0 && i < list_.ListL.size() ? i : -1;
        ShowEntry(QString(), QString(), false, At(list_.ListL, list_.IndexPrm));
        break;
    default:
        list_.IndexL = i >= 0 && i < list_.ListL.size() ? i : -1;
        ShowEntry(At(list_.ListL, list_.IndexL), QString(), ApplyParams, list_.ParamsFile);
        break;
    }
}

// Rewinds every index, shows the first entry and lets pending events run, so a Stop pressed while
// it loads clears Running before the timer is armed with the display time.
void tslideshow::StartSlideshow() {
    list_.IndexL = list_.IndexR = list_.IndexPrm = 0;
    State = tsequencestate::Slideshow;
    host_.Running() = true;
    ShowCurrent();
    host_.ProcessEvents();
    if (host_.Running())
        host_.StartTimer(list_.Interval);
    else
        StopSequence();
}

void tslideshow::ContinueSlideshow() {
    State = tsequencestate::Slideshow;
    host_.Running() = true;
    ShowCurrent();
    host_.ProcessEvents();
    if (host_.Running())
        host_.StartTimer(kContinueFirstMs);
    else
        StopSequence();
}

// Without a saver only the message is shown. Otherwise the list's loop option is switched off and
// stays off afterwards, so the walk ends at the last entry; the first tick, 100 ms later, saves
// the entry shown here.
bool tslideshow::StartBatch(tbatchsaver* saver) {
    if (!saver) {
        host_.ShowCaptionedMessage(FreeText("BatchSaverMissing"), FreeText("SlideshowCaption"));
        return false;
    }
    StopSequence();
    if (EntryCount() == 0) return false; // an empty list stops without a message
    saver_ = saver;
    list_.Loop = false;
    list_.IndexL = list_.IndexR = list_.IndexPrm = 0;
    reachedEnd_ = false;
    State = tsequencestate::Batch;
    host_.Running() = true;
    BatchCount = 0;
    ShowCurrent();
    host_.StartTimer(kBatchTickMs);
    return true;
}

// Inside a tick only Running and the timer are cleared: the tick's handler finishes the batch
// itself and Tick sets Idle afterwards. EndOfList, reached from BatchTick's NextEntry, lands here
// with inTick_ set, and BatchTick then calls FinishBatch.
void tslideshow::StopSequence() {
    host_.Running() = false;
    host_.StopTimer();
    if (State == tsequencestate::Batch && !inTick_) {
        // Stopped between two ticks: no tick will come to say so.
        State = tsequencestate::Idle;
        FinishBatch();
        return;
    }
    if (!inTick_) State = tsequencestate::Idle;
}

// The guard drops a timeout delivered while a handler runs the event loop; the timer is stopped
// first so only the handler re-arms it.
void tslideshow::Tick() {
    if (inTick_) return;
    inTick_ = true;
    host_.StopTimer();
    if (State == tsequencestate::Batch)
        BatchTick();
    else if (State == tsequencestate::Slideshow)
        SlideshowTick();
    inTick_ = false;
    if (!host_.Running()) State = tsequencestate::Idle;
}

void tslideshow::SlideshowTick() {
    NextEntry();
    host_.ProcessEvents();
    if (host_.Running())
        host_.StartTimer(list_.Interval);
    else
        StopSequence();
}

// BatchCount counts ticks and the progress total is always the left column's size. With 3 entries,
// ticks 1 to 3 save entries 0 to 2; the third tick's NextEntry finds the end, marks it and stops,
// so FinishBatch reports the batch done with 3.
void tslideshow::BatchTick() {
    ++BatchCount;
    if (host_.Running()) {
        host_.BatchProgress(BatchCount, list_.ListL.size(), CurrentFile());
        QStringList log;
        if (!saver_ || !saver_->SaveCurrentPair(&log)) {
            // The user abandoned the save: the batch ends here, silently.
            host_.Running() = false;
            host_.BatchProgress(0, list_.ListL.size(), QString());
            return;
        }
        host_.ProcessEvents();
        // Stopped during the save of the last entry: the whole list was saved.
        if (!host_.Running() && EntryCount() > 0 && CurrentIndex() == EntryCount() - 1)
            reachedEnd_ = true;
        if (host_.Running()) {
            NextEntry();
            host_.ProcessEvents();
            if (host_.Running()) {
                host_.StartTimer(kBatchTickMs);
                return;
            }
        }
    }
    FinishBatch();
}

// Called at the end of a tick and from StopSequence between ticks. reachedEnd_ picks the message:
// done with the tick count, or stopped with the tick count and the left column's size.
void tslideshow::FinishBatch() {
    host_.Running() = false;
    host_.StopTimer();
    const int total = list_.ListL.size();
    host_.BatchProgress(0, total, QString());
    const QString text = reachedEnd_ ? FreeText("BatchDone").arg(BatchCount)
                                     : FreeText("BatchStopped").arg(BatchCount).arg(total);
    host_.ShowCaptionedMessage(text, FreeText("SlideshowCaption"));
}
