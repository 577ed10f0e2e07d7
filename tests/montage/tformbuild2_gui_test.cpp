// The Montage window driven offscreen: the main menu against the captions and
// shortcuts of the design, the pair buttons and their locks, the tabs, the
// presets, the remembered submenus and their repeat, the about box.
#include "montage/montagewindowfixture.h"

namespace {

// Checks the Montage window's main menu against a typed table of captions and shortcuts, then
// drives its buttons, tabs, presets, submenus, keys, wheel and colour mask through the fixture,
// and inspects Settings, CurPoint and widget states afterwards. collect flattens the menu bar
// depth first and skips separators, so its order matches the table row by row. Tests that show the
// window hide it again, and tests that install an event filter or connect to actions undo that
// before returning. The about box test builds its dialog directly, without the fixture.
struct tmenurow {
    const char* caption;
    const char* shortcut;
};

// Typed from the design of the main menu, in menu order, submenu children
// right after their item; separators left out.
const tmenurow kExpectedMenu[] = {
    {"Fichier", ""},
    {"Ouvrir...  [Ctrl+F]", ""},
    {"Ouvrir une paire de vues séparées (Gauche puis Droite)... ", ""},
    {"Ouvrir la Vue Gauche...", ""},
    {"Ouvrir la Vue Droite...", ""},
    {"Ouvrir un couple pour vision Croisée...", ""},
    {"Ouvrir un couple pour vision Parallèle...", ""},
    {"Ouvrir un couple pour vision Verticale...", ""},
    {"Ouvrir un couple pour vision bi-Stéréo (GDG)...", ""},
    {"Ouvrir un  couple pour vision Anaglyphe (R/VB)....", ""},
    {"Ouvrir un fichier de Paramètres et ses Images...", ""},
    {"Appliquer un fichier de Paramètres aux vues courantes...", ""},
    {"Ouvrir une Liste d'images...", "Ctrl+L"},
    {"Passer à l'élément suivant de la liste", "Ctrl+N"},
    {"Ré-Ouvrir...", ""},
    {"Fermer...", ""},
    {"Fermer vue Gauche...", ""},
    {"Fermer vue Droite...", ""},
    {"Réinitialiser les paramètres...", "Ctrl+Z"},
    {"Fermer tout...", ""},
    {"&Echanger Vue Droite <=> Vue Gauche", "Ctrl+E"},
    {"Rotations rapides... [Ctrl+R]", ""},
    {"Rotation Couple 90° (sens horaire)", ""},
    {"Rotation Couple 180°", ""},
    {"Rotation Couple 270°", ""},
    {"Annuler Rotation Couple", ""},
    {"Rotation vue courante 90° (sens horaire)", ""},
    {"Rotation vue courante 180°", ""},
    {"Rotation vue courante 270°", ""},
    {"Miroir Horizontal de la vue courante", ""},
    {"Miroir Vertical de la vue courante", ""},
    {"Annuler Rotation ou Miroir de la vue courante", ""},
    {"Séparer Vues G et D d'un Couple Stéréo...", ""},
    {"Définir la Séparation entre les Vues ", ""},
    {"Séparer les vues d'un couple pour vision Croisée", ""},
    {"Séparer les vues d'un couple pour vision Parallèle", ""},
    {"Séparer les vues d'un couple pour vision Anaglyphe", ""},
    {"Séparer les vues d'un couple pour vision Verticale", ""},
    {"Séparer les vues d'un couple Bi-Stéréo (GDG)", ""},
    {"Prévisualiser...", ""},
    {"Enregistrer...  [Ctrl+S]", ""},
    {"Enregistrer la Vue Gauche", ""},
    {"Enregistrer la Vue Droite", ""},
    {"Enregistrer un Couple pour vision Croisée", ""},
    {"Enregistrer un Couple pour vision Parallèle", ""},
    {"Enregistrer un Couple pour vision Verticale", ""},
    {"Enregistrer un Couple pour vision Anaglyphe (R/VB)", ""},
    {"Enregistrer un Couple pour vision bi-Stéréo (GDG)", ""},
    {"Enregistrer les paramètres de calage...", "Ctrl+P"},
    {"Enregistrement multiple en une passe", "Ctrl+T"},
    {"Quitter", "Ctrl+Q"},
    {"Liste", ""},
    {"Ouvrir une Liste...", "Ctrl+L"},
    {"Suivant...", "Ctrl+N"},
    {"Précédent...", ""},
    {"Démarrer un Diaporama...", ""},
    {"Continuer...", ""},
    {"Stop", ""},
    {"Traitement par lots: Sauvegarde", ""},
    {"Edition", ""},
    {"Stop", ""},
    {"Couper Couple Stéréo", "Ctrl+X"},
    {"Copier Couple Stéréo", "Ctrl+C"},
    {"Coller Couple Stéréo", "Ctrl+V"},
    {"Couper Vue Courante", ""},
    {"Copier Vue Courante ", ""},
    {"Coller Vue Courante", ""},
    {"Voir", ""},
    {"Basculer le focus d'une vue à l'autre  [Barre d'espace]", ""},
    {"Grille et repères de montage...", ""},
    {"Montrer les repères de montage", "Ctrl+G"},
    {"Points homologues", ""},
    {"Grille de montage", ""},
    {"Lignes homologues", ""},
    {"Modes de vision...       Ctrl+U", ""},
    {"Vision Croisée", ""},
    {"Vision Parallèle", ""},
    {"Vision Verticale", ""},
    {"Vision Verticale2", ""},
    {"Vision Anaglyphe Rouge / Cyan", ""},
    {"Vision Transparence", ""},
    {"Vision Alternée", ""},
    {"Prévisualiser...", ""},
    {"Modes de découpe...   Ctrl+W", ""},
    {"Visu sans découpe", ""},
    {"Découpe automatique", ""},
    {"Découpe selon cadre manuel", ""},
    {"Découpe selon les limites de l'écran", ""},
    {"Zoom", ""},
    {"Adapter les vues à la  fenêtre", "Ctrl+A"},
    {"Taille Réelle", ""},
    {"Zoom Maxi", "Ctrl+M"},
    {"Zoom In (+)", "Ctrl+I"},
    {"Zoom Out (-)", "Ctrl+O"},
    {"Centrer les vues quand on adapte les images à la fenêtre", "Ctrl+D"},
    {"Fenêtre de Montage", "F2"},
    {"Fenêtre Image", "F3"},
    {"Fenêtre Loupe", "F4"},
    {"Fenêtre Couleurs", "F5"},
    {"Fenêtre Effets / Filtres", "F6"},
    {"Configuration automatique du bureau", "F8"},
    {"Plein écran de montage ", "F9"},
    {"Plein écran de visualisation", "F10"},
    {"Montage", ""},
    {"Montage par points homologues", ""},
    {"Calage automatique", ""},
    {"Montage par lignes de direction  (Fonction avancée)", ""},
    {"Montage manuel  (Fonction avancée)", ""},
    {"Correction de géométrie (correction de zoom)", ""},
    {"Correction de perspective...", ""},
    {"Perspective par 4 points", ""},
    {"Réglage de l'effet de fenêtre stéréo", ""},
    {"Mode de calcul de la fenêtre stéréo", ""},
    {"Points homologues dans le plan de fenêtre (distance nulle)", ""},
    {"Distance des infinis: calcul selon largeur utilisateur", ""},
    {"Distance des infinis: calcul selon largeur normalisée argentique", ""},
    {"Distance des infinis: calcul selon largeur normalisée numérique", ""},
    {"Distance des infinis: calcul selon largeur image", ""},
    {"Annuler le Fenêtrage", ""},
    {"Définir la distance aux \"infinis\"...", ""},
    {"Annulations", ""},
    {"Effacer le point courant", "Del"},
    {"Annuler les déplacements des images", "Ctrl+D"},
    {"Annuler le calage par nivellement", ""},
    {"Annuler les rotations", ""},
    {"Annuler les corrections de géométrie", ""},
    {"Annuler la perspective", ""},
    {"Annuler le fenêtrage", ""},
    {"Réinitialiser les paramètres...", "Ctrl+Z"},
    {"Fermer tout...", ""},
    {"Saisir la paire de points homologues suivante", "Ctrl+H"},
    {"Editer les paramètres...", ""},
    {"Editer les points...", ""},
    {"Demo rotation homologue", ""},
    {"Couleurs", ""},
    {"Convertir Image Courante en Niveaux de Gris...", ""},
    {"Convertir Couple en Niveaux de Gris...", ""},
    {"Options", ""},
    {"Mode Expert: utiliser les fonctions de calage avancées", ""},
    {"Automatismes par défaut de la saisie des points de calage", ""},
    {"Configuration des automatismes de saisie des points de calage", ""},
    {"Pas d'AutoPoint", ""},
    {"AutoPoints : 2", ""},
    {"AutoPoints : 3", ""},
    {"Calage Automatique après la pose du 2ème point d'une paire", ""},
    {"Pas de Fenêtrage Auto", ""},
    {"Fenêtrage auto dans le plan de la fenêtre", ""},
    {"Fenêtrage auto à l'infini", ""},
    {"Réglage des paramètres de fenêtrage à l'infini", ""},
    {"Convertir puis enregistrer les bitmaps en 24 bits (32 par défaut) ", ""},
    {"Options d'enregistrement et de lecture Jpeg...", ""},
    {"Redresser les photos selon leur orientation EXIF", ""},
    {"Définir la Séparation entre les Vues...", ""},
    {"Redirection des Répertoires d'Images", ""},
    {"Demander avant de créer un nouveau répertoire", ""},
    {"Démarrage en mode de visualisation", ""},
    {"Forcer le mode de visualisation par défaut lors du chargement d'image", ""},
    {"Confirmer avant de Quitter", ""},
    {"Action continue des barres de défilement", ""},
    {"Inverser l'orientation des barres de défilement", ""},
    {"Modifier l'action des boutons de la souris", ""},
    {"Bouton Droit pour positionner les points - Bouton Gauche pour \"naviguer\" dans l'image", ""},
    {"Bouton Gauche pour positionner les points - Bouton Droit pour \"naviguer\" dans l'image", ""},
    {"Redéfinition de la touche rapide d'accès à la fenêtre de montage (F2 par défaut)...", ""},
    {"Récupération automatique du contenu image du presse-papier", ""},
    {"Type de stéréo (X,P,A, Bi...) à charger par  Glisser Déposer ou à partir du Presse-Papier",
     ""},
    {"Réinitialiser les paramètres de démarrage... ", ""},
    {"Aide", ""},
    {"Aide pour le calage des couples stéréos...", "F1"},
    {"Aide complémentaire...", ""},
    {"Forum aux Questions...", ""},
    {"Choisir une langue...", ""},
    {"A Propos...", ""},
};

// Each action goes in before its submenu's children, which recurse at any depth, so a submenu's
// items follow their parent directly, as the table is typed; separators are skipped at every
// level.
void collect(const QList<QAction*>& actions, std::vector<QAction*>& out) {
    for (QAction* a : actions) {
        if (a->isSeparator()) continue;
        out.push_back(a);
        if (a->menu()) collect(a->menu()->actions(), out);
    }
}

TEST_F(MontageWindow, MenuCaptionsAndShortcutsFollowTheDesignInMenuOrder) {
    std::vector<QAction*> all;
    collect(form->MenuBarActions(), all);
    // The sizes are compared with ASSERT first, so the loop never indexes past either list.
    const size_t expected = sizeof(kExpectedMenu) / sizeof(kExpectedMenu[0]);
    ASSERT_EQ(all.size(), expected);
    for (size_t i = 0; i < expected; ++i) {
        EXPECT_EQ(all[i]->text(), QString::fromUtf8(kExpectedMenu[i].caption)) << "item " << i;
        // PortableText gives names such as Ctrl+L on every platform; an empty row means the action
        // has no shortcut, whose text is empty.
        EXPECT_EQ(all[i]->shortcut().toString(QKeySequence::PortableText),
                  QString::fromLatin1(kExpectedMenu[i].shortcut))
            << kExpectedMenu[i].caption;
    }
}

// A key given to two items runs the first one, once, and never the second:
// Ctrl+D centres (and leaves the scrolls alone), Ctrl+Z resets the
// parameters once.
TEST_F(MontageWindow, AShortcutDeclaredTwiceRunsOnlyTheFirstItem) {
    // Key clicks reach only the active window, so the form is shown and activated, and the test
    // waits for that before any key is sent.
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    // AdaptAndCenter starts true so the first Ctrl+D visibly turns it off, and posx starts at 12
    // so the Ctrl+Z reset visibly zeroes it.
    Settings.AdaptAndCenter = true;
    left().posx = 12;
    const struct {
        Qt::Key key;
        const char *first, *second;
    } keys[] = {{Qt::Key_D, "MenuView_AdaptAndCenter", "MenuRaz_Scroll"},
                {Qt::Key_Z, "MenuClose_RazParams", "MenuRaz_RazParams"}};
    for (const auto& k : keys) {
        int first = 0, second = 0;
        // The counters are captured by reference, so both connections are dropped before the
        // counters go out of scope at the end of each round.
        auto c1 = QObject::connect(act(k.first), &QAction::triggered, [&] { ++first; });
        auto c2 = QObject::connect(act(k.second), &QAction::triggered, [&] { ++second; });
        // One key click must fire the first action exactly once and the second not at all.
        QTest::keyClick(form, k.key, Qt::ControlModifier);
        EXPECT_EQ(first, 1) << k.first;
        EXPECT_EQ(second, 0) << k.second;
        QObject::disconnect(c1);
        QObject::disconnect(c2);
    }
    EXPECT_FALSE(Settings.AdaptAndCenter) << "Ctrl+D turned the centring off";
    EXPECT_DOUBLE_EQ(left().posx, 0) << "Ctrl+Z reset the parameters";
    form->hide();
}

TEST_F(MontageWindow, LaterCommandsArePresentAndDisabledLiveOnesEnabled) {
    // Each name is looked up through act; this first group must be present but disabled.
    for (const char* n : {"MenuView_Colors", "MenuView_Filters", "MenuMode_V2"})
        EXPECT_FALSE(act(n)->isEnabled()) << n;
    for (const char* n : {"MenuHelp_About", "MenuOptions_Visu", "MenuBuild_NextPoint",
                          "MenuView_GridPoints", "MenuEdit_Stop", "MenuMode_P", "MenuFile_Swap",
                          "MenuFile_OpenParams", "MenuFile_ApplyParams", "MenuSave_Params",
                          "MenuSave_Multi", "MenuSave_X", "MenuFile_Preview", "MenuList_Open",
                          "MenuList_Stop", "MenuList_SaveBatch", "MenuFile_Next", "Langue1"})
        EXPECT_TRUE(act(n)->isEnabled()) << n;
}

TEST_F(MontageWindow, LockKeepsMarksAndSendsClicksToPointZero) {
    form->PageControl1->setCurrentIndex(TabPoint);
    // SBA1 selects pair 2; locking then sends clicks to point 0, sets PointsLocked, keeps the grid
    // shown and a non-zero mouse tool, checks every lock button and releases SBA1.
    form->SBA1->click();
    ASSERT_EQ(CurPoint, 2);
    form->SBLockPoint->click();
    EXPECT_EQ(CurPoint, 0);
    EXPECT_TRUE(PointsLocked);
    EXPECT_NE(Settings.MouseTool, 0);
    EXPECT_TRUE(Settings.ShowGrid);
    for (QToolButton* b : lockButtons()) EXPECT_TRUE(b->isChecked());
    EXPECT_FALSE(form->SBA1->isChecked());
}

TEST_F(MontageWindow, CompletedPairsFollowTheAutomaticSequence) {
    // MaxPtsIndex 2 makes a two-pair sequence: C (1), then 2, after which CurPoint falls to 0 and
    // the points lock.
    Settings.MaxPtsIndex = 2;
    form->PageControl1->setCurrentIndex(TabPoint);
    ASSERT_EQ(CurPoint, 1);
    // placePair puts pair n on both views before AdvanceAfterPair reads it.
    placePair(1);
    form->AdvanceAfterPair();
    EXPECT_EQ(CurPoint, 2);
    placePair(2);
    form->AdvanceAfterPair();
    EXPECT_EQ(CurPoint, 0);
    EXPECT_TRUE(PointsLocked);
}

TEST_F(MontageWindow, TabsSelectTheirPairs) {
    // Each tab selects its own first pair: geometry selects 7, window selects 9 and also stores it
    // in WindowPairIndex, point selects 1. The load tab selects no pair, but it is remembered in
    // DefPageControlIndex.
    form->PageControl1->setCurrentIndex(TabGeometry);
    EXPECT_EQ(CurPoint, 7);
    EXPECT_TRUE(form->ToolButtonD1->isChecked());
    form->PageControl1->setCurrentIndex(TabWindow);
    EXPECT_EQ(CurPoint, 9);
    EXPECT_TRUE(form->ToolButtonW1->isChecked());
    EXPECT_EQ(form->WindowPairIndex, 9);
    form->PageControl1->setCurrentIndex(TabPoint);
    EXPECT_EQ(CurPoint, 1);
    EXPECT_TRUE(form->SBCPoint->isChecked());
    form->PageControl1->setCurrentIndex(TabLoad);
    EXPECT_EQ(Settings.DefPageControlIndex, TabLoad);
}

TEST_F(MontageWindow, ExpertModeShowsTheLinesAndManualTabs) {
    // Without expert mode the lines and manual tabs are hidden; aboutToShow is emitted before and
    // after the switch because it refreshes the enabled state of the line item.
    form->show();
    EXPECT_FALSE(form->PageControl1->isTabVisible(TabOrient));
    EXPECT_FALSE(form->PageControl1->isTabVisible(TabHand));
    QMenu* build = form->Submenu(QStringLiteral("MenuBuild"));
    Q_EMIT build->aboutToShow();
    EXPECT_FALSE(act("MenuBuild_Line")->isEnabled());
    act("MenuView_Expert")->trigger();
    EXPECT_TRUE(Settings.ExpertMode);
    EXPECT_TRUE(form->PageControl1->isTabVisible(TabOrient));
    EXPECT_TRUE(form->PageControl1->isTabVisible(TabHand));
    Q_EMIT build->aboutToShow();
    // The line item opens the orientation tab, which must be visible by now.
    act("MenuBuild_Line")->trigger();
    EXPECT_EQ(form->PageControl1->currentIndex(), TabOrient);
    form->hide();
}

TEST_F(MontageWindow, PresetsConfigureTheSequencing) {
    // The automatic preset turns CalAuto on, sets a two-pair sequence, window mode 1 and no crop,
    // moves to the point tab at pair C, and the menu checks follow those settings.
    form->SpeedButtonAutomat->click();
    EXPECT_TRUE(Settings.CalAuto);
    EXPECT_EQ(Settings.MaxPtsIndex, 2);
    EXPECT_EQ(Settings.DefStereoWindow, 1);
    EXPECT_EQ(Settings.CropIndex, 0);
    EXPECT_TRUE(act("MenuView_NoCrop")->isChecked());
    EXPECT_EQ(form->PageControl1->currentIndex(), TabPoint);
    EXPECT_EQ(CurPoint, 1);
    EXPECT_TRUE(act("MenuOptions_AutoPoints2")->isChecked());
    EXPECT_TRUE(act("MenuOptions_AutoWindowPlane")->isChecked());

    // The default-automatisms item runs the other preset.
    act("MenuOptions_Automat")->trigger();
    // The default preset clears the same settings: no automatic levelling, no auto points, no
    // window mode.
    EXPECT_FALSE(Settings.CalAuto);
    EXPECT_EQ(Settings.MaxPtsIndex, 0);
    EXPECT_EQ(Settings.DefStereoWindow, 0);
    EXPECT_TRUE(act("MenuOptions_NoAutoPoint")->isChecked());
}

TEST_F(MontageWindow, OptionsMenuShowsAndWritesTheSettings) {
    // Each setting starts in the state that shows the check below: ScrollSpeed false shows
    // QuickScroll checked, and ScrollDir -1 shows the inverse item unchecked.
    Settings.ScrollSpeed = false;
    Settings.ScrollDir = -1;
    Settings.MouseSwap = true;
    Settings.AskQuit = false;
    Q_EMIT form->Submenu(QStringLiteral("MenuOptions"))->aboutToShow();
    EXPECT_TRUE(act("MenuOptions_QuickScroll")->isChecked());
    EXPECT_FALSE(act("MenuOptions_InverseScrollDirection")->isChecked());
    EXPECT_TRUE(act("MenuOptions_InvMouse")->isChecked());
    EXPECT_FALSE(act("MenuOptions_AskbeforeQuit")->isChecked());

    // Triggering writes back: ScrollSpeed becomes true, and ScrollDir goes from -1 to 1.
    act("MenuOptions_QuickScroll")->trigger();
    EXPECT_TRUE(Settings.ScrollSpeed);
    act("MenuOptions_InverseScrollDirection")->trigger();
    EXPECT_EQ(Settings.ScrollDir, 1);
    act("MenuOptions_AskbeforeQuit")->trigger();
    EXPECT_TRUE(Settings.AskQuit);
    // The default mouse item clears MouseSwap; AutoPoints3 sets a three-pair sequence.
    act("MenuOptions_DefaultMouse")->trigger();
    EXPECT_FALSE(Settings.MouseSwap);
    act("MenuOptions_AutoPoints3")->trigger();
    EXPECT_EQ(Settings.MaxPtsIndex, 3);
}

TEST_F(MontageWindow, RightClickOnACropButtonNeverRepeatsTheUncroppedView) {
    Settings.CropIndex = 0;
    // CropIndex is set to 0 before each button, because each right click changes it. A remembered
    // 0, no crop, is not repeated; the automatic crop, 1, runs instead.
    for (QToolButton* b : {form->ToolButtonCrop, form->ToolButtonCrop2}) {
        Settings.CropIndex = 0;
        QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(2, 2), b->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(b, &e);
        EXPECT_EQ(Settings.CropIndex, 1);
        EXPECT_FALSE(b->isDown()) << "the button is released after the repeat";
    }
    // With the frame button down and a manual frame on the current view the
    // manual-frame crop is repeated instead.
    form->SBCadre1->setChecked(true);
    left().mancropd = true;
    Settings.CropIndex = 0;
    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(2, 2),
                        form->ToolButtonCrop->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(form->ToolButtonCrop, &e);
    EXPECT_EQ(Settings.CropIndex, 2);
}

TEST_F(MontageWindow, RightClickOnTheViewButtonRepeatsTheRememberedMode) {
    // Remembered mode 4 is the anaglyph: the right click runs it, checks its item and rewrites the
    // mode label.
    Settings.DefShowIndex = 4;
    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(2, 2),
                        form->ToolButtonView->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(form->ToolButtonView, &e);
    EXPECT_EQ(Settings.VisionMode, 4);
    EXPECT_TRUE(act("MenuMode_Ana")->isChecked());
    EXPECT_EQ(form->LabelVisu->text(), QStringLiteral("Vision Anaglyphe -  A "));
}

TEST_F(MontageWindow, RememberedIndexOutsideTheSubmenuRunsTheFirstChild) {
    QMenu* modes = form->Submenu(QStringLiteral("MenuView_Mode"));
    // Remembered indices outside the submenu, 42 or -3, run child 0 and return 0; the About item
    // has no submenu, and DoMenuItem returns -1 for it.
    EXPECT_EQ(form->DoMenuItem(modes, 42), 0);
    EXPECT_EQ(Settings.VisionMode, 0);
    EXPECT_EQ(form->DoMenuItem(modes, -3), 0);
    EXPECT_EQ(form->DoMenuItem(form->Submenu(QStringLiteral("MenuHelp_About")), 0), -1);

    // A damaged settings file may leave any number here; opening the quick
    // rotations still checks an item of the submenu.
    Settings.DefRotationsIndex = 99;
    QMenu* rotations = form->Submenu(QStringLiteral("MenuFile_Rotations"));
    // Opening the submenu with index 99 still checks its first item.
    Q_EMIT rotations->aboutToShow();
    EXPECT_TRUE(rotations->actions().first()->isChecked());
}

TEST_F(MontageWindow, DoMenuItemCheckedRunsTheCheckedMode) {
    QMenu* modes = form->Submenu(QStringLiteral("MenuView_Mode"));
    // DoMenuItemChecked runs the checked child rather than the index passed in: transparency is
    // child 5, which it returns and stores in VisionMode.
    act("MenuMode_Transp")->setChecked(true);
    EXPECT_EQ(form->DoMenuItemChecked(modes, 0), 5);
    EXPECT_EQ(Settings.VisionMode, 5);
    EXPECT_EQ(form->LabelVisu->text(), QStringLiteral("Vision Transparence -  T "));
}

// The vision popup lists the modes with the current one checked, its items
// run their modes, and a second popup replaces the first on the screen.
TEST_F(MontageWindow, VisionPopupShowsTheModesAndOnlyTheLatestStaysOpen) {
    // The anaglyph mode is made current first, so the popup must show exactly that item checked.
    act("MenuMode_Ana")->trigger();
    // The popup does not block, so activePopupWidget returns it right away.
    form->PopupVisionMenu(10, 10);
    auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(shown);
    QStringList captions, checked;
    for (QAction* a : shown->actions()) {
        if (a->isSeparator()) continue;
        captions << a->text();
        if (a->isChecked()) checked << a->text();
    }
    EXPECT_EQ(captions, QStringList({QString::fromUtf8("Vision Croisée"),
                                     QString::fromUtf8("Vision Parallèle"), "Vision Verticale",
                                     "Vision Verticale2", "Vision Anaglyphe Rouge / Cyan",
                                     "Vision Transparence", QString::fromUtf8("Vision Alternée"),
                                     QString::fromUtf8("Prévisualiser...")}));
    EXPECT_EQ(checked, QStringList{"Vision Anaglyphe Rouge / Cyan"});
    // Opening a second popup must close the first, so exactly one visible top-level menu may
    // remain.
    form->PopupVisionMenu(20, 20);
    int open = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMenu*>(w) && w->isVisible()) ++open;
    EXPECT_EQ(open, 1);
    auto* second = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(second);
    // Triggering an item in the second popup runs its mode; the popup is hidden after, so it does
    // not stay open into later tests.
    for (QAction* a : second->actions())
        if (a->text() == QString::fromUtf8("Vision Parallèle")) a->trigger();
    EXPECT_EQ(Settings.VisionMode, VisionParallel);
    second->hide();
}

TEST_F(MontageWindow, GridItemsSetTheMarks) {
    // The line grid sets both the remembered and the current grid index to 3 and shows the grid.
    act("MenuView_GridLine")->trigger();
    EXPECT_EQ(Settings.DefGridIndex, 3);
    EXPECT_EQ(Settings.GridIndex, 3);
    EXPECT_TRUE(Settings.ShowGrid);
    // The none item toggles: the first use hides the marks, with index 0, mouse tool 0 and
    // VisuCurrent on, and the second brings back the remembered 3.
    act("MenuView_GridNone")->trigger();
    EXPECT_FALSE(Settings.ShowGrid);
    EXPECT_EQ(Settings.GridIndex, 0);
    EXPECT_EQ(Settings.MouseTool, 0) << "markers hidden";
    EXPECT_TRUE(Settings.VisuCurrent);
    act("MenuView_GridNone")->trigger();
    EXPECT_TRUE(Settings.ShowGrid);
    EXPECT_EQ(Settings.GridIndex, 3);
}

TEST_F(MontageWindow, AngleTextOfAViewTurnedBackOneDegree) {
    // -π/180 turns the view back one degree; the angle text wraps it into 0 to 360 and shows 359.
    left().SetRot(-M_PI / 180);
    form->ShowAngleInfo();
    EXPECT_TRUE(form->StaticTextRotation->text().contains(QStringLiteral("L 359")))
        << form->StaticTextRotation->text().toStdString();
}

TEST_F(MontageWindow, KeysAndWheelGoToTheDisplayWindow) {
    // The spy on the main form records the keys and wheel events that the Montage window passes on
    // to it.
    inputspy spy;
    AppWindows.FormMain->installEventFilter(&spy);
    QTest::keyClick(form, Qt::Key_PageDown);
    EXPECT_EQ(spy.keys, QList<int>{Qt::Key_PageDown});
    // A vertical angle delta of 120 is one wheel notch.
    QWheelEvent wheel(QPointF(5, 5), form->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(form, &wheel);
    EXPECT_EQ(spy.wheels, 1);
    // With gStarted false, start-up counts as unfinished, and the wheel is no longer forwarded.
    gStarted = false;
    QApplication::sendEvent(form, &wheel);
    EXPECT_EQ(spy.wheels, 1) << "not before start-up has finished";
    AppWindows.FormMain->removeEventFilter(&spy);
}

TEST_F(MontageWindow, ColourButtonsFollowTheMask) {
    // In the mask 0x00FFFF the red byte is zero, so R is unchecked and G checked; clicking R adds
    // red, giving 0xFFFFFF, and inverting gives 0x000000.
    form->ShowColorMaskButtons(0x00FFFF);
    EXPECT_FALSE(form->ToolButtonR->isChecked());
    EXPECT_TRUE(form->ToolButtonG->isChecked());
    EXPECT_TRUE(form->ToolButtonCyanRed->isChecked());
    form->ToolButtonR->click();
    EXPECT_EQ(AppWindows.FormMain->Display.ColorMask, 0xFFFFFF);
    form->ToolButtonInvMask->click();
    EXPECT_EQ(AppWindows.FormMain->Display.ColorMask, 0x000000);
}

TEST(AboutBox, ShowsVersionAndDateAndOkCloses) {
    TAboutBox box;
    EXPECT_EQ(box.windowTitle(), QStringLiteral("A propos"));
    EXPECT_EQ(box.Version->text(), QStringLiteral("Version : " ORVANEL_VERSION));
    EXPECT_EQ(box.Date->text(), QStringLiteral("14-06-09"));
    // Shown in the middle of the screen.
    box.show();
    const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
    // Up to 2 pixels of Manhattan distance from the centre of the available screen area is allowed
    // for rounding.
    EXPECT_LE((box.frameGeometry().center() - screenCentre).manhattanLength(), 2);
    box.hide();
    // exec blocks in its own loop; the timer clicks OK inside that loop, so exec returns Accepted.
    QTimer::singleShot(0, [&box] { box.OKButton->click(); });
    EXPECT_EQ(box.exec(), QDialog::Accepted);
}

} // namespace

namespace {

TEST_F(MontageWindow, FitsTheColumnOfTheDesktopArrangement) {
    // The arrangements give the Montage window 290 pixels of the screen's width.
    form->show();
    for (int tab = 0; tab < form->PageControl1->count(); ++tab) {
        form->PageControl1->setCurrentIndex(tab);
        // The window is resized for each tab, and processEvents lets the layout settle; a width
        // still at 290 means no tab needs more.
        form->resize(290, 900);
        QApplication::processEvents();
        EXPECT_EQ(form->width(), 290) << "tab " << tab;
    }
    form->hide();
}

} // namespace
