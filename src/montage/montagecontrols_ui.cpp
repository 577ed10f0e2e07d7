// The small controls the Montage window's bars and tabs are made of.
#include "montage/montagecontrols_ui.h"

#include "montage/flowbar_ui.h"

#include <QAction>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

QLabel* InstructionLabel(QWidget* parent, const char* text) {
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setWordWrap(true);
    return l;
}

QToolButton* PlainButton(QWidget* parent, const char* name, const QString& text,
                         const QString& hint, bool checkable) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromUtf8(name));
    b->setText(text);
    b->setToolTip(hint);
    b->setCheckable(checkable);
    b->setAutoRaise(false);
    return b;
}

QToolButton* LaterButton(QWidget* parent, const char* name, const QString& text,
                         const QString& hint) {
    QToolButton* b = PlainButton(parent, name, text, hint);
    b->setEnabled(false);
    return b;
}

QToolButton* ActionButton(QWidget* parent, QAction* a, const QString& text, const QString& hint) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QStringLiteral("ToolButton_") + a->objectName());
    b->setDefaultAction(a);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Texts of its own, not the action's: a language file carries them
    // (and replaces these properties), the action's changes keep them.
    b->setProperty("lngOwnText", text);
    b->setProperty("lngOwnHint", hint);
    auto own = [b] {
        b->setText(b->property("lngOwnText").toString());
        b->setToolTip(b->property("lngOwnHint").toString());
    };
    own();
    QObject::connect(a, &QAction::changed, b, own);
    return b;
}

tflowlayout* FlowRow(QVBoxLayout* into) {
    auto* h = new tflowlayout(nullptr, 2);
    into->addLayout(h);
    return h;
}
