// The folder redirection dialog: its controls, texts and handlers.
#include "lists/tformrepopenimg.h"

#include "core/freetexts.h"
#include "core/runflags.h"
#include "core/settings.h"
#include "lists/redirect.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Returns the full path of the chosen file, or an empty string when the dialog is cancelled or
// nothing is selected; the caller keeps only the folder part of that path.
QString SaveFileAsFolderPicker(QWidget* parent, const QString& title, const QString& folder,
                               const QString& fileName) {
    // The save-file dialog serves as a folder picker: the chosen file's folder is taken.
    QFileDialog dialog(parent, title, folder, QStringLiteral("*.*"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // No file is ever written, so choosing a name that already exists must not ask about
    // overwriting.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // AnyFile lets the user accept a name that does not exist, such as the proposed Left_Folder,
    // so an empty folder can be picked too.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setSizeGripEnabled(true);
    dialog.selectFile(fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

} // namespace

// The fields are left empty here; SetRedirectFields and FormShow fill them each time the dialog is
// shown.
TFormRepOpenImg::TFormRepOpenImg(QWidget* parent) : QDialog(parent) {
    setObjectName("FormRepOpenImg");
    setWindowTitle(QString::fromUtf8("Redirection des Chemins d'accès aux Images"));

    auto* labelL = new QLabel(QString::fromUtf8("Répertoire de recherche des vues Gauche:"));
    labelL->setObjectName("LabelRepL");
    EditRepL = new QLineEdit;
    EditRepL->setObjectName("EditRepL");
    SpeedButtonRepL = new QPushButton(QStringLiteral("..."));
    SpeedButtonRepL->setObjectName("SpeedButtonRepL");
    auto* labelR = new QLabel(QString::fromUtf8("Répertoire de recherche des vues Droites:"));
    labelR->setObjectName("LabelRepR");
    EditRepR = new QLineEdit;
    EditRepR->setObjectName("EditRepR");
    SpeedButtonRepR = new QPushButton(QStringLiteral("..."));
    SpeedButtonRepR->setObjectName("SpeedButtonRepR");
    CheckBoxForceDir =
        new QCheckBox(QString::fromUtf8("Redirection des Chemins d'accès aux Images"));
    CheckBoxForceDir->setObjectName("CheckBoxForceDir");
    BitBtnOk = new QPushButton(QStringLiteral("OK"));
    BitBtnOk->setObjectName("BitBtnOk");
    // As the default button, OK is triggered by Enter in either field.
    BitBtnOk->setDefault(true);
    BitBtnCancel = new QPushButton(QStringLiteral("Annuler"));
    BitBtnCancel->setObjectName("BitBtnCancel");

    auto* grid = new QGridLayout;
    grid->addWidget(labelL, 0, 0, 1, 2);
    grid->addWidget(EditRepL, 1, 0);
    grid->addWidget(SpeedButtonRepL, 1, 1);
    grid->addWidget(labelR, 2, 0, 1, 2);
    grid->addWidget(EditRepR, 3, 0);
    grid->addWidget(SpeedButtonRepR, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtnOk);
    buttons->addWidget(BitBtnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(CheckBoxForceDir);
    layout->addLayout(buttons);
    resize(520, 220);

    // The real dialog is installed by default, parented to this form; tests assign another
    // function to PickFile before clicking the buttons.
    PickFile = [this](const QString& title, const QString& folder, const QString& fileName) {
        return SaveFileAsFolderPicker(this, title, folder, fileName);
    };
    connect(SpeedButtonRepL, &QPushButton::clicked, this, &TFormRepOpenImg::SpeedButtonRepLClick);
    connect(SpeedButtonRepR, &QPushButton::clicked, this, &TFormRepOpenImg::SpeedButtonRepRClick);
    connect(BitBtnOk, &QPushButton::clicked, this, &TFormRepOpenImg::BitBtnOkClick);
    // Cancel closes without AcceptRedirectFields, so Settings and RedirectOpen are left as they
    // were.
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormRepOpenImg::SetRedirectFields(const QString& leftFolder, const QString& rightFolder) {
    EditRepL->setText(leftFolder);
    EditRepR->setText(rightFolder);
}

// FormShow runs before the base class shows the dialog, so the fields are already adjusted when it
// appears.
void TFormRepOpenImg::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

namespace {

tredirectfields FieldsOf(const TFormRepOpenImg& form) {
    return {form.EditRepL->text(), form.EditRepR->text(), form.CheckBoxForceDir->isChecked()};
}

void ShowFields(TFormRepOpenImg& form, const tredirectfields& fields) {
    form.EditRepL->setText(fields.left);
    form.EditRepR->setText(fields.right);
    form.CheckBoxForceDir->setChecked(fields.force);
}

} // namespace

// Starts from what the widgets hold, possibly just set by SetRedirectFields, lets
// ShowRedirectFields adjust it from Settings and RedirectOpen, and puts the result back into the
// widgets.
void TFormRepOpenImg::FormShow() {
    tredirectfields fields = FieldsOf(*this);
    ShowRedirectFields(fields, Settings, RedirectOpen);
    ShowFields(*this, fields);
}

void TFormRepOpenImg::Browse(const QString& title, const QString& folder, const QString& fileName,
                             bool leftSide) {
    const QString chosen = PickFile(title, folder, fileName);
    // An empty result means the picker was cancelled, and the fields stay as they are.
    if (chosen.isEmpty()) return;
    tredirectfields fields = FieldsOf(*this);
    // Only the folder counts: picking /photos/L/Left_Folder puts /photos/L into the chosen side's
    // field.
    ChooseRedirectFolder(fields, leftSide, QFileInfo(chosen).absolutePath());
    ShowFields(*this, fields);
}

void TFormRepOpenImg::SpeedButtonRepLClick() {
    // The picker opens in the last left-picture folder, with Left_Folder as the proposed file
    // name.
    Browse(FreeText("RedirectLeftTitle"), Settings.DirOpenImgL, QStringLiteral("Left_Folder"),
           true);
}

void TFormRepOpenImg::SpeedButtonRepRClick() {
    Browse(FreeText("RedirectRightTitle"), Settings.DirOpenImgR, QStringLiteral("Right_Folder"),
           false);
}

void TFormRepOpenImg::BitBtnOkClick() {
    // The fields as they stand, the switch included, go to AcceptRedirectFields before the dialog
    // closes as accepted.
    AcceptRedirectFields(FieldsOf(*this), Settings, RedirectOpen);
    accept();
}
