// Controls the two stereo-window calculators build alike.
#include "montage/calculatorcontrols_ui.h"

#include "core/desktoplayout.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

// Owned and deleted by `parent`; the object name is what a lookup by name finds.
QPushButton* NamedButton(QWidget* parent, const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    // Enter in a field must not press a button of the dialog.
    b->setAutoDefault(false);
    return b;
}

QLineEdit* NamedEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

void SetFieldText(QLineEdit* edit, const QString& text) {
    // setText puts the cursor at the end even when the text is the same, so an unchanged field
    // being typed in is not touched.
    if (edit->text() != text) edit->setText(text);
}

void CentreCalculator(QWidget* calculator, const QWidget* over) {
    // A null or hidden `over` sends the calculator to the primary screen's free area; with no
    // screen it stays where it was.
    const bool onWindow = over && over->isVisible();
    QScreen* screen = onWindow ? over->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QRect target = onWindow ? over->frameGeometry() : area;
    calculator->move(CentredWindow(calculator->frameGeometry().size(), target, area));
}
