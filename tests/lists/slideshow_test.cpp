// Walking the list: stepping with and without loop for pairs, single files
// and parameter files, what an entry shows, the slideshow's timer and the
// batch with its final messages, through a fake display, window and saver.
#include "lists/slideshow.h"

#include "core/freetexts.h"
#include "core/runflags.h"
#include "lists/batchsaver.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

namespace {

// Drives tslideshow over a tdiaporama through fakes that record what it asks for: FakeDisplay logs
// the names set, the parameter files read and the views loaded, FakeHost stands in for the
// window's timer, busy flag, event pump and message boxes, and FakeSaver counts batch saves and
// can end one early. Walk runs one command at a time and reduces it to the entry shown, so the
// stepping cases read as strings of commands and results. Timer tests call Tick directly in place
// of a running timer. gBusy is cleared before and after each test, because the host's Running
// hands the sequence a reference to that global.
struct FakeDisplay : tlistdisplay {
    QStringList calls;
    QString names;
    void SetFileNames(const QString& l, const QString& r, int kind) override {
        // The last pair is kept so LoadViews can log which pair it loaded; single files appear as
        // "a|a".
        names = l + "|" + r;
        calls << QStringLiteral("names %1 %2").arg(names).arg(kind);
    }
    void ReadParamFile(const QString& f, bool withImages) override {
        calls << QStringLiteral("prm %1 %2").arg(f).arg(withImages ? 1 : 0);
    }
    void LoadViews(int kind) override {
        calls << QStringLiteral("load %1 %2").arg(names).arg(kind);
    }
    void Refresh() override {}
};

struct FakeHost : tsequencehost {
    // running and interval follow StartTimer and StopTimer; -1 means the timer was never started.
    bool running = false;
    int interval = -1;
    QStringList messages; // "caption: text"
    QStringList progress;
    std::function<void()> onEvents;
    void StartTimer(int ms) override {
        running = true;
        interval = ms;
    }
    void StopTimer() override { running = false; }
    // A reference to the global, so the sequence's busy flag and a test's own writes to gBusy are
    // one variable.
    bool& Running() override { return gBusy; }
    void ProcessEvents() override {
        if (onEvents) onEvents();
    }
    void ShowMessage(const QString& text) override { messages << text; }
    void ShowCaptionedMessage(const QString& text, const QString& caption) override {
        messages << caption + ": " + text;
    }
    void BatchProgress(int done, int total, const QString& file) override {
        progress << QStringLiteral("%1/%2 %3").arg(done).arg(total).arg(file);
    }
};

struct FakeSaver : tbatchsaver {
    int saves = 0;
    std::function<bool(int)> onSave; // called with the save's number, 1 first
    bool AskSaveOptions() override { return true; }
    // Each call counts one save and adds a log line when a log is given; onSave's result, true
    // when unset, is what the batch gets back.
    bool SaveCurrentPair(QStringList* log) override {
        ++saves;
        if (log) *log << "Ok - 1 Ko";
        return onSave ? onSave(saves) : true;
    }
};

// list and host are declared before seq because members are built in declaration order and seq is
// built from both.
struct Walk : ::testing::Test {
    tdiaporama list;
    FakeHost host;
    FakeDisplay display;
    tslideshow seq{list, host};
    void SetUp() override {
        gBusy = false;
        seq.SetDisplay(&display);
    }
    void TearDown() override { gBusy = false; }

    // What one command showed: "!" for "Fin de Liste", "-" for nothing, else
    // the last entry loaded ("a", "l0|r0") or parameter file read.
    QString Run(char op) {
        display.calls.clear();
        const int before = host.messages.size();
        switch (op) {
        case 'C':
            seq.ShowCurrent();
            break;
        case 'N':
            seq.NextEntry();
            break;
        case 'P':
            seq.PreviousEntry();
            break;
        }
        // A new message means the end of the list was reported, and it outweighs any load made by
        // the same command.
        if (host.messages.size() > before) return QStringLiteral("!");
        // The scan runs from the end, so the last load or parameter read wins; pair lists (kind 1)
        // keep "l|r", other kinds keep the left part of "a|a".
        for (int i = display.calls.size() - 1; i >= 0; --i) {
            const QStringList w = display.calls[i].split(' ');
            if (w[0] == "load") return list.ListKind == 1 ? w[1] : w[1].section('|', 0, 0);
            if (w[0] == "prm") return w[1];
        }
        return QStringLiteral("-");
    }
    // Runs the timer until it stops, at most `limit` ticks.
    int RunTimer(int limit = 50) {
        int ticks = 0;
        // The limit keeps a looping sequence, whose timer never stops by itself, from hanging the
        // test.
        while (host.running && ticks < limit) {
            seq.Tick();
            ++ticks;
        }
        return ticks;
    }
};

// Empty parts are dropped, so an empty text gives an empty list.
QStringList Words(const char* text) {
    return QString::fromUtf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// ops is a string of C (show current), N (next) and P (previous), spaces skipped; shown is the Run
// results joined by spaces, one per command.
struct StepCase {
    const char* name;
    int kind;
    const char* left;
    const char* right;
    bool loop;
    const char* ops;
    const char* shown;
};

class Stepping : public Walk, public ::testing::WithParamInterface<StepCase> {};

TEST_P(Stepping, ShowsTheExpectedEntries) {
    const StepCase& c = GetParam();
    list.ListKind = c.kind;
    list.ListL = Words(c.left);
    list.ListR = Words(c.right);
    list.Loop = c.loop;
    QStringList shown;
    for (const char* op = c.ops; *op; ++op)
        if (*op != ' ') shown << Run(*op);
    EXPECT_EQ(shown.join(' '), QString::fromUtf8(c.shown)) << c.name;
}

// Pairs without loop, four left and three right: C shows row 0, N row 1, N row 2, then N finds no
// right row 3 and reports the end, and P steps back to row 1, so the pairs end with the shorter
// column. With loop, P on the first pair wraps to l2|r2, the last complete pair, not l3. Single
// files with loop: after c, N wraps to a, and P from a wraps to c. An empty list or a pair list
// without a right column shows nothing and reports nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, Stepping,
    ::testing::Values(
        StepCase{"single files, loop", 0, "a b c", "", true, "C N N N N P P", "a b c a b a c"},
        StepCase{"single files, no loop", 2, "a b c", "", false, "C N N N P P P", "a b c ! b a !"},
        StepCase{"single file list that is empty", 3, "", "", false, "C N P", "- - -"},
        StepCase{"pairs, no loop: four left, three right", 1, "l0 l1 l2 l3", "r0 r1 r2", false,
                 "C N N N P", "l0|r0 l1|r1 l2|r2 ! l1|r1"},
        StepCase{"pairs, loop: previous on the first", 1, "l0 l1 l2 l3", "r0 r1 r2", true, "C P N",
                 "l0|r0 l2|r2 l0|r0"},
        StepCase{"pairs, no loop: previous on the first", 1, "l0 l1", "r0 r1", false, "C P",
                 "l0|r0 !"},
        StepCase{"pairs without a right column", 1, "l0 l1", "", false, "C N", "- -"},
        StepCase{"parameter files, no loop", 10, "p q", "", false, "C N N P", "p q ! p"},
        StepCase{"parameter files, loop", 10, "p q", "", true, "C N N P P", "p q p q p"}));

TEST_F(Walk, ParameterFilesAreReadWithTheirImagesAndTheirOwnIndex) {
    list.ListKind = 10;
    list.ListL = Words("/a.prm /b.prm");
    list.ParamsFile = "/ignored.prm";
    seq.ApplyParams = true;
    // For kind 10 the walk moves IndexPrm, 0 to 1, not IndexL, and reads /b.prm with its images;
    // ParamsFile is not read even though ApplyParams is set.
    seq.NextEntry();
    EXPECT_EQ(display.calls, QStringList{"prm /b.prm 1"});
    EXPECT_EQ(list.IndexPrm, 1);
    EXPECT_EQ(list.IndexL, 0);
}

struct ApplyCase {
    const char* name;
    int kind;
    bool apply;
    bool paramsExist;
    const char* calls; // with P for the parameter file's path
};

class ApplyParams : public Walk, public ::testing::WithParamInterface<ApplyCase> {};

TEST_P(ApplyParams, TheParameterFileIsAppliedOnlyWhenAskedAndPresent) {
    const ApplyCase& c = GetParam();
    QTemporaryDir dir;
    const QString params = dir.filePath("all.prm");
    // The file is created empty; only whether it exists matters to the case.
    if (c.paramsExist) {
        QFile f(params);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    list.ListKind = c.kind;
    list.ListL = Words("/v/a.jpg");
    list.ListR = Words("/v/b.jpg");
    list.ParamsFile = params;
    seq.ApplyParams = c.apply;
    seq.ShowCurrent();
    // Each P in the expected text is replaced by the temporary file's path before comparing.
    EXPECT_EQ(display.calls.join(';'), QString::fromUtf8(c.calls).replace("P", params)) << c.name;
}

// For kind 2 both names are the left file and the right column goes unused. When applied, the
// parameter file is read without images (0) in place of LoadViews; if it is missing, or not asked
// for, the views are loaded.
INSTANTIATE_TEST_SUITE_P(
    Cases, ApplyParams,
    ::testing::Values(
        ApplyCase{"composite, applied", 2, true, true, "names /v/a.jpg|/v/a.jpg 2;prm P 0"},
        ApplyCase{"composite, file missing", 2, true, false,
                  "names /v/a.jpg|/v/a.jpg 2;load /v/a.jpg|/v/a.jpg 2"},
        ApplyCase{"pair, not asked", 1, false, true,
                  "names /v/a.jpg|/v/b.jpg 1;load /v/a.jpg|/v/b.jpg 1"},
        ApplyCase{"pair, applied", 1, true, true, "names /v/a.jpg|/v/b.jpg 1;prm P 0"}));

TEST_F(Walk, GoToEntryStopsAndShowsThatEntryOrNothingPastTheEnd) {
    list.ListKind = 1;
    list.ListL = Words("l0 l1 l2");
    list.ListR = Words("r0 r1");
    gBusy = true;
    host.running = true;
    // GoToEntry clears gBusy and stops the timer first; entry 2 has no right partner, so the right
    // name is empty.
    seq.GoToEntry(2);
    EXPECT_FALSE(gBusy);
    EXPECT_FALSE(host.running);
    EXPECT_EQ(display.calls.last(), "load l2| 1");
    list.ListKind = 10;
    display.calls.clear();
    // Index 7 is past the end of the parameter list: IndexPrm becomes -1 and nothing is shown.
    seq.GoToEntry(7);
    EXPECT_EQ(list.IndexPrm, -1);
    EXPECT_TRUE(display.calls.isEmpty());
}

TEST_F(Walk, SlideshowWithLoopGoesRoundUntilStopped) {
    list.ListL = Words("a b c");
    list.Loop = true;
    list.Interval = 750;
    // IndexL is 2, yet the first entry shown is a: StartSlideshow begins at the first entry,
    // unlike ContinueSlideshow.
    list.IndexL = 2;
    seq.StartSlideshow();
    EXPECT_TRUE(gBusy);
    EXPECT_TRUE(host.running);
    EXPECT_EQ(host.interval, 750);
    // The shown name is the word after "load", with the copy after "|" dropped.
    QStringList shown{display.calls.last().section(' ', 1, 1).section('|', 0, 0)};
    for (int i = 0; i < 4; ++i) {
        seq.Tick();
        EXPECT_TRUE(host.running);
        shown << display.calls.last().section(' ', 1, 1).section('|', 0, 0);
    }
    EXPECT_EQ(shown.join(' '), "a b c a b");
    seq.StopSequence();
    EXPECT_FALSE(gBusy);
    EXPECT_FALSE(host.running);
    EXPECT_TRUE(host.messages.isEmpty());
}

TEST_F(Walk, SlideshowWithoutLoopEndsOnTheLastEntry) {
    list.ListL = Words("a b c");
    seq.StartSlideshow();
    // Start shows a, ticks one and two show b and c, and tick three finds no next entry, stops the
    // timer, clears gBusy and reports the end.
    EXPECT_EQ(RunTimer(), 3);
    EXPECT_FALSE(host.running);
    EXPECT_FALSE(gBusy);
    EXPECT_EQ(host.messages, QStringList{"Liste: Fin de Liste"});
    EXPECT_EQ(display.calls.last(), "load c|c 0");
}

TEST_F(Walk, ContinueKeepsThePlaceAndStartsSoon) {
    list.ListL = Words("a b c");
    list.IndexL = 1;
    // Continue shows the current entry, b at row 1, and starts the timer at 100 ms.
    seq.ContinueSlideshow();
    EXPECT_EQ(display.calls.last(), "load b|b 0");
    EXPECT_EQ(host.interval, 100);
}

TEST_F(Walk, TheEditStopCommandEndsTheSlideshowAtTheNextTick) {
    list.ListL = Words("a b c");
    list.Loop = true;
    seq.StartSlideshow();
    gBusy = false; // "Stop" of the Edit menu
    // The tick sees gBusy cleared and goes back to Idle with the timer stopped instead of
    // stepping.
    seq.Tick();
    EXPECT_FALSE(host.running);
    EXPECT_EQ(seq.State, tsequencestate::Idle);
}

struct Batch : Walk {
    FakeSaver saver;
    // Loop is turned on so the test can check that StartBatch switches it off.
    void SetUp() override {
        Walk::SetUp();
        list.ListL = Words("e0 e1 e2 e3 e4");
        list.Loop = true; // the batch never loops
    }
};

TEST_F(Batch, FiveEntriesEndWithEndOfListThenTheCount) {
    // The batch runs on the timer at 100 ms and saves one entry per tick, as the progress test
    // shows.
    ASSERT_TRUE(seq.StartBatch(&saver));
    EXPECT_EQ(host.interval, 100);
    RunTimer();
    EXPECT_EQ(saver.saves, 5);
    // Five saves: the end-of-list message comes first, then the count of images done.
    EXPECT_EQ(host.messages,
              (QStringList{"Liste: Fin de Liste",
                           QString::fromUtf8("Diaporama: Fini - 5 images traitées")}));
    EXPECT_FALSE(gBusy);
    EXPECT_FALSE(list.Loop);
    EXPECT_EQ(seq.State, tsequencestate::Idle);
}

TEST_F(Batch, StoppedDuringTheSecondSave) {
    // Stopping from inside the second save ends the batch there: 2 done out of 5 planned, and no
    // end-of-list message.
    saver.onSave = [this](int n) {
        if (n == 2) seq.StopSequence(); // "Stop" pressed while the events run
        return true;
    };
    seq.StartBatch(&saver);
    RunTimer();
    EXPECT_EQ(saver.saves, 2);
    EXPECT_EQ(host.messages,
              QStringList{QString::fromUtf8("Diaporama: Stoppé - 2 images traitées / 5 prévues")});
    EXPECT_FALSE(host.running);
}

TEST_F(Batch, StoppedDuringTheLastSaveCountsAsDone) {
    saver.onSave = [this](int n) {
        // gBusy cleared during the fifth save still reports "Fini", since all five were saved.
        if (n == 5) gBusy = false;
        return true;
    };
    seq.StartBatch(&saver);
    RunTimer();
    EXPECT_EQ(host.messages, QStringList{QString::fromUtf8("Diaporama: Fini - 5 images traitées")});
}

TEST_F(Batch, StoppedBetweenTwoEntriesStillSaysSo) {
    seq.StartBatch(&saver);
    seq.Tick();
    seq.Tick();
    seq.StopSequence(); // the list window's "Stop" while the timer waits
    EXPECT_FALSE(host.running);
    EXPECT_EQ(host.messages,
              QStringList{QString::fromUtf8("Diaporama: Stoppé - 2 images traitées / 5 prévues")});
}

TEST_F(Batch, AnAbandonedSaveEndsTheBatchWithoutItsMessage) {
    // The third save returns false: the batch ends after three saves, clears gBusy and shows no
    // message at all.
    saver.onSave = [](int n) { return n != 3; };
    seq.StartBatch(&saver);
    RunTimer();
    EXPECT_EQ(saver.saves, 3);
    EXPECT_TRUE(host.messages.isEmpty());
    EXPECT_FALSE(host.running);
    EXPECT_FALSE(gBusy);
}

TEST_F(Batch, ProgressNamesTheEntryAndTheCount) {
    seq.StartBatch(&saver);
    seq.Tick();
    seq.Tick();
    ASSERT_EQ(host.progress.size(), 2);
    EXPECT_EQ(host.progress[0], "1/5 e0");
    EXPECT_EQ(host.progress[1], "2/5 e1");
    RunTimer();
    // When the batch ends, progress is reset to 0 done with an empty file name.
    EXPECT_EQ(host.progress.last(), "0/5 ");
}

TEST_F(Batch, WithoutTheSaveDialogNothingIsSaved) {
    // A null saver starts nothing and gives one message, the FreeText for a missing save dialog.
    EXPECT_FALSE(seq.StartBatch(nullptr));
    EXPECT_FALSE(gBusy);
    EXPECT_FALSE(host.running);
    EXPECT_EQ(host.messages,
              QStringList{QStringLiteral("Diaporama: ") + FreeText("BatchSaverMissing")});
}

TEST_F(Batch, AnEmptyListStartsNothingAndSaysNothing) {
    list.ListL.clear();
    // An empty list returns false without the missing-saver message or any end message.
    EXPECT_FALSE(seq.StartBatch(&saver));
    EXPECT_FALSE(host.running);
    EXPECT_TRUE(host.messages.isEmpty());
    EXPECT_EQ(saver.saves, 0);
}

// Five left and three right: the batch stops after 3, the shorter column, and counts 3.
TEST_F(Batch, APairListStopsAfterTheLastPairBothColumnsHave) {
    list.ListKind = 1;
    list.ListR = Words("r0 r1 r2");
    seq.StartBatch(&saver);
    RunTimer();
    EXPECT_EQ(saver.saves, 3);
    EXPECT_EQ(host.messages.last(), QString::fromUtf8("Diaporama: Fini - 3 images traitées"));
}

} // namespace
