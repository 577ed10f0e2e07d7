// The Montage window's tool bars above its tabs, the information texts below
// them, and the commands of their buttons.
#include "montage/tformbuild2.h"

#include "core/runflags.h"
#include "core/settings.h"
#include "display/tformmain.h"
#include "montage/flowbar_ui.h"
#include "montage/infotexts.h"
#include "montage/montagecontrols_ui.h"
#include "montage/programwindows_ui.h"

#include <QActionGroup>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The transparency operators of the drop-down, with the tags the display
// uses for them.
struct ttranspop {
    // The text shown for the operator in the transparency drop-down.
    const char* caption;
    int tag;
};
// Each tag travels in its action's data(), not its position, so the last entry's tag of 30 does
// not break the lookup; the button's click reads the checked action's data().
constexpr ttranspop kTranspOps[] = {{"Add", 0},  {"Sub", 1},  {"Xor", 2},  {"Neg", 3},  {"NSub", 4},
                                    {"Gray", 5}, {"GSub", 6}, {"GXor", 7}, {"Fast", 30}};

} // namespace

// Builds the tool bars above the tabs, top to bottom in the order they are created, then the
// wrapped information texts below them. Controls that act on the display start disabled here, and
// BindToolBars enables them once the display window exists. BindToolBars also finds the
// transparency menu and its button by object name, so this must run before it.
void TFormBuild2::BuildToolBars(QWidget* host, QVBoxLayout* layout) {
    // Parents each bar to the host and appends it to the column, so the bars stack in the order
    // this function creates them; the object name lets other windows and the tests find the bar.
    auto bar = [&](const char* name) {
        auto* t = new tflowbar(host);
        t->setObjectName(QString::fromUtf8(name));
        layout->addWidget(t);
        return t;
    };
    // The button shows the registered action of that component name, so its check mark and enabled
    // state follow the menu item rather than being kept here.
    auto button = [&](tflowbar* t, const char* actionName, const QString& text,
                      const QString& hint) {
        QToolButton* b = ActionButton(t, Action(QString::fromUtf8(actionName)), text, hint);
        t->addWidget(b);
        return b;
    };

    ToolBarGeometry = bar("ToolBarGeometry");
    button(ToolBarGeometry, "MenuView_AutoZoom", QStringLiteral("Fit"),
           QString::fromUtf8("Adapter les vues à la  fenêtre"));
    button(ToolBarGeometry, "MenuView_Zoom1", QStringLiteral("1:1"),
           QString::fromUtf8("Taille Réelle"));
    button(ToolBarGeometry, "MenuView_ZoomMax", QStringLiteral("Max"), QStringLiteral("Zoom Maxi"));
    // The zoom is shown here, not typed, hence read-only; the width cap keeps a long value from
    // widening the bar.
    EditZoom = new QLineEdit(QStringLiteral("100.00"), ToolBarGeometry);
    EditZoom->setObjectName(QStringLiteral("EditZoom"));
    EditZoom->setReadOnly(true);
    EditZoom->setMaximumWidth(60);
    ToolBarGeometry->addWidget(EditZoom);
    button(ToolBarGeometry, "MenuView_ZoomOut", QStringLiteral("-"),
           QStringLiteral("Zoom Out (-)"));
    button(ToolBarGeometry, "MenuView_ZoomIn", QStringLiteral("+"), QStringLiteral("Zoom In (+)"));

    ToolBar1 = bar("ToolBar1");
    ToolButtonLeft = PlainButton(ToolBar1, "ToolButtonLeft", QStringLiteral("G"),
                                 QStringLiteral("Focus vue gauche"), true);
    // The focus and marker buttons work on the display; they come alive with it.
    ToolButtonLeft->setEnabled(false);
    ToolBar1->addWidget(ToolButtonLeft);
    // Renamed afterwards so this button is reachable by name like the others.
    button(ToolBar1, "MenuFile_Swap", QStringLiteral("<>"),
           QStringLiteral("Echanger Vue Droite <=> Vue Gauche"))
        ->setObjectName(QStringLiteral("ToolButtonSwap2"));
    ToolButtonRight = PlainButton(ToolBar1, "ToolButtonRight", QStringLiteral("D"),
                                  QStringLiteral("Focus vue droite"), true);
    ToolButtonRight->setEnabled(false);
    ToolBar1->addWidget(ToolButtonRight);
    // The lambda reads the setting each time it is called, so a right click repeats the latest
    // grid choice rather than the one in force at build time.
    ToolButtonGrid = SubmenuButton("MenuView_Grid", QStringLiteral("#"),
                                   QString::fromUtf8("Grille et repères de montage..."),
                                   [] { return Settings.DefGridIndex; });
    ToolButtonGrid->setObjectName(QStringLiteral("ToolButtonGrid"));
    ToolBar1->addWidget(ToolButtonGrid);
    ToolButtonView = SubmenuButton("MenuView_Mode", QStringLiteral("Vis"),
                                   QStringLiteral("Modes de vision...       Ctrl+U"),
                                   [] { return Settings.DefShowIndex; });
    ToolButtonView->setObjectName(QStringLiteral("ToolButtonView"));
    ToolBar1->addWidget(ToolButtonView);
    // Unlike the grid and vision buttons, the crop button asks the window through CropToRepeat
    // which mode to repeat.
    ToolButtonCrop = SubmenuButton("MenuView_Crop", QStringLiteral("Crop"),
                                   QString::fromUtf8("Modes de découpe...   Ctrl+W"),
                                   [this] { return CropToRepeat(); });
    ToolButtonCrop->setObjectName(QStringLiteral("ToolButtonCrop"));
    ToolBar1->addWidget(ToolButtonCrop);
    button(ToolBar1, "MenuEdit_Stop", QStringLiteral("Stop"),
           QStringLiteral("Stopper la fonction en cours "))
        ->setObjectName(QStringLiteral("ToolButtonStop"));
    // Always repeats the first "Annulations" item. The default context-menu policy then sends its
    // right click through the ordinary context-menu event, replacing whatever policy SubmenuButton
    // set.
    ToolButtonRaz = SubmenuButton("MenuBuild_Raz", QStringLiteral("Annul"),
                                  QStringLiteral("Annulations"), [] { return 0; });
    ToolButtonRaz->setObjectName(QStringLiteral("ToolButtonRaz"));
    ToolButtonRaz->setContextMenuPolicy(Qt::DefaultContextMenu);
    ToolBar1->addWidget(ToolButtonRaz);

    ToolBar3 = bar("ToolBar3");
    ToolButtonBlackWhiteGrid =
        PlainButton(ToolBar3, "ToolButtonBlackWhiteGrid", QStringLiteral("N/B"),
                    QStringLiteral("Repères noirs ou blancs"), true);
    // The black/white marker switch is disabled until BindToolBars finds a display.
    ToolButtonBlackWhiteGrid->setEnabled(false);
    ToolBar3->addWidget(ToolButtonBlackWhiteGrid);
    ToolButtonLissage = PlainButton(ToolBar3, "ToolButtonLissage", QStringLiteral("Liss"),
                                    QStringLiteral("Lissage"), true);
    ToolBar3->addWidget(ToolButtonLissage);
    ToolButtonPrecision = PlainButton(ToolBar3, "ToolButtonPrecision", QStringLiteral("Préc"),
                                      QString::fromUtf8("Pas fins"), true);
    ToolBar3->addWidget(ToolButtonPrecision);
    ToolButtonTransp = PlainButton(ToolBar3, "ToolButtonTransp", QStringLiteral("Transp"),
                                   QStringLiteral("Transparence"), true);
    ToolBar3->addWidget(ToolButtonTransp);

    ToolBarTransparence = bar("ToolBarTransparence");
    // Parented to the window so BindToolBars can find it with findChild. The action group lets
    // only one operator be checked at a time, and the operators stay disabled until the display
    // exists.
    auto* transpMenu = new QMenu(this);
    transpMenu->setObjectName(QStringLiteral("PopupMenu_Transparence"));
    auto* transpGroup = new QActionGroup(transpMenu);
    for (const ttranspop& op : kTranspOps) {
        QAction* a = transpMenu->addAction(QString::fromLatin1(op.caption));
        a->setCheckable(true);
        a->setData(op.tag);
        a->setEnabled(false);
        transpGroup->addAction(a);
    }
    auto* transparence =
        PlainButton(ToolBarTransparence, "ToolButtonTransparence", QStringLiteral("Transparence"),
                    QStringLiteral("Transparence"));
    // The main part of the button emits clicked; the arrow part opens the operator menu.
    transparence->setMenu(transpMenu);
    transparence->setPopupMode(QToolButton::MenuButtonPopup);
    transparence->setEnabled(false);
    ToolBarTransparence->addWidget(transparence);
    ToolButtonR = PlainButton(ToolBarTransparence, "ToolButtonR", QStringLiteral("R"),
                              QStringLiteral("Rouge"), true);
    ToolButtonG = PlainButton(ToolBarTransparence, "ToolButtonG", QStringLiteral("V"),
                              QStringLiteral("Vert"), true);
    ToolButtonB = PlainButton(ToolBarTransparence, "ToolButtonB", QStringLiteral("B"),
                              QStringLiteral("Bleu"), true);
    ToolButtonCyanRed = PlainButton(ToolBarTransparence, "ToolButtonCyanRed", QStringLiteral("C/R"),
                                    QStringLiteral("Cyan / Rouge"), true);
    ToolButtonInvMask = PlainButton(ToolBarTransparence, "ToolButtonInvMask", QStringLiteral("Inv"),
                                    QStringLiteral("Inverser le masque"));
    // Each colour button's tag is the channel mask it adds to or removes from the display's mask.
    // "Inv" has no tag because it inverts the whole mask.
    ToolButtonR->setProperty("tag", 0xFF0000);
    ToolButtonG->setProperty("tag", 0x00FF00);
    ToolButtonB->setProperty("tag", 0x0000FF);
    ToolButtonCyanRed->setProperty("tag", 0x00FFFF);
    for (QToolButton* b :
         {ToolButtonR, ToolButtonG, ToolButtonB, ToolButtonCyanRed, ToolButtonInvMask}) {
        b->setEnabled(false);
        ToolBarTransparence->addWidget(b);
    }
    ScrollBarTransp = new QScrollBar(Qt::Horizontal, ToolBarTransparence);
    ScrollBarTransp->setObjectName(QStringLiteral("ScrollBarTransp"));
    ScrollBarTransp->setToolTip(QStringLiteral("Transparence Vue Droite "));
    ScrollBarTransp2 = new QScrollBar(Qt::Horizontal, ToolBarTransparence);
    ScrollBarTransp2->setObjectName(QStringLiteral("ScrollBarTransp2"));
    ScrollBarTransp2->setToolTip(
        QString::fromUtf8("Transparence Vue Gauche (Corrélée avec Vue Droite)"));
    LabelCyan = new QLabel(QStringLiteral("128"), ToolBarTransparence);
    LabelCyan->setObjectName(QStringLiteral("LabelCyan"));
    LabelRed = new QLabel(QStringLiteral("128"), ToolBarTransparence);
    LabelRed->setObjectName(QStringLiteral("LabelRed"));
    for (QScrollBar* s : {ScrollBarTransp, ScrollBarTransp2}) {
        // Both sliders run from 0 to 256 and start at 128, matching the labels' starting text.
        s->setRange(0, 256);
        s->setValue(128);
        s->setMinimumWidth(60);
    }
    ToolBarTransparence->addWidget(ScrollBarTransp);
    ToolBarTransparence->addWidget(LabelCyan);
    ToolBarTransparence->addWidget(ScrollBarTransp2);
    ToolBarTransparence->addWidget(LabelRed);
    // The labels follow the slider while it is dragged; "%3.3u" pads to three digits, so 64 shows
    // as "064" and 256 as "256".
    connect(ScrollBarTransp, &QScrollBar::sliderMoved, this,
            [this](int v) { LabelCyan->setText(QString::asprintf("%3.3u", unsigned(v))); });
    // The second slider writes its value into both labels.
    connect(ScrollBarTransp2, &QScrollBar::sliderMoved, this, [this](int v) {
        const QString t = QString::asprintf("%3.3u", unsigned(v));
        LabelCyan->setText(t);
        LabelRed->setText(t);
    });
    // Stays hidden until the "Transp" button is checked.
    ToolBarTransparence->hide();

    ToolBar5 = bar("ToolBar5");
    LabelVisu = new QLabel(QStringLiteral("Mode Vision"), ToolBar5);
    LabelVisu->setObjectName(QStringLiteral("LabelVisu"));
    // A right click on the label opens the vision-mode menu at the label's top-left corner, in
    // screen coordinates.
    LabelVisu->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(LabelVisu, &QLabel::customContextMenuRequested, this, [this] {
        const QPoint p = LabelVisu->mapToGlobal(QPoint(0, 0));
        PopupVisionMenu(p.x(), p.y());
    });
    ToolBar5->addWidget(LabelVisu);

    // The information texts wrap inside the window's width: none of them,
    // however long, may make the window wider.
    ToolBarInfo = new QWidget(host);
    ToolBarInfo->setObjectName(QStringLiteral("ToolBarInfo"));
    auto* infoLayout = new QVBoxLayout(ToolBarInfo);
    infoLayout->setContentsMargins(2, 0, 2, 0);
    infoLayout->setSpacing(0);
    // With an Ignored horizontal policy the text's width hint does not count toward the window's
    // width; height-for-width lets the row grow taller as the text wraps.
    auto infoLabel = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, ToolBarInfo);
        l->setObjectName(QString::fromLatin1(name));
        l->setWordWrap(true);
        QSizePolicy p(QSizePolicy::Ignored, QSizePolicy::Preferred);
        p.setHeightForWidth(true);
        l->setSizePolicy(p);
        ToolBarInfo->layout()->addWidget(l);
        return l;
    };
    StaticTextRotation =
        infoLabel("StaticTextRotation", QString::fromUtf8("Angle: L 000.00° / R 000.00°"));
    StaticTextdZoom = infoLabel("StaticTextdZoom", QStringLiteral("Corr.  Zoom: L 1.00 / R 1.00"));
    StaticTextExtra = infoLabel("StaticTextExtra", QStringLiteral("Depla: L 000.00 / R 000.00"));
    StaticTextAuto = infoLabel("StaticTextAuto", QString());
    StaticTextDisparity = infoLabel("StaticTextDisparity", QString());
    StaticTextMagnification = infoLabel("StaticTextMagnification", QString());
    // Hidden while empty; they are filled and shown only when there is an automatic result, a
    // disparity or a magnification hint.
    for (QLabel* l : {StaticTextAuto, StaticTextDisparity, StaticTextMagnification})
        l->setVisible(false);
}

// The three button connections at the top need no display. Everything after the early return uses
// the display window and stays disabled, as BuildToolBars left it, when there is none. The raw
// `main` pointer is captured by every later lambda.
void TFormBuild2::BindToolBars() {
    connect(ToolButtonLissage, &QToolButton::clicked, this, [this] {
        Settings.Smoothing = ToolButtonLissage->isChecked();
        Redraw();
    });
    connect(ToolButtonPrecision, &QToolButton::clicked, this,
            [this] { PrecisionMode = ToolButtonPrecision->isChecked(); });
    connect(ToolButtonTransp, &QToolButton::clicked, this,
            [this] { ToolBarTransparence->setVisible(ToolButtonTransp->isChecked()); });

    // The focus, marker and transparency controls work on the display.
    TFormMain* main = AppWindows.FormMain;
    if (!main) return;
    for (QToolButton* b : {ToolButtonLeft, ToolButtonRight}) {
        b->setEnabled(true);
        // Makes the display's slot holding the left or right image current, then refreshes the
        // focus buttons from the image now current and redraws.
        connect(b, &QToolButton::clicked, this, [this, main, b] {
            main->SetCurrent(
                main->Display.SlotOf(b == ToolButtonLeft ? &main->ImgLeft() : &main->ImgRight()));
            ShowFocusButtons(main->GetCurrent().img);
            Redraw();
        });
    }
    ToolButtonBlackWhiteGrid->setEnabled(true);
    connect(ToolButtonBlackWhiteGrid, &QToolButton::clicked, this, [this, main] {
        // Checked gives black markers; unchecked gives the other marker colour.
        main->Display.MarkerColor = ToolButtonBlackWhiteGrid->isChecked() ? 0x000000 : 0x808000;
        Redraw();
    });

    // These lookups depend on the object names given in BuildToolBars, and their results are used
    // without a null check.
    auto* transpMenu = findChild<QMenu*>(QStringLiteral("PopupMenu_Transparence"));
    for (QAction* op : transpMenu->actions()) {
        op->setEnabled(true);
        // A pick from the menu applies that operator and checks it.
        connect(op, &QAction::triggered, this, [this, op] { ApplyTransparency(op, true); });
    }
    auto* transparence = findChild<QToolButton*>(QStringLiteral("ToolButtonTransparence"));
    transparence->setEnabled(true);
    // With no operator checked, the first entry ("Add") is applied and checked. Otherwise
    // TransparencyToApply decides from the checked operator's tag and TranspMode. For example,
    // with "Sub" (tag 1) checked, a result of 0 applies "Add" unchecked, so "Sub" keeps its check;
    // any other result applies "Sub" again without touching its check.
    connect(transparence, &QToolButton::clicked, this, [this, transpMenu] {
        QAction* checked = nullptr;
        for (QAction* op : transpMenu->actions())
            if (op->isChecked()) checked = op;
        const int tag = TransparencyToApply(checked ? checked->data().toInt() : -1, TranspMode);
        QAction* add = transpMenu->actions().first();
        if (!checked) {
            ApplyTransparency(add, true);
            return;
        }
        // "Add" between two uses of the chosen operator leaves its check.
        ApplyTransparency(tag == 0 ? add : checked, false);
    });
    // MaskWithChannel combines the display's current mask with this button's channel, added or
    // removed according to its new check state, and SetMask applies the result.
    for (QToolButton* b : {ToolButtonR, ToolButtonG, ToolButtonB}) {
        b->setEnabled(true);
        connect(b, &QToolButton::clicked, this, [this, main, b] {
            SetMask(MaskWithChannel(main->Display.ColorMask, b->property("tag").toInt(),
                                    b->isChecked()));
        });
    }
    ToolButtonCyanRed->setEnabled(true);
    connect(ToolButtonCyanRed, &QToolButton::clicked, this,
            [this] { SetMask(MaskForCyanRed(ToolButtonCyanRed->isChecked())); });
    ToolButtonInvMask->setEnabled(true);
    connect(ToolButtonInvMask, &QToolButton::clicked, this,
            [this, main] { SetMask(InvertedMask(main->Display.ColorMask)); });
    // The display's transparency changes only when the slider is released; while dragging, only
    // the labels move.
    connect(ScrollBarTransp, &QScrollBar::sliderReleased, this, [this, main] {
        main->Display.Transp1 = ScrollBarTransp->value();
        Redraw();
    });
    // The second slider sets the display's second transparency value on release.
    connect(ScrollBarTransp2, &QScrollBar::sliderReleased, this, [this, main] {
        main->Display.Transp2 = ScrollBarTransp2->value();
        Redraw();
    });
}
