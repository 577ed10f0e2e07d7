// The batch's answers: "Oui à tout" to each kind of question covers the later
// pairs of the batch, other answers are asked again, and no question opens a
// file dialog.
#include "output/batchanswers.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

// Answers from a script and counts what was asked.
class tscript : public tfolderquestions, public tsavequestions, public tparamhost {
public:
    // Scripted answers are taken front first. Once a deque is empty, AskCreateDirectory answers No
    // and AskOverwrite answers Cancel, so a case lists only the answers it expects to be asked
    // for.
    std::deque<tcreateanswer> create;
    std::deque<toverwriteanswer> overwrite;
    // These counters show which questions reached the script, as opposed to those tbatchanswers
    // answered itself.
    int createAsked = 0, overwriteAsked = 0, otherNameAsked = 0, saveDialogs = 0, edits = 0;

    tcreateanswer AskCreateDirectory(const QString&) override {
        ++createAsked;
        return Take(create, tcreateanswer::No);
    }
    // Returns false, so a true seen through tbatchanswers can only come from the batch answering
    // on its own.
    bool EditNewFolder(QString&) override {
        ++edits;
        return false;
    }
    void ShowError(const QString&) override {}
    toverwriteanswer AskOverwrite(const QString&) override {
        ++overwriteAsked;
        return Take(overwrite, toverwriteanswer::Cancel);
    }
    // Returns true, so a false seen through the batch's questions shows the question was never
    // passed on to the script.
    bool AskOtherName(int, QString&) override {
        ++otherNameAsked;
        return true;
    }
    bool AskSaveParamName(QString&) override {
        ++saveDialogs;
        return true;
    }
    QString AskOpenParamName(const QString&, const QString&) override { return {}; }
    void AskRedirectFolders(const QString&, const QString&) override {}
    void ReloadViews(int) override {}
    void ShowMessage(const QString&) override {}

private:
    // Copies the front answer before popping it, since front() refers to an element that pop_front
    // removes.
    template <class T> static T Take(std::deque<T>& d, T otherwise) {
        if (d.empty()) return otherwise;
        const T a = d.front();
        d.pop_front();
        return a;
    }
};

struct toverwritecase {
    const char* name;
    std::deque<toverwriteanswer> script;
    int pairs;
    int expectedAsked;
    // A pair counts as replaced when its answer is Yes or YesToAll.
    int expectedReplaced; // pairs whose output is replaced
};

} // namespace

TEST(BatchAnswers, OverwriteQuestionIsAskedAgainUntilYesToAll) {
    const toverwritecase cases[] = {
        {"yes to all at once", {toverwriteanswer::YesToAll}, 5, 1, 5},
        {"yes, then yes to all", {toverwriteanswer::Yes, toverwriteanswer::YesToAll}, 5, 2, 5},
        {"no every time",
         {toverwriteanswer::No, toverwriteanswer::No, toverwriteanswer::No},
         3,
         3,
         0},
        {"cancel, then yes to all",
         {toverwriteanswer::Cancel, toverwriteanswer::YesToAll},
         4,
         2,
         3},
    };
    // Take "cancel, then yes to all": the first pair gets Cancel and is not replaced. The second
    // is asked again and gets YesToAll, which then covers pairs two to four without asking. That
    // makes 2 asked and 3 replaced.
    for (const toverwritecase& c : cases) {
        tscript s;
        s.overwrite = c.script;
        tbatchanswers a(s, s, s);
        int replaced = 0;
        for (int i = 0; i < c.pairs; ++i) {
            const toverwriteanswer answer = a.Questions().AskOverwrite(QStringLiteral("/o/x.jpg"));
            if (answer == toverwriteanswer::Yes || answer == toverwriteanswer::YesToAll) ++replaced;
        }
        EXPECT_EQ(s.overwriteAsked, c.expectedAsked) << c.name;
        EXPECT_EQ(replaced, c.expectedReplaced) << c.name;
        QString path = QStringLiteral("/o/x.jpg");
        // In every case, including after YesToAll, asking for another name gives false without
        // reaching the script, even though the script would answer true.
        EXPECT_FALSE(a.Questions().AskOtherName(2, path)) << c.name << ": No keeps the file";
        EXPECT_EQ(s.otherNameAsked, 0) << c.name;
    }
}

TEST(BatchAnswers, ExistingParameterFileIsAQuestionNotAFileDialog) {
    struct tcase {
        const char* name;
        std::deque<toverwriteanswer> script;
        std::vector<bool> written; // per pair
        int asked;
    };
    // "yes then no" gets Yes, No, then the empty script's Cancel, so only the first file is
    // written and all three pairs are asked. In "abort keeps it", Abort and then Cancel both keep
    // the file.
    const tcase cases[] = {
        {"yes to all", {toverwriteanswer::YesToAll}, {true, true, true}, 1},
        {"yes then no", {toverwriteanswer::Yes, toverwriteanswer::No}, {true, false, false}, 3},
        {"abort keeps it", {toverwriteanswer::Abort}, {false, false}, 2},
    };
    for (const tcase& c : cases) {
        tscript s;
        s.overwrite = c.script;
        tbatchanswers a(s, s, s);
        std::vector<bool> written;
        for (std::size_t i = 0; i < c.written.size(); ++i) {
            QString name = QStringLiteral("/o/prm/x.prm");
            // Through Params(), an existing parameter file raises the overwrite question rather
            // than the save dialog, so saveDialogs stays 0.
            written.push_back(a.Params().AskSaveParamName(name));
        }
        EXPECT_EQ(written, c.written) << c.name;
        EXPECT_EQ(s.overwriteAsked, c.asked) << c.name;
        EXPECT_EQ(s.saveDialogs, 0) << c.name;
    }
}

TEST(BatchAnswers, EachKindOfQuestionKeepsItsOwnYesToAll) {
    tscript s;
    // The first YesToAll goes to the outputs and the first Yes to the parameter file. The last Yes
    // is never taken, because later output questions are not asked.
    s.overwrite = {toverwriteanswer::YesToAll, toverwriteanswer::Yes, toverwriteanswer::Yes};
    s.create = {tcreateanswer::YesToAll};
    tbatchanswers a(s, s, s);
    // The first pair: the outputs' question answered "Oui à tout"...
    a.Questions().AskOverwrite(QStringLiteral("/o/x/a_X.jpg"));
    EXPECT_TRUE(a.OverwriteAll());
    EXPECT_FALSE(a.ParamsAll());
    // ...does not answer for the parameter file, which is asked on its own.
    QString prm = QStringLiteral("/o/prm/a.prm");
    EXPECT_TRUE(a.Params().AskSaveParamName(prm));
    // Two questions reached the script: the outputs' question and the parameter file's.
    EXPECT_EQ(s.overwriteAsked, 2);
    EXPECT_EQ(a.Folders().AskCreateDirectory(QStringLiteral("/o/ana")), tcreateanswer::YesToAll);
    // Later pairs: nothing asked about outputs or folders.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(a.Questions().AskOverwrite(QStringLiteral("/o/x/b_X.jpg")),
                  toverwriteanswer::YesToAll);
        EXPECT_EQ(a.Folders().AskCreateDirectory(QStringLiteral("/o/v")), tcreateanswer::YesToAll);
        QString folder = QStringLiteral("/o/bi");
        // This true comes from the batch, since the script's EditNewFolder would return false;
        // edits stays 0.
        EXPECT_TRUE(a.Folders().EditNewFolder(folder));
    }
    EXPECT_EQ(s.overwriteAsked, 2);
    EXPECT_EQ(s.createAsked, 1);
    EXPECT_EQ(s.edits, 0);
}
