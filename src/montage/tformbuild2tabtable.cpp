// The Montage window's tabs as a table: each alignment step's page with its
// numbered instructions and its controls in the order they are shown.
#include "montage/tformbuild2.h"

#include "core/freetexts.h"
#include "core/settings.h"
#include "display/tformmain.h"
#include "montage/alignment.h"
#include "montage/flowbar_ui.h"
#include "montage/magnification.h"
#include "montage/manualmoves.h"
#include "montage/montagecontrols_ui.h"
#include "montage/orientation.h"
#include "montage/perspectivefields_ui.h"
#include "montage/programwindows_ui.h"
#include "montage/tformgeometry.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdlib>

namespace {

using F = TFormBuild2;
using tfield = QToolButton* TFormBuild2::*;
using trun = void (*)(TFormBuild2&);
using tbuild = void (*)(TFormBuild2&, QWidget*, QVBoxLayout*, tflowlayout*);

// Fills only the kind and the shown text; the name and hint are empty, the pair number and flags
// zero, and the remaining five slots null.
tcontrol Text(const char* text) {
    return {tcontrolkind::Text, "", text, "", 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr};
}

// A row marker carries nothing but its kind, so every text is empty and every other slot zero or
// null.
tcontrol Row() {
    return {tcontrolkind::Row, "", "", "", 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr};
}

// The fifth slot holds the pair number and the seventh the member pointer that will receive the
// built button. The optional click is the ninth slot and stays null unless a handler is passed, as
// W1 does.
tcontrol Pair(tfield field, const char* text, const char* hint, int pair, trun click = nullptr) {
    return {tcontrolkind::Pair, "", text, hint, pair, 0, field, nullptr, click, nullptr, nullptr};
}

// hint: null for the Lock buttons' own.
tcontrol Lock(tfield field, const char* hint = nullptr) {
    // The text is always "Lock". Only the member pointer and the optional hint vary.
    return {tcontrolkind::Lock, "", "Lock", hint, 0, 0, field, nullptr, nullptr, nullptr, nullptr};
}

// Unlike Pair, this takes an object name and a flags value, and its member pointer is optional, so
// a button may be built without being stored in any TFormBuild2 field.
tcontrol Button(const char* name, const char* text, const char* hint, trun click,
                tfield field = nullptr, int flags = 0) {
    return {
        tcontrolkind::Button, name, text, hint, 0, flags, field, nullptr, click, nullptr, nullptr};
}

// Keeps only a name, a text and a hint, with no click, field or menu, so nothing in this entry
// connects the control to any handler.
tcontrol Later(const char* name, const char* text, const char* hint) {
    return {
        tcontrolkind::Later, name, text, hint, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr};
}

// The menu name goes in the eighth slot, the same slot ItemButton uses for its item name; the kind
// is what tells the two apart. The repeat function fills the tenth slot.
tcontrol Dropdown(const char* name, const char* menu, const char* text, const char* hint,
                  int (*repeat)(TFormBuild2&), tfield field = nullptr) {
    return {tcontrolkind::Submenu, name, text, hint, 0, 0, field, menu, nullptr, repeat, nullptr};
}

// Names a single menu item, not a whole menu, in the eighth slot, with no click, field or repeat
// function.
tcontrol ItemButton(const char* name, const char* item, const char* text, const char* hint) {
    return {tcontrolkind::Action, name, text, hint, 0, 0, nullptr, item, nullptr, nullptr, nullptr};
}

// Only the eleventh slot is set. The lambda receives the form, the page, the page's column and the
// current flow row, and chooses where its widgets go.
tcontrol Built(tbuild build) {
    return {tcontrolkind::Built, "", "", "", 0, 0, nullptr, nullptr, nullptr, nullptr, build};
}

} // namespace

// All click, repeat and build entries are captureless lambdas, because only these convert to the
// plain function pointers trun, tbuild and the repeat type. Any lambda that captured state would
// not compile here.
const std::vector<ttab>& TFormBuild2::TabTable() {
    // A function-local static is built once, on the first call, with initialisation the language
    // makes thread-safe; every later call returns the same table.
    static const std::vector<ttab> tabs = {
        {"TabSheetLoad",
         "Charger",
         nullptr,
         {
             Text("Chargez les images"),
             Row(),
             Button(
                 "SpeedButtonOpenLeft", "Ouvrir la Vue Gauche", "Ouvrir la Vue Gauche",
                 [](F& f) { f.OpenFromLoadTab(true); }, nullptr, CtlNeedsDisplay),
             Row(),
             Button(
                 "SpeedButtonOpenRight", "Ouvrir la Vue Droite", "Ouvrir la Vue Droite",
                 [](F& f) { f.OpenFromLoadTab(false); }, nullptr, CtlNeedsDisplay),
             Row(),
             // They show the views' quarter turns: only their hints are texts.
             Button("SpeedButtonTurnLeft", "0", "Rotation de la Vue Gauche", nullptr,
                    &F::SpeedButton1, CtlHintOnly),
             Button("SpeedButtonTurnRight", "0", "Rotation de la Vue Droite", nullptr,
                    &F::SpeedButton2, CtlHintOnly),
             Later("SpeedButton3", "Tri...", "Trier les paires d'un répertoire"),
             Built([](F& f, QWidget* page, QVBoxLayout* column, tflowlayout*) {
                 // The bar is parented to the page, so Qt deletes it with the page, and the
                 // pointer is kept in ToolBarFile for later use.
                 f.ToolBarFile = new tflowbar(page);
                 f.ToolBarFile->setObjectName(QStringLiteral("ToolBarFile"));
                 // The index lambda reads Settings.DefStereoIndex each time it is called rather
                 // than once at build time, so later changes to that setting are seen.
                 f.ToolButtonFile = f.SubmenuButton("MenuFile_Open", QStringLiteral("Ouvrir"),
                                                    QStringLiteral("Ouvrir...  [Ctrl+F]"),
                                                    [] { return Settings.DefStereoIndex; });
                 f.ToolButtonFile->setObjectName(QStringLiteral("ToolButtonFile"));
                 f.ToolBarFile->addWidget(f.ToolButtonFile);
                 // The swap button is built on the existing MenuFile_Swap action, with "<>" as its
                 // text, and it is not stored in a field.
                 QToolButton* swap = ActionButton(
                     f.ToolBarFile, f.Action(QStringLiteral("MenuFile_Swap")), QStringLiteral("<>"),
                     QStringLiteral("Echanger Vue Droite <=> Vue Gauche"));
                 swap->setObjectName(QStringLiteral("ToolButtonSwap"));
                 f.ToolBarFile->addWidget(swap);
                 // Built the same way as the File button, with its index taken from
                 // Settings.DefRotationsIndex.
                 f.ToolButtonRotations =
                     f.SubmenuButton("MenuFile_Rotations", QStringLiteral("Rot"),
                                     QStringLiteral("Rotations rapides... [Ctrl+R]"),
                                     [] { return Settings.DefRotationsIndex; });
                 f.ToolButtonRotations->setObjectName(QStringLiteral("ToolButtonRotations"));
                 f.ToolBarFile->addWidget(f.ToolButtonRotations);
                 // Uses fromUtf8 because its tooltip holds accented characters.
                 f.ToolButtonExtract =
                     f.SubmenuButton("MenuFile_Extract", QStringLiteral("Sép"),
                                     QString::fromUtf8("Séparer Vues G et D d'un Couple Stéréo..."),
                                     [] { return Settings.DefExtractIndex; });
                 f.ToolButtonExtract->setObjectName(QStringLiteral("ToolButtonExtract"));
                 f.ToolBarFile->addWidget(f.ToolButtonExtract);
                 // Goes into the page's column, not the flow row, so the whole bar sits on its own
                 // line below the preceding buttons.
                 column->addWidget(f.ToolBarFile);
             }),
             Text("Passez au calage"),
             Row(),
             Button(
                 "SpeedButtonStepByStep", "Enchainement manuel",
                 "Enchainement manuel de la saisie des points de calage",
                 [](F& f) { f.RunPreset(false); }, &F::SpeedButtonStepByStep),
             Row(),
             Button(
                 "SpeedButtonAutomat", "Enchainement automatique", "Enchainement automatique",
                 [](F& f) { f.RunPreset(true); }, &F::SpeedButtonAutomat),
         }},

        {"TabSheetPoint",
         "Points",
         "Dédinir les paires de points homologues",
         {
             Text("1 - Définissez 2 ou 3 paires de points homologues."),
             Row(),
             Pair(&F::SBCPoint, "C", "Centre de rotation", 1),
             Pair(&F::SBA1, "A1", "Paire de rotation", 2),
             Pair(&F::SBA2, "A2", "Paire d'affinage", 3),
             Pair(&F::SBA3, "A3", "Quatrième coin d'un rectangle (Perspective par 4 points)", 4),
             Lock(&F::SBLockPoint),
             Text("2 - Nivelez et Calez vos Images en Rotation:"),
             Row(),
             Button("SBVertCalPoint", "Niveller ", "Niveller ",
                    [](F& f) { LevelOnCentre(f.host_); }),
             Button("SBCalStereo2Point", "Caler en Rotation", "Caler en Rotation",
                    [](F& f) { ::AlignRotation(f.host_); }),
             Row(),
             Button("SBAutoAlign", "Calage automatique", "Calage automatique",
                    [](F& f) { f.AutoAlignClick(); }),
             Row(),
             Button("ToolButtonStereoTrigoManuel", "↺", "Rotation Manuelle Homologue à gauche",
                    [](F& f) { Rotate(f.host_, RotateHomologous, 2); }),
             Button("ToolButtonStereoHoraireManuel", "↻", "Rotation Manuelle Homologue à droite",
                    [](F& f) { Rotate(f.host_, RotateHomologous, 0); }),
             Built([](F& f, QWidget* page, QVBoxLayout* column, tflowlayout*) {
                 // The fields widget is given host_, so it reads from the same host the alignment
                 // commands act on.
                 f.PerspectiveFields = new tperspectivefields(page, f.host_);
                 column->addWidget(f.PerspectiveFields);
                 // With the form as context object, the connection is dropped when the form is
                 // destroyed. That keeps the by-reference capture of f from outliving it.
                 connect(f.PerspectiveFields->FourPoints, &QToolButton::clicked, &f,
                         [&f] { f.FourPointsClick(); });
             }),
             Text("3 - Cliquez sur l'onglet \"Fenêtre\" pour Positionner la Fenêtre Stéréo"),
             Text("Utilisez le Bouton Droit de la souris pour poser un point;  "
                  "Position précise avec Maj+Flèches de Déplacement."),
         }},

        {"TabSheetOrient",
         "Lignes",
         "Calage par lignes orientées",
         {
             Text("1 - Tracez une Ligne d'Orientation dans chaque image: "
                  "Position Précise avec Maj+Flèches de Déplacement"),
             Row(),
             Pair(&F::SBCOrient, "C", "Paire de Points pour le nivellement et centre de rotation",
                  1),
             Pair(&F::SBOrient1, "O1", "Paire de Points pour le calage en rotation", 5),
             Pair(&F::SBOrient2, "O2", "Paire de Points pour le calage en rotation", 6),
             Lock(&F::SBLockOrient, "Fixer les points"),
             Text("2 - Nivelez et Orientez vos Images"),
             Row(),
             Button("SBVertCalOrient", "Niveller ", "Niveller ",
                    [](F& f) { LevelOnCentre(f.host_); }),
             Row(),
             Button("SBOrR", "D/G", "Orienter Image Droite par rapport à Image Gauche",
                    [](F& f) { CalOrient(f.host_, OrientRightOnLeft); }),
             Button("SbOrL", "G/D", "Orienter Image Gauche par rapport à Image Droite",
                    [](F& f) { CalOrient(f.host_, OrientLeftOnRight); }),
             Button("SBCalOrSym", "G+D", "Orienter Image Gauche et Image Droite",
                    [](F& f) { CalOrient(f.host_, OrientHalfway); }),
             Button("SBCalOrVert", "|", "Orienter sur Verticale",
                    [](F& f) { CalOrient(f.host_, OrientVertical); }),
             Button("SBCalOrHorz", "—", "Orienter sur Horizontale",
                    [](F& f) { CalOrient(f.host_, OrientHorizontal); }),
             Button("SBCalOrHorzManuel", "↻", "Rotation Manuelle",
                    [](F& f) { Rotate(f.host_, RotateBoth, 0); }),
             Button("SBCalOrTrigoManuel", "↺", "Rotation Manuelle",
                    [](F& f) { Rotate(f.host_, RotateBoth, 2); }),
             Text("3 - Cliquez sur l'onglet \"Fenêtre\" pour Positionner la Fenêtre Stéréo"),
         }},

        {"TabSheetHand",
         "Manuel",
         "Calage manuel",
         {
             Text("1 - Fixez le Centre de Rotation (et autres points)"),
             Row(),
             Pair(&F::SBCManual, "C", "Centre de rotation", 1),
             Lock(&F::SBLockManual),
             Pair(&F::SpeedButton11, "A1", "Paire de rotation", 2),
             Pair(&F::SpeedButton10, "A2", "Paire d'affinage", 3),
             Text("2 - Déplacez et Orientez vos Images"),
             Row(),
             Button("SBManuUp", "^", "Haut", [](F& f) { ManualMove(f.host_, MoveUp); }),
             Button("SBManuDown", "v", "Bas", [](F& f) { ManualMove(f.host_, MoveDown); }),
             Button("SBManuLeft", "<", "Gauche", [](F& f) { ManualMove(f.host_, MoveLeft); }),
             Button("SBManuRight", ">", "Droite", [](F& f) { ManualMove(f.host_, MoveRight); }),
             Button("SBManuHoraire", "↻", "Rotation Manuelle",
                    [](F& f) { ManualRotate(f.host_, f.RotationItem(), true); }),
             Button("SBManuTrigo", "↺", "Rotation Manuelle",
                    [](F& f) { ManualRotate(f.host_, f.RotationItem(), false); }),
             Built([](F&, QWidget* page, QVBoxLayout* column, tflowlayout*) {
                 // Radio buttons that share this parent are auto-exclusive in Qt, so at most one
                 // of the three is checked at a time.
                 auto* box = new QGroupBox(QStringLiteral("Rotation:"), page);
                 box->setObjectName(QStringLiteral("RadioGroupRotation"));
                 auto* bl = new tflowlayout(box, 6);
                 bl->setContentsMargins(4, 4, 4, 4);
                 int item = 0;
                 // The loop gives the items the names RadioGroupRotationItem0 to 2 in the order
                 // Simple, Double, Homologue. RotationItem() finds them by these names and returns
                 // the index of the checked one, so names and order must change together.
                 for (const char* t : {"Simple", "Double", "Homologue"}) {
                     auto* rb = new QRadioButton(QString::fromLatin1(t), box);
                     rb->setObjectName(QStringLiteral("RadioGroupRotationItem%1").arg(item++));
                     // Only "Simple" starts with 'S', so item 0 starts checked and RotationItem()
                     // returns 0 until the user picks another.
                     rb->setChecked(t[0] == 'S');
                     bl->addWidget(rb);
                 }
                 column->addWidget(box);
             }),
         }},

        {"TabSheetGeometry",
         "Zoom",
         "Correction de grandissement",
         {
             Text("1 - Définissez 2 paires de points Homologues pour corriger "
                  "la différence de grandissement"),
             Built([](F& f, QWidget* page, QVBoxLayout* column, tflowlayout*) {
                 // Two radio buttons under one parent, so checking one unchecks the other.
                 auto* box =
                     new QGroupBox(QString::fromUtf8("Calcul de distance entre les points:"), page);
                 box->setObjectName(QStringLiteral("RadioGroupDistance"));
                 auto* bl = new QVBoxLayout(box);
                 auto* first =
                     new QRadioButton(QString::fromUtf8("Différence de hauteur (dy)"), box);
                 first->setObjectName(QStringLiteral("RadioGroupDistanceItem0"));
                 // The dy item starts checked, which matches DistanceMode() returning false when
                 // the Geometry dialog has no other setting.
                 first->setChecked(true);
                 bl->addWidget(first);
                 auto* second =
                     new QRadioButton(QStringLiteral("Distance réelle: Sqrt(dx2+dy2) "), box);
                 second->setObjectName(QStringLiteral("RadioGroupDistanceItem1"));
                 bl->addWidget(second);
                 // The distance mode belongs to the Geometry dialog.
                 connect(second, &QRadioButton::toggled, &f, [](bool on) {
                     // If the Geometry dialog does not exist when the toggle happens, nothing is
                     // recorded, and DistanceMode() keeps returning false.
                     if (TFormGeometry* g = AppWindows.Geometry()) g->DistanceMode = on;
                 });
                 column->addWidget(box);
             }),
             Row(),
             Pair(&F::ToolButtonD1, "d1",
                  "Première paire de points pour calculer erreur de grandissement", 7),
             Pair(&F::ToolButtonD2, "d2",
                  "Deuxième paire de points pour calculer erreur de grandissement", 8),
             Lock(&F::ToolButtonLockGeometry),
             Text("2 - Appliquez / Annulez la Correction"),
             Row(),
             Button("ToolButtonApplyZoom", "Appliquer", "Appliquer correction de grandissement",
                    [](F& f) { ApplyZoomCorrection(f.host_, f.DistanceMode()); }),
             Button("ToolButtonCancelZoom", "Annuler", "Annuler correction de grandissement",
                    [](F& f) { CancelZoomCorrection(f.host_); }),
         }},

        {"TabSheetWindow",
         "Fenêtre",
         "Réglage de la fenêtre stéréo",
         {
             Text("1 - Placez une Paire de Points Homologues dans le plan de "
                  "fenêtre ou à \"l'infini\""),
             Row(),
             // W1 does more than select its pair.
             Pair(&F::ToolButtonW1, "W1", "Définir la paire de points homologue de fenêtre", 9,
                  [](F& f) {
                      // Without a main window, a width of 200 is used, which matches the bar's
                      // initial range set below.
                      timg* left = AppWindows.FormMain ? &AppWindows.FormMain->ImgLeft() : nullptr;
                      // The absolute value keeps the range symmetric even if Width() is negative.
                      // For example, a width of 1024 gives a range of -1024 to 1024.
                      const int width = left ? std::abs(left->Width()) : 200;
                      f.ScrollBar1->setRange(-width, width);
                      // 9 is the pair number given to this same Pair entry, so the stored index
                      // and the selected pair agree.
                      f.WindowPairIndex = 9;
                      // Unchecking the manual frame button means the frame and W1 are never left
                      // checked together. ScrollBar1 and SBCadre1 are both created further down
                      // this tab, so they exist once the page is built.
                      f.SBCadre1->setChecked(false);
                      f.ToolButtonW1->setChecked(true);
                      // Selection comes last, after the slider range and check states are already
                      // set.
                      f.SelectPair(9);
                  }),
             Lock(&F::ToolButtonLockWindow),
             Dropdown(
                 "ToolButtonFrontWin", "MenuBuild_CalcWindow", "Calc",
                 "Mode de calcul de la fenêtre stéréo", [](F&) { return Settings.DefCalcIndex; },
                 &F::ToolButtonFrontWin),
             Later("ToolButtonRearWin", "Inf", "Définir la distance aux \"infinis\"..."),
             Built([](F& f, QWidget* page, QVBoxLayout* column, tflowlayout*) {
                 // Starts at -200 to 200 and disabled. BindStereoWindow enables it and wires its
                 // actions, and W1's click widens the range to the left view's width.
                 f.ScrollBar1 = new QScrollBar(Qt::Horizontal, page);
                 f.ScrollBar1->setObjectName(QStringLiteral("ScrollBar1"));
                 f.ScrollBar1->setRange(-200, 200);
                 f.ScrollBar1->setEnabled(false);
                 column->addWidget(f.ScrollBar1);
             }),
             Text("2 - Positionnez et découpez la Fenêtre:"),
             Row(),
             Dropdown(
                 "ToolButtonCrop2", "MenuView_Crop", "Crop", "Modes de découpe...   Ctrl+W",
                 [](F& f) { return f.CropToRepeat(); }, &F::ToolButtonCrop2),
             Built([](F&, QWidget* page, QVBoxLayout*, tflowlayout* row) {
                 // Added to the current flow row rather than the column, so it shares a line with
                 // the Crop dropdown. No items are added here, and it starts disabled.
                 auto* ratio = new QComboBox(page);
                 ratio->setObjectName(QStringLiteral("ComboBoxWinSize"));
                 ratio->setToolTip(
                     QStringLiteral("Contrainte pour la taille de la fenêtre stéréo"));
                 ratio->setEnabled(false);
                 row->addWidget(ratio);
             }),
             Built([](F& f, QWidget* page, QVBoxLayout* column, tflowlayout*) {
                 // The label is made empty, then given the free text "AutoWindowStart".
                 f.LabelAutoWin = InstructionLabel(page, "");
                 f.LabelAutoWin->setText(FreeText("AutoWindowStart"));
                 f.LabelAutoWin->setObjectName(QStringLiteral("LabelAutoWin"));
                 column->addWidget(f.LabelAutoWin);
             }),
             Text("4 - Fenêtre stéréo manuelle"),
             Row(),
             Button("SBCadre1", "Cadre", "Dessiner la fenêtre manuelle avec la souris", nullptr,
                    &F::SBCadre1, CtlCheckable | CtlDisabled),
             Row(),
             Built([](F&, QWidget* page, QVBoxLayout*, tflowlayout* row) {
                 // Both edits start with "0000", are capped at 48 pixels wide and are disabled,
                 // and they share the current row.
                 for (const char* n : {"EditWinW", "EditWinH"}) {
                     auto* e = new QLineEdit(QStringLiteral("0000"), page);
                     e->setObjectName(QString::fromLatin1(n));
                     e->setMaximumWidth(48);
                     e->setEnabled(false);
                     row->addWidget(e);
                 }
             }),
             Later("ToolButtonGetAutoCropSize", "Auto",
                   "Donner à la fenêtre manuelle -  La taiile de la fenêtre automatique"),
             Later("ToolButtonGetCropSize", "Page",
                   "Donner à la fenêtre manuelle - La taille de la page affichée"),
             Later("ToolButtonSetCropSize", "=", "Donner à la fenêtre manuelle - La taille saisie"),
         }},

        {"TabSheetSave",
         "Enregistrer",
         "Enregistrer",
         {
             Text("Enregistrement"),
             Dropdown("ToolButtonSave", "MenuFile_Save", "Enregistrer...  [Ctrl+S]",
                      "Enregistrer...  [Ctrl+S]", [](F&) { return Settings.DefSaveIndex; }),
             ItemButton("ToolButtonSaveExpert", "MenuSave_Multi", "Enregistrer Expert [Ctrl T]",
                        "Enregistrer Expert [Ctrl T]"),
             Built([](F& f, QWidget* page, QVBoxLayout* column, tflowlayout*) {
                 // With a default action, the button takes its text, icon, tooltip and enabled
                 // state from MenuFile_Preview, and a click triggers that action.
                 auto* preview = new QToolButton(page);
                 preview->setObjectName(QStringLiteral("ToolButtonPreview"));
                 preview->setDefaultAction(f.Action(QStringLiteral("MenuFile_Preview")));
                 column->addWidget(preview);
             }),
             Button(
                 "ToolButtonTTMT", "Traitement d'Image", "Traitement d'Image",
                 [](F& f) { f.HandOffToImageProgram(); }, &F::ToolButtonTTMT),
         }},
    };
    // Callers get a reference to the one static table, never a copy.
    return tabs;
}
