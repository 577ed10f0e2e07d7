// The answers a batch keeps from one pair to the next: "Oui à tout" to a
// folder, overwrite or parameter-file question covers every later pair of the
// same batch, and no question of the batch opens a file dialog.
#pragma once

#include "core/paramfile.h"
#include "output/naming.h"
#include "output/savepass.h"

#include <memory>

// Stands between the save pass and the save dialog's own questions for the
// length of one batch; a new batch starts with a new one.
class tbatchanswers {
public:
    tbatchanswers(tfolderquestions& folders, tsavequestions& questions, tparamhost& params);
    ~tbatchanswers();
    tbatchanswers(const tbatchanswers&) = delete;
    tbatchanswers& operator=(const tbatchanswers&) = delete;

    // What the pass asks through while the batch runs.
    tfolderquestions& Folders();
    tsavequestions& Questions();
    tparamhost& Params();

    // Which questions the user has already answered "Oui à tout" to.
    bool OverwriteAll() const { return overwriteAll_; }
    bool ParamsAll() const { return paramsAll_; }

private:
    class tfolders;
    class tquestions;
    class tparams;
    friend class tfolders;
    friend class tquestions;
    friend class tparams;

    tfolderquestions& innerFolders_;
    tsavequestions& innerQuestions_;
    tparamhost& innerParams_;
    bool createAll_ = false;
    bool overwriteAll_ = false;
    bool paramsAll_ = false;
    std::unique_ptr<tfolders> folders_;
    std::unique_ptr<tquestions> questions_;
    std::unique_ptr<tparams> params_;
};
