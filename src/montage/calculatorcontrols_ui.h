// Controls the two stereo-window calculators build alike: named buttons and
// fields, field texts rewritten without moving the cursor of a field being
// typed in, and where they open.
#pragma once

class QLineEdit;
class QPushButton;
class QString;
class QWidget;

QPushButton* NamedButton(QWidget* parent, const char* name, const char* caption);
QLineEdit* NamedEdit(QWidget* parent, const char* name);
// Rewrites the field only when its text changes.
void SetFieldText(QLineEdit* edit, const QString& text);
// A calculator about to appear: centred over `over` when it is shown (else on
// the screen), inside the desktop.
void CentreCalculator(QWidget* calculator, const QWidget* over);
