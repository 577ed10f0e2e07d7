// The slideshow options window: its controls, the timer and the commands.
#include "lists/tformdiaporama.h"

#include "core/freetexts.h"
#include "core/runflags.h"
#include "core/settings.h"
#include "core/stereokinds.h"
#include "core/userreport.h"
#include "lists/batchsaver.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A display time that is not a number.
constexpr int kFallbackInterval = 100;

} // namespace

// Builds the controls, installs the default hooks over Qt dialogs and the event loop, and wires
// the timer and controls to the walk and the list.
TFormDiaporama::TFormDiaporama(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormDiaporama"));
    setWindowTitle(QStringLiteral("Liste"));

    RadioGroupFileType = new QGroupBox(QString::fromUtf8("Type de Fichiers Stéréo:"));
    RadioGroupFileType->setObjectName(QStringLiteral("RadioGroupFileType"));
    FileTypeButtons = new QButtonGroup(this);
    auto* radios = new QVBoxLayout(RadioGroupFileType);
    // Button id i is the kind's position in kListKinds, so kListKinds[checkedId] maps back to the
    // kind.
    for (int i = 0; i < static_cast<int>(kListKinds.size()); ++i) {
        auto* b = new QRadioButton(StereoKindNames[kListKinds[i]]);
        FileTypeButtons->addButton(b, i);
        radios->addWidget(b);
    }
    FileTypeButtons->button(0)->setChecked(true);

    auto* labelParams = new QLabel(QString::fromUtf8("Fichier de Paramètres:"));
    EditParams = new QLineEdit;
    EditParams->setObjectName(QStringLiteral("EditParams"));
    SpeedButtonOpenParams = new QPushButton(QStringLiteral("..."));
    SpeedButtonOpenParams->setObjectName(QStringLiteral("SpeedButtonOpenParams"));
    CheckBoxApplyParams =
        new QCheckBox(QString::fromUtf8("Appliquer le Fichier Paramètres à toutes les Images"));
    CheckBoxApplyParams->setObjectName(QStringLiteral("CheckBoxApplyParams"));
    auto* labelInterval = new QLabel(QString::fromUtf8("Durée d'affichage (ms) :"));
    // Initial values come from the list's defaults, 1000 ms and no loop; FormShow refreshes them
    // on each showing.
    EditInterval = new QLineEdit(QString::number(Diaporama.Interval));
    EditInterval->setObjectName(QStringLiteral("EditInterval"));
    CheckBoxBoucle = new QCheckBox(QStringLiteral("Jouer en Boucle"));
    CheckBoxBoucle->setObjectName(QStringLiteral("CheckBoxBoucle"));
    CheckBoxBoucle->setChecked(Diaporama.Loop);
    SpeedButtonRedir =
        new QPushButton(QString::fromUtf8("Redirection des Chemins d'accès aux Images"));
    SpeedButtonRedir->setObjectName(QStringLiteral("SpeedButtonRedir"));
    BitBtnOk = new QPushButton(QStringLiteral("OK"));
    BitBtnOk->setObjectName(QStringLiteral("BitBtnOk"));
    BitBtnOk->setDefault(true);
    BitBtnCancel = new QPushButton(QStringLiteral("Annuler"));
    BitBtnCancel->setObjectName(QStringLiteral("BitBtnCancel"));
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Single-shot: each timeout delivers one Tick, and the sequence re-arms the timer itself for
    // the next one.
    Timer1->setSingleShot(true);

    auto* grid = new QGridLayout;
    grid->addWidget(labelParams, 0, 0, 1, 2);
    grid->addWidget(EditParams, 1, 0);
    grid->addWidget(SpeedButtonOpenParams, 1, 1);
    grid->addWidget(CheckBoxApplyParams, 2, 0, 1, 2);
    auto* interval = new QHBoxLayout;
    interval->addWidget(labelInterval);
    interval->addWidget(EditInterval);
    interval->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtnOk);
    buttons->addWidget(BitBtnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RadioGroupFileType);
    layout->addLayout(grid);
    layout->addLayout(interval);
    layout->addWidget(CheckBoxBoucle);
    layout->addWidget(SpeedButtonRedir);
    layout->addLayout(buttons);
    resize(420, 480);

    MessageBox = [this](const QString& text, const QString& caption) {
        QMessageBox::information(this, caption, text);
    };
    // The button pressed is not returned, so callers get no answer.
    AskYesNo = [this](const QString& text, const QString& caption) {
        QMessageBox::question(this, caption, text, QMessageBox::Yes | QMessageBox::No);
    };
    PickParamFile = [this](const QString& folder) {
        return QFileDialog::getOpenFileName(this, QString(), folder,
                                            PipeFilterToQt(QString::fromUtf8(ParamFileFilter)));
    };
    RunPendingEvents = [] { QCoreApplication::processEvents(); };

    // Every expiry goes to the walk, which dispatches by its state.
    connect(Timer1, &QTimer::timeout, this, [this] { Sequence.Tick(); });
    // The loop and apply check boxes write into the list and the walk as soon as they toggle, so
    // Cancel does not undo them.
    connect(CheckBoxBoucle, &QCheckBox::toggled, this, [this](bool on) { Diaporama.Loop = on; });
    connect(CheckBoxApplyParams, &QCheckBox::toggled, this,
            [this](bool on) { Sequence.ApplyParams = on; });
    connect(SpeedButtonOpenParams, &QPushButton::clicked, this,
            &TFormDiaporama::SpeedButtonOpenParamsClick);
    connect(SpeedButtonRedir, &QPushButton::clicked, this, &TFormDiaporama::SpeedButtonRedirClick);
    connect(BitBtnOk, &QPushButton::clicked, this, &TFormDiaporama::BitBtnOkClick);
    connect(BitBtnCancel, &QPushButton::clicked, this, &TFormDiaporama::BitBtnCancelClick);
}

void TFormDiaporama::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

// A kind outside kListKinds selects the first button, and ListKind is then rewritten from the
// checked button: ListKind 7 becomes 0. The parameter field and the apply box keep what they last
// held.
void TFormDiaporama::FormShow() {
    const int position = ListKindPosition(Diaporama.ListKind);
    FileTypeButtons->button(position < 0 ? 0 : position)->setChecked(true);
    Diaporama.ListKind = kListKinds[FileTypeButtons->checkedId()];
    CheckBoxBoucle->setChecked(Diaporama.Loop);
    EditInterval->setText(QString::number(Diaporama.Interval));
}

// The interval must parse as a positive integer: "250" gives 250, while "abc", "0" or "-5" give
// kFallbackInterval. Every index is rewound and the list marked ready before any running sequence
// stops and the list window is told.
void TFormDiaporama::BitBtnOkClick() {
    Diaporama.ListKind = kListKinds[FileTypeButtons->checkedId()];
    Diaporama.ParamsFile = EditParams->text().trimmed();
    Diaporama.IndexL = Diaporama.IndexR = Diaporama.IndexPrm = 0;
    Diaporama.Ready = true;
    bool ok = false;
    const int interval = EditInterval->text().trimmed().toInt(&ok);
    Diaporama.Interval = ok && interval > 0 ? interval : kFallbackInterval;
    // The redirection switch stays as its own dialog set it.
    StopSequence();
    if (OnListChanged) OnListChanged();
    accept();
}

// Stops any sequence and closes; the list keeps its kind, file, interval and readiness.
void TFormDiaporama::BitBtnCancelClick() {
    StopSequence();
    reject();
}

void TFormDiaporama::SpeedButtonOpenParamsClick() {
    // The picker opens in the parameter-file folder from the settings; an empty result, as when it
    // is cancelled, leaves the field unchanged.
    const QString file = PickParamFile(Settings.OpenDirPrm);
    if (!file.isEmpty()) EditParams->setText(file);
}

void TFormDiaporama::SpeedButtonRedirClick() {
    if (ShowRedirection) ShowRedirection();
}

// showEvent runs FormShow first, so the controls reflect the list when the dialog opens.
bool TFormDiaporama::ExecOptions() {
    return exec() == QDialog::Accepted;
}

bool TFormDiaporama::NextEntry() {
    return Sequence.NextEntry();
}

bool TFormDiaporama::PreviousEntry() {
    return Sequence.PreviousEntry();
}

void TFormDiaporama::GoToEntry(int i) {
    Sequence.GoToEntry(i);
}

void TFormDiaporama::StartSlideshow() {
    Sequence.StartSlideshow();
}

void TFormDiaporama::ContinueSlideshow() {
    Sequence.ContinueSlideshow();
}

void TFormDiaporama::StopSequence() {
    Sequence.StopSequence();
}

void TFormDiaporama::SaveBatchCommand() {
    // The answer does not matter: the options window follows either way.
    AskYesNo(FreeText("BatchWarning"), FreeText("BatchWarningCaption"));
    ExecOptions();
    // Ready is the list's own flag, so a Cancel in the options still continues when an earlier OK
    // already set it.
    if (!Diaporama.Ready) return;
    tbatchsaver* saver = BatchSaver();
    // A saver that declines its options ends the command; a missing saver goes on to StartBatch,
    // which reports it.
    if (saver && !saver->AskSaveOptions()) return;
    Sequence.StartBatch(saver);
}

void TFormDiaporama::StartTimer(int ms) {
    Timer1->start(ms);
}

void TFormDiaporama::StopTimer() {
    Timer1->stop();
}

// The walk's running flag is the global gBusy itself, returned by reference so the walk can set
// and clear it.
bool& TFormDiaporama::Running() {
    return gBusy;
}

void TFormDiaporama::ProcessEvents() {
    if (RunPendingEvents) RunPendingEvents();
}

// Messages without a caption of their own go out under the product caption.
void TFormDiaporama::ShowMessage(const QString& text) {
    MessageBox(text, QString::fromUtf8(ProductCaption));
}

void TFormDiaporama::ShowCaptionedMessage(const QString& text, const QString& caption) {
    MessageBox(text, caption);
}

// Progress is dropped when no OnProgress hook is installed.
void TFormDiaporama::BatchProgress(int done, int total, const QString& file) {
    if (OnProgress) OnProgress(done, total, file);
}
