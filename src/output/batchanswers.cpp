// The batch's memory of the answers that cover the rest of the batch.
#include "output/batchanswers.h"

// Once any folder gets "Oui à tout", every later folder of the batch is created without asking and
// its proposed name kept.
class tbatchanswers::tfolders : public tfolderquestions {
public:
    explicit tfolders(tbatchanswers& a) : a_(a) {}
    tcreateanswer AskCreateDirectory(const QString& folder) override {
        // The flag lives in the batch, not in this wrapper, so it outlasts the pair that set it.
        if (a_.createAll_) return tcreateanswer::YesToAll;
        const tcreateanswer answer = a_.innerFolders_.AskCreateDirectory(folder);
        if (answer == tcreateanswer::YesToAll) a_.createAll_ = true;
        return answer;
    }
    bool EditNewFolder(QString& folder) override {
        // Every folder accepted: taken as proposed.
        if (a_.createAll_) return true;
        return a_.innerFolders_.EditNewFolder(folder);
    }
    void ShowError(const QString& text) override { a_.innerFolders_.ShowError(text); }

private:
    tbatchanswers& a_;
};

// Overwrite questions go to the dialog until one answer is "Oui à tout"; from then on every later
// path of the batch is overwritten.
class tbatchanswers::tquestions : public tsavequestions {
public:
    explicit tquestions(tbatchanswers& a) : a_(a) {}
    toverwriteanswer AskOverwrite(const QString& path) override {
        if (a_.overwriteAll_) return toverwriteanswer::YesToAll;
        const toverwriteanswer answer = a_.innerQuestions_.AskOverwrite(path);
        if (answer == toverwriteanswer::YesToAll) a_.overwriteAll_ = true;
        return answer;
    }
    // No keeps the existing file: a batch never waits on a file dialog.
    bool AskOtherName(int, QString&) override { return false; }
    // The cause text still comes from the inner questions, since a kept file is reported as usual.
    QString KeptFileCause() const override { return a_.innerQuestions_.KeptFileCause(); }

private:
    tbatchanswers& a_;
};

// Forwards everything to the inner host except the parameter-file name, which never opens a file
// dialog.
class tbatchanswers::tparams : public tparamhost {
public:
    explicit tparams(tbatchanswers& a) : a_(a) {}
    void ViewsReset() override { a_.innerParams_.ViewsReset(); }
    // An existing parameter file: the overwrite question in place of the
    // file dialog; Yes and "Oui à tout" replace it, any other answer keeps it.
    bool AskSaveParamName(QString& fileName) override {
        // paramsAll_ is kept apart from overwriteAll_, so "Oui à tout" to a parameter file does
        // not cover the outputs, nor the other way round.
        if (a_.paramsAll_) return true;
        switch (a_.innerQuestions_.AskOverwrite(fileName)) {
        case toverwriteanswer::YesToAll:
            a_.paramsAll_ = true;
            return true;
        case toverwriteanswer::Yes:
            return true;
        default:
            return false;
        }
    }
    QString AskOpenParamName(const QString& startFolder, const QString& proposedName) override {
        return a_.innerParams_.AskOpenParamName(startFolder, proposedName);
    }
    void AskRedirectFolders(const QString& leftFolder, const QString& rightFolder) override {
        a_.innerParams_.AskRedirectFolders(leftFolder, rightFolder);
    }
    void ReloadViews(int stereoType) override { a_.innerParams_.ReloadViews(stereoType); }
    void ShowMessage(const QString& text) override { a_.innerParams_.ShowMessage(text); }
    void BeginBusy() override { a_.innerParams_.BeginBusy(); }
    void EndBusy() override { a_.innerParams_.EndBusy(); }
    void ParamFileNamed(const QString& fileName) override {
        a_.innerParams_.ParamFileNamed(fileName);
    }
    void PointSequenceReset() override { a_.innerParams_.PointSequenceReset(); }

private:
    tbatchanswers& a_;
};

// The wrappers hold a reference to this object, which cannot be copied, so they stay valid while
// it lives; the three inner objects must outlive it.
tbatchanswers::tbatchanswers(tfolderquestions& folders, tsavequestions& questions,
                             tparamhost& params)
    : innerFolders_(folders), innerQuestions_(questions), innerParams_(params),
      folders_(std::make_unique<tfolders>(*this)), questions_(std::make_unique<tquestions>(*this)),
      params_(std::make_unique<tparams>(*this)) {}

// Defined here, where the nested classes are complete, as the unique_ptr members need to delete
// them.
tbatchanswers::~tbatchanswers() = default;

// The same wrapper on every call, so every pair of the batch sees the answers already given.
tfolderquestions& tbatchanswers::Folders() {
    return *folders_;
}

tsavequestions& tbatchanswers::Questions() {
    return *questions_;
}

tparamhost& tbatchanswers::Params() {
    return *params_;
}
