// The save dialog: its controls, their routing to the save values and the
// pass, the name list and disk status, and the preview request.
#include "montage/tformsave.h"
#include "montage/rendercontext_ui.h"

#include "core/eventwaiter.h"
#include "core/freetexts.h"
#include "core/paramfile.h"
#include "core/paths.h"
#include "core/runflags.h"
#include "core/settings.h"
#include "core/stereokinds.h"
#include "display/tformmain.h"
#include "montage/paramhost_ui.h"
#include "montage/programwindows_ui.h"
#include "output/batchanswers.h"
#include "output/folderquestions_ui.h"
#include "output/savequestions_ui.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// One row of the kind table. The kind is the index into Rows and into the naming fields' Ticked,
// Folder and Suffix arrays. The four strings are the object names given to the row's tick, folder
// edit, suffix edit and folder button. A null caption makes BuildControls caption the tick with
// OutputKindName(kind).
struct trowcontrols {
    int kind;
    const char* tick;
    const char* folder;
    const char* suffix;
    const char* button;
    const char* caption;
};

// The kinds in the order of the dialog's rows.
const trowcontrols KindRows[] = {
    {KindLeft, "CheckBoxL", "EditRepL", "EditSufL", "SpeedButtonRepL", "Vue Gauche"},
    {KindRight, "CheckBoxR", "EditRepR", "EditSufR", "SpeedButtonRepR", "Vue Droite"},
    {KindCrossed, "CheckBoxSX", "EditRepSX", "EditSufSX", "SpeedButtonSX", "Stéréo Croisée"},
    {KindParallel, "CheckBoxSP", "EditRepSP", "EditSufSP", "SpeedButtonSP", "Stéréo Parallèle"},
    {KindOverUnder, "CheckBoxSV", "EditRepSV", "EditSufSV", "SpeedButtonSV", "Stéréo Verticale "},
    {KindAnaglyph, "CheckBoxAna", "EditRepAna", "EditSufAna", "SpeedButtonAna", "Anaglyphe"},
    {KindDouble, "CheckBoxBi", "EditRepBi", "EditSufBi", "SpeedButtonBi", "BiStéréo ( G-D-G )"},
    {KindParams, "CheckBoxPrm", "EditRepPrm", "EditSufPrm", "SpeedButtonPrm", "Paramètres"},
    // The camera and television kinds, captioned with their names.
    {KindMpo, "CheckBoxMPO", "EditRepMPO", "EditSufMPO", "SpeedButtonMPO", nullptr},
    {KindHsbs, "CheckBoxHSBS", "EditRepHSBS", "EditSufHSBS", "SpeedButtonHSBS", nullptr},
    {KindHou, "CheckBoxHOU", "EditRepHOU", "EditSufHOU", "SpeedButtonHOU", nullptr},
};

// The combo index becomes Settings.AnaglyphMethod. WriteControls clamps that setting to 0..3,
// which matches these four items.
const char* const AnaglyphItems[] = {"Anaglyphe couleur", "Anaglyphe demi-couleur",
                                     "Anaglyphe gris", "Anaglyphe Dubois"};

// The index of the chosen item is read into values_.Adapt, which SizeComboChange uses.
const char* const AdaptItems[] = {"Hauteur et largeur d'enregistrement fixée",
                                  "Largeur d'enregistrement fixée - Adapter hauteur",
                                  "Hauteur d'enregistrement fixée - Adapter largeur"};
// Index 0 (automatic frame) sets Settings.AutoCrop; the index is also read into values_.Source and
// given to the preview renderer.
const char* const SourceItems[] = {"Source = Cadre Auto", "Source = Cadre Manuel"};

// Gives the widget its object name and returns the same pointer, so a widget can be created, named
// and stored in one expression.
template <class T> T* Named(T* w, const char* name) {
    w->setObjectName(QString::fromUtf8(name));
    return w;
}

// The numeric size fields: right-aligned and no wider than 90 pixels.
QLineEdit* SizeEdit(QWidget* parent, const char* name) {
    auto* e = Named(new QLineEdit(parent), name);
    e->setMaximumWidth(90);
    e->setAlignment(Qt::AlignRight);
    return e;
}

} // namespace

// The order matters. Every widget must exist before values are shown. The defaults fill values_
// before the forced ticks from Settings override ForceBase and Rename. The controls are filled
// before ConnectControls, so the signals raised while filling them reach no handler yet.
TFormSave::TFormSave(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormSave"));
    setWindowTitle(QStringLiteral("Sauvegarde"));
    BuildControls();
    // On creation: the built-in defaults, then the forced ticks.
    SpeedButtonShowDefaultValuesClick();
    values_.ForceBase = Settings.ForceRepBase;
    values_.naming.Rename = Settings.ForceFileName;
    WriteControls();
    ConnectControls();
    // A new pair changes the real size the fields show.
    if (TFormMain* main = AppWindows.FormMain)
        main->DisplayHost.OnRefreshSaveSizes = [this] {
            // Skipped while the dialog is hidden, and during a save pass, where rewriting values_
            // would change what the pass is writing.
            if (isVisible() && !saving_) ComboBoxSizeChange();
        };
}

// The callback captures this, so it is cleared here; otherwise a later pair change would call into
// a destroyed dialog.
TFormSave::~TFormSave() {
    if (TFormMain* main = AppWindows.FormMain) main->DisplayHost.OnRefreshSaveSizes = nullptr;
}

// Every widget is parented to the dialog or to one of its group boxes, so Qt deletes them with the
// dialog. The pointers stored here are used unchecked by every other method, which is why
// BuildControls runs first in the constructor.
void TFormSave::BuildControls() {
    auto* top = new QVBoxLayout(this);

    // Kinds: tick, folder, folder button, suffix.
    auto* kinds = new QGroupBox(QStringLiteral("Enregistrement multiple en une passe"), this);
    auto* grid = new QGridLayout(kinds);
    grid->addWidget(new QLabel(QStringLiteral("Dossier"), kinds), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Suffixe"), kinds), 0, 3);
    // Grid row 0 holds the "Dossier" and "Suffixe" headers over columns 1 and 3, so the kind rows
    // start at 1.
    int line = 1;
    for (const trowcontrols& r : KindRows) {
        // Rows is indexed by the kind value, not by the position in KindRows, so each kind must be
        // a valid index into Rows.
        tkindrow& row = Rows[std::size_t(r.kind)];
        const QString caption = r.caption ? QString::fromUtf8(r.caption) : OutputKindName(r.kind);
        row.tick = Named(new QCheckBox(caption, kinds), r.tick);
        row.folder = Named(new QLineEdit(kinds), r.folder);
        row.button = Named(new QToolButton(kinds), r.button);
        row.button->setText(QStringLiteral("..."));
        row.suffix = Named(new QLineEdit(kinds), r.suffix);
        row.suffix->setMaximumWidth(70);
        grid->addWidget(row.tick, line, 0);
        grid->addWidget(row.folder, line, 1);
        grid->addWidget(row.button, line, 2);
        grid->addWidget(row.suffix, line, 3);
        ++line;
    }
    CheckBoxBase = Named(new QCheckBox(QStringLiteral("Déplacer vers:"), kinds), "CheckBoxBase");
    EditRepBase = Named(new QLineEdit(kinds), "EditRepBase");
    SpeedButtonRepBase = Named(new QToolButton(kinds), "SpeedButtonRepBase");
    SpeedButtonRepBase->setText(QStringLiteral("..."));
    grid->addWidget(CheckBoxBase, line, 0);
    grid->addWidget(EditRepBase, line, 1);
    grid->addWidget(SpeedButtonRepBase, line, 2);
    ++line;
    CheckBoxFileName = Named(new QCheckBox(QStringLiteral("Renommer:"), kinds), "CheckBoxFileName");
    EditFileName = Named(new QLineEdit(kinds), "EditFileName");
    SpeedButtonFileName =
        Named(new QPushButton(QStringLiteral("Défaut"), kinds), "SpeedButtonFileName");
    SpeedButtonFileName->setAutoDefault(false);
    grid->addWidget(CheckBoxFileName, line, 0);
    grid->addWidget(EditFileName, line, 1);
    // Spans columns 2 and 3, covering both the folder-button column and the suffix column.
    grid->addWidget(SpeedButtonFileName, line, 2, 1, 2);
    ++line;
    CheckBoxJPEG = Named(new QCheckBox(QStringLiteral(" JPEG Format"), kinds), "CheckBoxJPEG");
    grid->addWidget(CheckBoxJPEG, line, 0);
    ComboBoxAnaglyph = Named(new QComboBox(kinds), "ComboBoxAnaglyph");
    for (const char* item : AnaglyphItems) ComboBoxAnaglyph->addItem(QString::fromUtf8(item));
    grid->addWidget(ComboBoxAnaglyph, line, 1);
    CheckBoxExif = Named(new QCheckBox(QStringLiteral("Garder l'EXIF"), kinds), "CheckBoxExif");
    grid->addWidget(CheckBoxExif, line, 2, 1, 2);
    top->addWidget(kinds);

    // Sizes.
    auto* sizes = new QGroupBox(QStringLiteral("Taille d'enregistrement"), this);
    auto* sg = new QGridLayout(sizes);
    ComboBoxSize = Named(new QComboBox(sizes), "ComboBoxSize");
    for (const char* name : SizePresetNames) ComboBoxSize->addItem(QString::fromUtf8(name));
    ComboBoxSize->setToolTip(QStringLiteral("Tailles Destinations prédéfinies"));
    ComboBoxAdaptImage = Named(new QComboBox(sizes), "ComboBoxAdaptImage");
    for (const char* item : AdaptItems) ComboBoxAdaptImage->addItem(QString::fromUtf8(item));
    ComboBoxAdaptImage->setToolTip(QStringLiteral("Mode de Calcul de la Taille de l'Image"));
    ComboBoxSource = Named(new QComboBox(sizes), "ComboBoxSource");
    for (const char* item : SourceItems) ComboBoxSource->addItem(QString::fromUtf8(item));
    sg->addWidget(ComboBoxSize, 0, 0, 1, 2);
    sg->addWidget(ComboBoxSource, 0, 2, 1, 3);
    sg->addWidget(ComboBoxAdaptImage, 1, 0, 1, 5);
    RadioButtonImageSize =
        Named(new QRadioButton(QStringLiteral("Vue"), sizes), "RadioButtonImageSize");
    RadioButtonCoupleSize =
        Named(new QRadioButton(QStringLiteral("Couple"), sizes), "RadioButtonCoupleSize");
    // Both radio buttons have the sizes group box as parent, so Qt's auto-exclusivity keeps
    // exactly one of them checked.
    RadioButtonImageSize->setChecked(true);
    EditW = SizeEdit(sizes, "EditW");
    EditH = SizeEdit(sizes, "EditH");
    EditWt = SizeEdit(sizes, "EditWt");
    EditHt = SizeEdit(sizes, "EditHt");
    sg->addWidget(RadioButtonImageSize, 2, 0);
    sg->addWidget(EditW, 2, 1);
    sg->addWidget(new QLabel(QStringLiteral("*"), sizes), 2, 2);
    sg->addWidget(EditH, 2, 3);
    sg->addWidget(RadioButtonCoupleSize, 3, 0);
    sg->addWidget(EditWt, 3, 1);
    sg->addWidget(new QLabel(QStringLiteral("*"), sizes), 3, 2);
    sg->addWidget(EditHt, 3, 3);
    RadioGroupCouple = Named(new QGroupBox(sizes), "RadioGroupCouple");
    auto* cl = new QVBoxLayout(RadioGroupCouple);
    // The button ids 0, 1 and 2 are the values stored in values_.Couple. ReadControls reads
    // checkedId and WriteControls checks the button with that id.
    CoupleButtons = new QButtonGroup(RadioGroupCouple);
    const char* couples[] = {"V", "XP", "Bi"};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QRadioButton(QString::fromUtf8(couples[i]), RadioGroupCouple);
        CoupleButtons->addButton(b, i);
        cl->addWidget(b);
    }
    // Placed in column 4, spanning grid rows 2 to 4 beside the two size lines and the separation
    // line.
    sg->addWidget(RadioGroupCouple, 2, 4, 3, 1);
    sg->addWidget(new QLabel(QStringLiteral("Séparation entre les Vues:"), sizes), 4, 0, 1, 2);
    EditSepar = SizeEdit(sizes, "EditSepar");
    sg->addWidget(EditSepar, 4, 3);
    CheckBoxCentre =
        Named(new QCheckBox(QStringLiteral("Centrer les Vues"), sizes), "CheckBoxCentre");
    CheckBoxRatio =
        Named(new QCheckBox(QStringLiteral("Saisir en Conservant Rapport L/H courant"), sizes),
              "CheckBoxRatio");
    sg->addWidget(CheckBoxCentre, 5, 0, 1, 2);
    sg->addWidget(CheckBoxRatio, 5, 2, 1, 3);
    top->addWidget(sizes);

    // Log, status and buttons.
    ListBoxName = Named(new QListWidget(this), "ListBoxName");
    ListBoxName->setMinimumHeight(110);
    top->addWidget(ListBoxName);
    auto* status = Named(new QWidget(this), "StatusBar1");
    auto* sl = new QHBoxLayout(status);
    sl->setContentsMargins(2, 0, 2, 0);
    StatusDrive = Named(new QLabel(status), "diskname");
    StatusSpace = Named(new QLabel(status), "diskspace");
    // The disk and its space are read-outs, in each language.
    for (QLabel* l : {StatusDrive, StatusSpace}) l->setProperty("lngRuntime", true);
    StatusDrive->setFrameShape(QFrame::Panel);
    StatusSpace->setFrameShape(QFrame::Panel);
    // With this filter, a click on the drive panel opens a folder picker; eventFilter below
    // handles it.
    StatusDrive->installEventFilter(this);
    sl->addWidget(StatusDrive);
    sl->addWidget(StatusSpace, 1);
    top->addWidget(status);

    // Auto-default is turned off on every button, so Enter in an edit does not press whichever
    // button last had focus. It always goes to SpeedButtonSave, the single default button.
    auto button = [this](const char* name, const char* caption) {
        auto* b = Named(new QPushButton(QString::fromUtf8(caption), this), name);
        b->setAutoDefault(false);
        return b;
    };
    SpeedButtonSave = button("SpeedButtonSave", "Enregistrer...");
    SpeedButtonSave->setDefault(true);
    SpeedButtonPrevisu = button("SpeedButtonPrevisu", "Previsu");
    SpeedButtonOpjpeg = button("SpeedButtonOpjpeg", "Options JPEG");
    SpeedButtonGetFicName = button("SpeedButtonGetFicName", "Voir les Noms de Fichiers");
    SpeedButtonShowCurrentValues = button("SpeedButtonShowCurrentValues", "Paramètres Courants");
    SpeedButtonShowDefaultValues = button("SpeedButtonShowDefaultValues", "Paramètres par Défaut");
    // Hidden but still connected. The constructor calls its handler directly to load the defaults.
    SpeedButtonShowDefaultValues->hide();
    SpeedButtonSaveCurrentValues =
        button("SpeedButtonSaveCurrentValues", "Mémoriser les Paramètres");
    SpeedButtonForceRelatif = button("SpeedButtonForceRelatif", "Ecrit les Dossiers en Relatifs");
    SpeedButtonForceRelatif->hide();
    SpeedButtonCancel = button("SpeedButtonCancel", "Fermer");
    SpeedButtonCancel->setToolTip(
        QStringLiteral("Fermer la Fenêtre sans Sauvegarder les paramètres de Sauvegarde"));
    auto* row1 = new QHBoxLayout;
    for (QPushButton* b : {SpeedButtonGetFicName, SpeedButtonShowCurrentValues,
                           SpeedButtonSaveCurrentValues, SpeedButtonOpjpeg})
        row1->addWidget(b);
    top->addLayout(row1);
    auto* row2 = new QHBoxLayout;
    row2->addWidget(SpeedButtonPrevisu);
    row2->addStretch(1);
    row2->addWidget(SpeedButtonSave);
    row2->addWidget(SpeedButtonCancel);
    top->addLayout(row2);
}

// Handlers for signals that fire on programmatic changes too (currentIndexChanged) return while
// updating_ is set, which WriteControls sets while it fills the widgets. clicked, textEdited and
// idClicked fire only on user action, so the handlers tied only to them need no such check.
void TFormSave::ConnectControls() {
    auto refresh = [this] {
        if (!updating_) SpeedButtonGetFicNameClick();
    };
    // CheckBoxClick: the ticks stored, the edits they enable, the name list.
    auto tickClick = [this] {
        if (updating_) return;
        StoreDialogValues();
        EditRepBase->setEnabled(CheckBoxBase->isChecked());
        EditFileName->setEnabled(CheckBoxFileName->isChecked());
        SpeedButtonGetFicNameClick();
    };
    for (const trowcontrols& r : KindRows) {
        tkindrow& row = Rows[std::size_t(r.kind)];
        connect(row.tick, &QCheckBox::clicked, this, tickClick);
        connect(row.folder, &QLineEdit::textEdited, this, refresh);
        connect(row.suffix, &QLineEdit::textEdited, this, refresh);
        // A pointer to the tsettings folder member for this kind. BrowseFolder writes the chosen
        // folder into it when it is not null.
        QString tsettings::*setting = KindFolderSetting(r.kind);
        QLineEdit* edit = row.folder;
        connect(row.button, &QToolButton::clicked, this,
                [this, edit, setting] { BrowseFolder(edit, setting); });
    }
    connect(CheckBoxBase, &QCheckBox::clicked, this, tickClick);
    connect(CheckBoxFileName, &QCheckBox::clicked, this, tickClick);
    connect(EditRepBase, &QLineEdit::textEdited, this, refresh);
    connect(EditFileName, &QLineEdit::textEdited, this, refresh);
    connect(SpeedButtonRepBase, &QToolButton::clicked, this,
            [this] { BrowseFolder(EditRepBase, &tsettings::DirBase); });
    // The controls are read first so DefaultFileNameField rewrites the current naming values, not
    // stale ones; the new name is then written back and listed.
    connect(SpeedButtonFileName, &QPushButton::clicked, this, [this] {
        ReadControls();
        DefaultFileNameField(values_.naming);
        WriteControls();
        SpeedButtonGetFicNameClick();
    });
    // Written straight to the settings. The refreshed name list picks up the new extension because
    // ReadControls reads this box into naming.Jpeg.
    connect(CheckBoxJPEG, &QCheckBox::clicked, this, [this](bool on) {
        Settings.SaveJpeg = on;
        SpeedButtonGetFicNameClick();
    });
    // The display's anaglyph follows the method chosen for the outputs.
    connect(ComboBoxAnaglyph, &QComboBox::currentIndexChanged, this, [this](int index) {
        // An index of -1 means the combo has no current item; it is ignored. WriteControls sets
        // this combo from Settings, hence the updating_ check.
        if (updating_ || index < 0) return;
        Settings.AnaglyphMethod = index;
        if (TFormMain* main = AppWindows.FormMain) main->Compose();
    });
    // Only the setting changes; file names do not depend on it, so no refresh follows.
    connect(CheckBoxExif, &QCheckBox::clicked, this, [](bool on) { Settings.KeepExif = on; });
    connect(ComboBoxSource, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (updating_) return;
        // Index 0 is "Source = Cadre Auto", so AutoCrop is true only for it; the sizes are then
        // recomputed for the chosen frame.
        Settings.AutoCrop = index == 0;
        ComboBoxSizeChange();
    });
    for (QComboBox* c : {ComboBoxSize, ComboBoxAdaptImage})
        connect(c, &QComboBox::currentIndexChanged, this, [this] {
            if (!updating_) ComboBoxSizeChange();
        });
    connect(CoupleButtons, &QButtonGroup::idClicked, this, [this] { ComboBoxSizeChange(); });
    for (QRadioButton* b : {RadioButtonImageSize, RadioButtonCoupleSize})
        connect(b, &QRadioButton::clicked, this, [this] { ComboBoxSizeChange(); });
    // Each edit tells SizeFieldTyped which of the four size fields the user changed, so the
    // recomputation starts from that field.
    connect(EditW, &QLineEdit::textEdited, this, [this] { SizeTyped(FieldW); });
    connect(EditH, &QLineEdit::textEdited, this, [this] { SizeTyped(FieldH); });
    connect(EditWt, &QLineEdit::textEdited, this, [this] { SizeTyped(FieldWt); });
    connect(EditHt, &QLineEdit::textEdited, this, [this] { SizeTyped(FieldHt); });
    connect(EditSepar, &QLineEdit::textEdited, this, [this] {
        int s = 0;
        // A half-typed separation waits until it is a number.
        if (ReadSizeField(EditSepar->text(), s)) ComboBoxSizeChange();
    });

    // While ExecuteForBatch runs the dialog modally, Save only accepts the choices; the batch's
    // pairs are then written through SaveForBatch.
    connect(SpeedButtonSave, &QPushButton::clicked, this, [this] {
        if (batchChoice_)
            accept();
        else
            SpeedButtonSaveClick();
    });
    connect(SpeedButtonPrevisu, &QPushButton::clicked, this, [this] { SpeedButtonPrevisuClick(); });
    connect(SpeedButtonOpjpeg, &QPushButton::clicked, this, [] {
        if (QWidget* options = AppWindows.FormOpJpeg) {
            options->show();
            options->raise();
            options->activateWindow();
        }
    });
    connect(SpeedButtonGetFicName, &QPushButton::clicked, this,
            [this] { SpeedButtonGetFicNameClick(); });
    connect(SpeedButtonShowCurrentValues, &QPushButton::clicked, this,
            [this] { SpeedButtonShowCurrentValuesClick(); });
    connect(SpeedButtonShowDefaultValues, &QPushButton::clicked, this,
            [this] { SpeedButtonShowDefaultValuesClick(); });
    connect(SpeedButtonSaveCurrentValues, &QPushButton::clicked, this,
            [this] { StoreDialogValues(); });
    // The same read, change and write sequence as the "Défaut" button, applied to the folders in
    // the naming fields.
    connect(SpeedButtonForceRelatif, &QPushButton::clicked, this, [this] {
        ReadControls();
        MakeFoldersRelative(values_.naming);
        WriteControls();
        SpeedButtonGetFicNameClick();
    });
    // result_ false makes closeEvent end the dialog with Rejected.
    connect(SpeedButtonCancel, &QPushButton::clicked, this, [this] {
        result_ = false;
        close();
    });
}

// ---------------------------------------------------------------- values

void TFormSave::ReadControls() {
    // Copies every control into values_ without emitting signals. The left and right file names
    // come from the main window's current pair, so the names built afterwards follow the pictures
    // shown.
    tnamingfields& n = values_.naming;
    for (const trowcontrols& r : KindRows) {
        const tkindrow& row = Rows[std::size_t(r.kind)];
        n.Ticked[r.kind] = row.tick->isChecked();
        n.Folder[r.kind] = row.folder->text();
        n.Suffix[r.kind] = row.suffix->text();
    }
    values_.ForceBase = CheckBoxBase->isChecked();
    n.RepBase = EditRepBase->text();
    n.Rename = CheckBoxFileName->isChecked();
    n.FileName = EditFileName->text();
    n.Jpeg = CheckBoxJPEG->isChecked();
    if (TFormMain* main = AppWindows.FormMain) {
        n.LeftFile = main->ImgLeft().filename;
        n.RightFile = main->ImgRight().filename;
    }
    values_.EditW = EditW->text();
    values_.EditH = EditH->text();
    values_.EditWt = EditWt->text();
    values_.EditHt = EditHt->text();
    values_.EditSepar = EditSepar->text();
    values_.SizePreset = ComboBoxSize->currentIndex();
    values_.Adapt = ComboBoxAdaptImage->currentIndex();
    values_.Source = ComboBoxSource->currentIndex();
    values_.Centre = CheckBoxCentre->isChecked();
    values_.KeepRatio = CheckBoxRatio->isChecked();
    values_.CoupleSize = RadioButtonCoupleSize->isChecked();
    // checkedId is -1 when no couple button is checked; CoupleXP is then used.
    values_.Couple = CoupleButtons->checkedId() < 0 ? CoupleXP : CoupleButtons->checkedId();
}

void TFormSave::WriteControls() {
    // updating_ stays set for the whole fill. The method has no early return, so the flag is
    // always cleared at the end.
    updating_ = true;
    const tnamingfields& n = values_.naming;
    for (const trowcontrols& r : KindRows) {
        tkindrow& row = Rows[std::size_t(r.kind)];
        row.tick->setChecked(n.Ticked[r.kind]);
        row.folder->setText(n.Folder[r.kind]);
        row.suffix->setText(n.Suffix[r.kind]);
    }
    CheckBoxBase->setChecked(values_.ForceBase);
    EditRepBase->setText(n.RepBase);
    EditRepBase->setEnabled(values_.ForceBase);
    CheckBoxFileName->setChecked(n.Rename);
    EditFileName->setText(n.FileName);
    EditFileName->setEnabled(n.Rename);
    CheckBoxJPEG->setChecked(n.Jpeg);
    // An out-of-range stored method is shown as the nearest of the four items.
    ComboBoxAnaglyph->setCurrentIndex(std::clamp(Settings.AnaglyphMethod, 0, 3));
    CheckBoxExif->setChecked(Settings.KeepExif);
    // A field being typed in keeps its own text and cursor.
    auto put = [](QLineEdit* e, const QString& text) {
        // Equal text is left alone so the cursor does not jump. A focused field the user has
        // modified keeps its text, so a recomputation does not overwrite digits still being typed.
        if (e->text() != text && !(e->hasFocus() && e->isModified())) e->setText(text);
    };
    put(EditW, values_.EditW);
    put(EditH, values_.EditH);
    put(EditWt, values_.EditWt);
    put(EditHt, values_.EditHt);
    put(EditSepar, values_.EditSepar);
    ComboBoxSize->setCurrentIndex(values_.SizePreset);
    ComboBoxAdaptImage->setCurrentIndex(values_.Adapt);
    ComboBoxSource->setCurrentIndex(values_.Source);
    CheckBoxCentre->setChecked(values_.Centre);
    CheckBoxRatio->setChecked(values_.KeepRatio);
    // Only the size pair of the chosen mode is editable: W and H for "Vue", Wt and Ht for
    // "Couple".
    RadioButtonCoupleSize->setEnabled(values_.CoupleEnabled);
    RadioButtonImageSize->setChecked(!values_.CoupleSize);
    RadioButtonCoupleSize->setChecked(values_.CoupleSize);
    EditW->setEnabled(!values_.CoupleSize);
    EditH->setEnabled(!values_.CoupleSize);
    EditWt->setEnabled(values_.CoupleSize);
    EditHt->setEnabled(values_.CoupleSize);
    // button() returns null for an id outside 0..2, and then no couple button is checked.
    if (QAbstractButton* b = CoupleButtons->button(values_.Couple)) b->setChecked(true);
    updating_ = false;
}

// Reads the controls first, so callers get what is on screen. The returned reference is to the
// member, which later reads overwrite.
const tsavevalues& TFormSave::Values() {
    ReadControls();
    return values_;
}

// Without a main window, the pair pointer and current image keep their defaults; only the window
// ratios are always filled.
tsizesource TFormSave::SizeSource() const {
    tsizesource src;
    if (TFormMain* main = AppWindows.FormMain) {
        src.pair = &main->Pair;
        src.current = main->GetCurrent().img;
    }
    src.ratioW = WinRatioW;
    src.ratioH = WinRatioH;
    return src;
}

// The read, compute and write cycle shared with SizeTyped and StoreDialogValues: widgets to
// values_, the computation on values_, then values_ back to widgets.
void TFormSave::ComboBoxSizeChange() {
    ReadControls();
    SizeComboChange(values_, SizeSource(), Settings);
    WriteControls();
}

void TFormSave::SizeTyped(tsizefield field) {
    // Ignored while WriteControls fills the fields.
    if (updating_) return;
    ReadControls();
    SizeFieldTyped(values_, field, Settings);
    WriteControls();
}

void TFormSave::StoreDialogValues() {
    ReadControls();
    ::StoreDialogValues(values_, Settings);
    WriteControls();
}

void TFormSave::SpeedButtonShowDefaultValuesClick() {
    // When there is no main window, the defaults are computed against an empty pair. Being static,
    // that pair outlives the call it is passed to by reference.
    static const tviewpair none;
    TFormMain* main = AppWindows.FormMain;
    ShowDefaultValues(values_, Settings, QCoreApplication::applicationDirPath(),
                      main ? main->Pair : none);
    WriteControls();
    SpeedButtonGetFicNameClick();
}

void TFormSave::SpeedButtonShowCurrentValuesClick() {
    ReadControls();
    // The windows exist before the settings are read: the first time, a
    // forced name comes from the settings rather than from the field.
    if (!shownOnce_) values_.naming.FileName = Settings.DirFileName;
    shownOnce_ = true;
    const tsizesource src = SizeSource();
    ShowCurrentValues(values_, Settings, src);
    // The caption is renamed only when a main window supplies a pair.
    if (src.pair) setWindowTitle(SaveDialogCaption(*src.pair));
    // Clearing the modified flags lets the put lambda in WriteControls replace these fields even
    // if one has focus, so the current values always show here.
    for (QLineEdit* e : {EditW, EditH, EditWt, EditHt, EditSepar}) e->setModified(false);
    WriteControls();
    SpeedButtonGetFicNameClick();
}

// During a save pass, the show is ignored so the values being written are not reloaded. Otherwise
// the result is reset to true and the current values are loaded.
void TFormSave::FormShow() {
    if (saving_) return;
    result_ = true;
    SpeedButtonShowCurrentValuesClick();
}

// Builds the name for one kind with empty folder and base arguments, then writes the controls back
// after the read.
QString TFormSave::DefaultFileName(int kind) {
    ReadControls();
    const QString name = BuildFileName(QString(), QString(), kind, values_.naming);
    WriteControls();
    return name;
}

// Forwards to the free function with the same name, using the main window's pair and ratios.
QSize TFormSave::ExportFrameSize(bool useAuto) {
    return ::ExportFrameSize(SizeSource(), useAuto);
}

// ---------------------------------------------------------------- names and disk

void TFormSave::SpeedButtonGetFicNameClick() {
    // The list shows the output names built from the current naming fields. The status bar then
    // measures the base folder.
    ReadControls();
    ListBoxName->clear();
    ListBoxName->addItems(OutputNameList(values_.naming));
    WriteControls();
    ShowStatus(EditRepBase->text().trimmed());
}

void TFormSave::ShowStatus(const QString& path) {
    // An empty base folder falls back to the process's current directory.
    const QString where = path.isEmpty() ? QDir::currentPath() : path;
    StatusDrive->setText(DriveOf(where));
    StatusSpace->setText(DiskSpaceText(where));
}

// A cancelled picker returns an empty string and nothing changes. The folder is stored with native
// separators; for example, C:/Photos becomes C:\Photos on Windows. setText does not emit
// textEdited, so the name list is refreshed explicitly.
void TFormSave::BrowseFolder(QLineEdit* edit, QString tsettings::*setting) {
    const QString chosen =
        QFileDialog::getExistingDirectory(this, FreeText("ChooseFolder"), edit->text());
    if (chosen.isEmpty()) return;
    const QString folder = QDir::toNativeSeparators(chosen);
    if (setting) Settings.*setting = folder;
    edit->setText(folder);
    SpeedButtonGetFicNameClick();
}

// Returning true consumes the press, so the label does nothing else with it.
bool TFormSave::eventFilter(QObject* watched, QEvent* event) {
    if (watched == StatusDrive && event->type() == QEvent::MouseButtonPress) {
        // The drive panel picks another disk to measure.
        const QString chosen =
            QFileDialog::getExistingDirectory(this, FreeText("ChooseDisk"), QDir::currentPath());
        if (!chosen.isEmpty()) ShowStatus(chosen);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------- the pass

void TFormSave::SpeedButtonSaveClick() {
    // Order: the dialog values are stored to the settings, the sizes are recomputed, and the
    // controls are read again before the options are built. Without a main window, the pass stops
    // after the settings are stored and the log is cleared.
    TFormMain* main = AppWindows.FormMain;
    StoreDialogValues();
    ComboBoxSizeChange();
    ReadControls();
    ListBoxName->clear();
    lastReport_ = tsavereport{};
    if (!main) return;
    tsaveoptions options = SaveOptionsFromValues(values_, Settings, ProgramRenderContext());
    // The kinds are drawn and written on every core, as the command line does;
    // the questions come first, and the log still fills output by output.
    options.threads = std::max(1, QThread::idealThreadCount());
    AnchorRelativePaths(values_.naming);
    // The batch objects are used only inside SaveForBatch and only after ExecuteForBatch created
    // batch_; otherwise the dialog's own question objects are used.
    const bool batch = batchPass_ && batch_;
    tfolderquestions& folders = batch ? batch_->Folders() : OwnFolders();
    tsavequestions& questions = batch ? batch_->Questions() : OwnQuestions();
    tparamhost& params = batch ? batch_->Params() : OwnParams();

    // The log fills as the outputs are written; the window repaints between
    // them, and all along while the workers draw, user input held back.
    int shown = 0;
    auto progress = [this, &shown](const tsavereport& r) {
        for (; shown < r.log.size(); ++shown) ListBoxName->addItem(r.log[shown]);
        ListBoxName->scrollToBottom();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    // The waiter lives on this frame until the pass returns; the pass uses it while the workers
    // run.
    teventwaiter waiter(QEventLoop::ExcludeUserInputEvents);
    options.waiter = &waiter;
    // The pass reads shared copies of the views, as the automatic alignment
    // does: what the events running meanwhile do to the display's views never
    // reaches the workers. The clipboard capture waits for the end (gBusy).
    const tviewpair pair = main->Pair;
    // was is initialised before the constructor body sets gBusy. The destructor clears the flag
    // only if it was clear before, so a pass run while gBusy is already set leaves it set. Being a
    // scoped object, it restores the flag on any exit from the block.
    struct tbusyflag {
        const bool was = gBusy;
        tbusyflag() { gBusy = true; }
        ~tbusyflag() {
            if (!was) gBusy = false;
        }
    };
    // saving_ makes FormShow, the size-refresh callback and the activation handler leave the
    // values alone. The disabled button cannot start a second pass.
    saving_ = true;
    SpeedButtonSave->setEnabled(false);
    tsavereport report;
    {
        const tbusyflag busy;
        report = SaveSelectedKinds(pair, values_.naming, options, Settings, folders, questions,
                                   params, progress);
    }
    saving_ = false;
    SpeedButtonSave->setEnabled(true);
    lastReport_ = report;
    // Lists the lines the progress callback had not shown yet.
    for (; shown < report.log.size(); ++shown) ListBoxName->addItem(report.log[shown]);
    ListBoxName->scrollToBottom();
    // The pass may have shown the base name it used.
    updating_ = true;
    EditFileName->setText(values_.naming.FileName);
    EditRepBase->setText(values_.naming.RepBase);
    updating_ = false;
    ShowStatus(EditRepBase->text().trimmed());
}

// An external question object is used when one is set; otherwise one owned by the dialog is
// created on first use and kept for later passes.
tfolderquestions& TFormSave::OwnFolders() {
    if (FolderQuestions) return *FolderQuestions;
    if (!ownFolders_) ownFolders_ = std::make_unique<tformfolderquestions>(this);
    return *ownFolders_;
}

tsavequestions& TFormSave::OwnQuestions() {
    if (SaveQuestions) return *SaveQuestions;
    if (!ownQuestions_) ownQuestions_ = std::make_unique<tformsavequestions>(this);
    return *ownQuestions_;
}

// The external parameter host when set, otherwise the application's.
tparamhost& TFormSave::OwnParams() {
    return ParamHost ? *ParamHost : static_cast<tparamhost&>(AppParamHost());
}

// The Save button gets the batch caption and only accepts while the dialog runs modally; its
// caption is restored afterwards. On acceptance, a new batch_ replaces any earlier one.
bool TFormSave::ExecuteForBatch() {
    // Shown modeless before, it comes back modal.
    if (isVisible()) hide();
    const QString saveCaption = SpeedButtonSave->text();
    batchChoice_ = true;
    SpeedButtonSave->setText(FreeText("BatchStart"));
    const bool ok = exec() == QDialog::Accepted;
    batchChoice_ = false;
    SpeedButtonSave->setText(saveCaption);
    if (ok) batch_ = std::make_unique<tbatchanswers>(OwnFolders(), OwnQuestions(), OwnParams());
    return ok;
}

void TFormSave::SaveForBatch() {
    // Unless "Déplacer vers:" names a folder, each pair of the batch is saved
    // beside its own pictures, as the dialog would show it for that pair.
    TFormMain* main = AppWindows.FormMain;
    // Applied only when the tick is off and a left file name exists. updating_ guards the setText,
    // and SpeedButtonSaveClick then reads this folder through ReadControls.
    if (main && !CheckBoxBase->isChecked() && !main->ImgLeft().filename.isEmpty()) {
        updating_ = true;
        EditRepBase->setText(FileFolder(main->ImgLeft().filename));
        updating_ = false;
    }
    // batchPass_ is set only around this call, so only this path makes SpeedButtonSaveClick use
    // batch_.
    batchPass_ = true;
    SpeedButtonSaveClick();
    batchPass_ = false;
}

// ---------------------------------------------------------------- preview

void TFormSave::MsgPreview(int mode) {
    // Without a preview window or a main window, the request is dropped. An empty view gives the
    // "empty" caption.
    auto* view = AppWindows.Preview();
    TFormMain* main = AppWindows.FormMain;
    if (!view || !main) return;
    const tviewpair& pair = main->Pair;
    if (pair.ImgLeft.bitmap.isNull() || pair.ImgRight.bitmap.isNull()) {
        view->ShowWithCaption(FreeText("PreviewEmpty"));
        return;
    }
    view->SetRequestTarget(this);
    view->ShowWithCaption(FreeText("PreviewPreparing"));
    // A mode of -1 means the preview window's current mode. A mode with no kind leaves the
    // "preparing" caption shown.
    if (mode == -1) mode = view->PreviewMode();
    const int kind = KindOfPreviewMode(mode);
    if (kind < 0) return;
    // The sizes are recomputed before the options are built, so the preview uses the same S, H and
    // W a save would use.
    ComboBoxSizeChange();
    ReadControls();
    const trendercontext context = ProgramRenderContext();
    const tsaveoptions o = SaveOptionsFromValues(values_, Settings, context);
    const QString name = BuildFileName(QString(), QString(), kind, values_.naming);
    QImage picture;
    if (RenderKindPreview(pair, name, kind, values_.Source, o.S, o.H, o.W, context, picture))
        view->ShowPicture(picture, mode);
    else
        view->ShowWithCaption(FreeText("PreviewEmpty"));
}

// ---------------------------------------------------------------- show and close

void TFormSave::showEvent(QShowEvent* event) {
    // The base handler runs first, then the values are loaded through FormShow.
    QDialog::showEvent(event);
    FormShow();
}

void TFormSave::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Coming back to the dialog keeps what is typed in it; only the result
    // flag is set again.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !saving_) result_ = true;
    // After a language change, the status panels are rebuilt in the new language for the current
    // base folder.
    if (event->type() == QEvent::LanguageChange && StatusSpace && EditRepBase)
        ShowStatus(EditRepBase->text().trimmed());
}

// Every other visible top-level window whose object name contains "VISU", in any case, is closed.
// done() ends exec with Accepted only when the result flag is still true and no batch choice is
// pending. Closing the window during the batch choice therefore always rejects it.
void TFormSave::closeEvent(QCloseEvent* event) {
    // The preview windows close with the dialog.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible() &&
            w->objectName().contains(QStringLiteral("VISU"), Qt::CaseInsensitive))
            w->close();
    event->accept();
    // Shown for the batch, only its own button starts it.
    done(result_ && !batchChoice_ ? QDialog::Accepted : QDialog::Rejected);
}
