// The "Perspective" fields of the alignment tab and the menu items of the
// keystone correction.
#include "montage/perspectivefields_ui.h"

#include "montage/alignment.h"
#include "montage/perspective.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kDecimals = 2;

// The value a field shows for `degrees`: rounded to its decimals.
double Shown(double degrees) {
    return QString::number(degrees, 'f', kDecimals).toDouble();
}

// What the view is to carry: a field still showing the view's value keeps the
// exact value (an automatic alignment's finer figure), another gives its own.
double Wanted(const QDoubleSpinBox* field, double present) {
    return field->value() == Shown(present) ? present : field->value();
}

QDoubleSpinBox* Field(QWidget* parent, const char* name, const char* hint) {
    auto* f = new QDoubleSpinBox(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setToolTip(QString::fromUtf8(hint));
    f->setDecimals(kDecimals);
    f->setRange(-kMaxHandKeystoneDegrees, kMaxHandKeystoneDegrees);
    f->setSingleStep(kKeystoneStepDegrees);
    f->setSuffix(QString::fromUtf8("°"));
    f->setAlignment(Qt::AlignRight);
    f->setAccelerated(true);
    // Typing "1.5" applies 1.5 once, not 1 and then 1.5.
    f->setKeyboardTracking(false);
    return f;
}

QLabel* Caption(QWidget* parent, const char* name, const char* text, QWidget* buddy) {
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setWordWrap(true);
    l->setBuddy(buddy);
    return l;
}

} // namespace

tperspectivefields::tperspectivefields(QWidget* parent, talignhost& host)
    : QGroupBox(QStringLiteral("Perspective"), parent), host_(host) {
    setObjectName(QStringLiteral("GroupPerspective"));
    Horizontal = Field(this, "EditKeystoneHorizontal",
                       "Trapèze horizontal de la vue courante, en degrés (rotation autour de "
                       "l'axe vertical)");
    Vertical = Field(this, "EditKeystoneVertical",
                     "Trapèze vertical de la vue courante, en degrés (rotation autour de l'axe "
                     "horizontal)");
    QLabel* horizontalLabel =
        Caption(this, "LabelKeystoneHorizontal", "Trapèze horizontal", Horizontal);
    QLabel* verticalLabel = Caption(this, "LabelKeystoneVertical", "Trapèze vertical", Vertical);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    grid->addWidget(horizontalLabel, 0, 0);
    grid->addWidget(Horizontal, 0, 1);
    grid->addWidget(verticalLabel, 1, 0);
    grid->addWidget(Vertical, 1, 1);
    FourPoints = new QToolButton(this);
    FourPoints->setObjectName(QStringLiteral("ButtonKeystoneFourPoints"));
    FourPoints->setText(QStringLiteral("Perspective par 4 points"));
    FourPoints->setToolTip(QString::fromUtf8(
        "Corriger la perspective des deux vues d'après les paires C, A1, A2 et A3 posées sur les "
        "quatre coins d'un rectangle"));
    grid->addWidget(FourPoints, 2, 0, 1, 2, Qt::AlignLeft);
    grid->setColumnStretch(0, 1);
    for (QDoubleSpinBox* f : {Horizontal, Vertical})
        connect(f, &QDoubleSpinBox::valueChanged, this, [this] { Apply(); });
    Refresh();
}

void tperspectivefields::Refresh() {
    // Shown when the change being applied ends: the fields keep what the
    // user set meanwhile.
    if (applying_) return;
    const timg& view = CurrentView(host_);
    for (auto [field, degrees] : {std::pair{Horizontal, view.keystone.yawDegrees},
                                  std::pair{Vertical, view.keystone.pitchDegrees}}) {
        const QSignalBlocker quiet(field);
        // A parameter file may carry more than the hand allows: it is shown
        // as it is, not cut to the limit.
        const double limit =
            std::max(kMaxHandKeystoneDegrees, std::ceil(std::abs(degrees) * 100) / 100);
        field->setRange(-limit, limit);
        field->setValue(degrees);
    }
    setEnabled(!view.bitmap.isNull());
}

void tperspectivefields::FocusHorizontal() {
    Horizontal->setFocus(Qt::ShortcutFocusReason);
    Horizontal->selectAll();
}

void tperspectivefields::Apply() {
    if (applying_) {
        // The pair is being read again (its events run meanwhile): this
        // change follows.
        pending_ = true;
        return;
    }
    applying_ = true;
    do {
        pending_ = false;
        const timg& view = CurrentView(host_);
        const double yaw = Wanted(Horizontal, view.keystone.yawDegrees);
        const double pitch = Wanted(Vertical, view.keystone.pitchDegrees);
        if (yaw != view.keystone.yawDegrees || pitch != view.keystone.pitchDegrees)
            SetViewKeystone(host_, host_.LeftIsCurrent(), yaw, pitch);
    } while (pending_);
    applying_ = false;
    Refresh();
}

void BindPerspectiveCommands(tperspectivefields& fields, talignhost& host,
                             const std::function<void()>& showTab,
                             const std::function<void(const char*, std::function<void()>)>& bind) {
    tperspectivefields* f = &fields;
    bind("MenuBuild_Perspective", [f, showTab] {
        showTab();
        f->Refresh();
        f->FocusHorizontal();
    });
    bind("MenuRaz_Perspective", [f, &host] {
        CancelKeystones(host);
        f->Refresh();
    });
}
