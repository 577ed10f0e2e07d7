// The Montage window's tabs built from their table: the pages, their rows
// and controls, the pair buttons and their exclusive groups.
#include "montage/tformbuild2.h"

#include "core/programhooks.h"
#include "montage/flowbar_ui.h"
#include "montage/montagecontrols_ui.h"
#include "montage/narrowtabs_ui.h"
#include "montage/programwindows_ui.h"

#include <QButtonGroup>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

// A click callback from the table replaces the default, which selects the button's pair; for
// example, pair 3 is named ToolButtonPair3.
QToolButton* TFormBuild2::PairButton(QWidget* parent, const QString& text, const QString& hint,
                                     int pair, void (*click)(TFormBuild2&)) {
    auto* b = new QToolButton(parent);
    // Named by its pair: its hint is a text of the language files.
    b->setObjectName(QStringLiteral("ToolButtonPair%1").arg(pair));
    b->setText(text);
    b->setToolTip(hint);
    b->setCheckable(true);
    b->setMinimumWidth(36);
    if (click)
        connect(b, &QToolButton::clicked, this, [this, click] { click(*this); });
    else
        connect(b, &QToolButton::clicked, this, [this, pair] { SelectPair(pair); });
    return b;
}

// Every Lock button is kept in lockButtons_, besides joining its row's exclusive group in
// BuildTabs.
QToolButton* TFormBuild2::LockButton(QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setText(QStringLiteral("Lock"));
    b->setToolTip(QString::fromUtf8("Protéger les points posés"));
    b->setCheckable(true);
    b->setMinimumWidth(36);
    connect(b, &QToolButton::clicked, this, [this] { LockPoints(); });
    lockButtons_.append(b);
    return b;
}

// Text, Row and Built return null without creating anything, because BuildTabs handles them. A
// button that is made is stored in the field the table names, if any, and added to the open row,
// or to the column when no row is open.
QToolButton* TFormBuild2::BuildControl(const tcontrol& c, QWidget* page, QVBoxLayout* column,
                                       tflowlayout* row) {
    const QString text = QString::fromUtf8(c.text);
    const QString hint = c.hint ? QString::fromUtf8(c.hint) : QString();
    QToolButton* b = nullptr;
    switch (c.kind) {
    case tcontrolkind::Pair:
        b = PairButton(page, text, hint, c.pair, c.click);
        break;
    case tcontrolkind::Lock:
        b = LockButton(page);
        if (c.hint) b->setToolTip(hint);
        break;
    case tcontrolkind::Button:
        b = PlainButton(page, c.name, text, hint, (c.flags & CtlCheckable) != 0);
        if (c.flags & CtlHintOnly) b->setProperty("lngHintOnly", true);
        if (c.flags & CtlNeedsDisplay) b->setEnabled(AppWindows.FormMain != nullptr);
        // CtlDisabled is applied after CtlNeedsDisplay, so flags 2|8 leave the button disabled
        // even with a display window.
        if (c.flags & CtlDisabled) b->setEnabled(false);
        if (c.click) {
            auto* click = c.click;
            connect(b, &QToolButton::clicked, this, [this, click] { click(*this); });
        }
        break;
    case tcontrolkind::Later:
        b = LaterButton(page, c.name, text, hint);
        break;
    case tcontrolkind::Submenu: {
        auto* repeat = c.repeat;
        b = SubmenuButton(c.item, text, hint, [this, repeat] { return repeat(*this); });
        b->setObjectName(QString::fromUtf8(c.name));
        break;
    }
    case tcontrolkind::Action:
        b = ActionButton(page, Action(QString::fromUtf8(c.item)), text, hint);
        b->setObjectName(QString::fromUtf8(c.name));
        break;
    case tcontrolkind::Text:
    case tcontrolkind::Row:
    case tcontrolkind::Built:
        return nullptr;
    }
    if (c.field) this->*c.field = b;
    if (row)
        row->addWidget(b);
    else
        column->addWidget(b);
    return b;
}

// Each tab's controls are laid out in table order. Text and Row close the current row, a Built
// control receives the current row (which may be null), and every other kind goes through
// BuildControl.
void TFormBuild2::BuildTabs() {
    PageControl1 = new tnarrowtabs(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    for (const ttab& tab : TabTable()) {
        auto* page = new QWidget(PageControl1);
        page->setObjectName(QString::fromUtf8(tab.name));
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(4, 4, 4, 4);
        column->setSpacing(3);
        const int i = PageControl1->addTab(page, QString::fromUtf8(tab.caption));
        if (tab.hint) PageControl1->setTabToolTip(i, QString::fromUtf8(tab.hint));

        // The pair and Lock buttons of a row are one exclusive group.
        tflowlayout* row = nullptr;
        QList<QToolButton*> pairs;
        // Closing a row puts its collected pair and Lock buttons into one exclusive QButtonGroup,
        // so checking one unchecks the rest, then forgets the row. A row without such buttons
        // makes no group.
        auto endRow = [&] {
            if (!pairs.isEmpty()) {
                auto* g = new QButtonGroup(this);
                g->setExclusive(true);
                for (QToolButton* b : pairs) g->addButton(b);
                pairGroups_.append(g);
                pairs.clear();
            }
            row = nullptr;
        };
        for (const tcontrol& c : tab.controls) {
            switch (c.kind) {
            case tcontrolkind::Text:
                endRow();
                column->addWidget(InstructionLabel(page, c.text));
                break;
            case tcontrolkind::Row:
                endRow();
                row = FlowRow(column);
                break;
            case tcontrolkind::Built:
                c.build(*this, page, column, row);
                break;
            default: {
                QToolButton* b = BuildControl(c, page, column, row);
                if (c.kind == tcontrolkind::Pair || c.kind == tcontrolkind::Lock) pairs.append(b);
                break;
            }
            }
        }
        // The last row is closed when the table ends, and the stretch keeps the controls at the
        // top of the page.
        endRow();
        column->addStretch();
    }

    // The SBC fields are filled through the table's field pointers during the loop, so this list
    // can only be formed afterwards.
    centreButtons_ = {SBCPoint, SBCOrient, SBCManual};
    // Connecting only after every addTab keeps PageControlChange from running on the
    // currentChanged signal that QTabWidget emits when the first tab is added.
    connect(PageControl1, &QTabWidget::currentChanged, this,
            [this](int index) { PageControlChange(index); });
}
