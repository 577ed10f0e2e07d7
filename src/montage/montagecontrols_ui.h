// The small controls the Montage window's bars and tabs are made of.
#pragma once

#include <QString>

class QAction;
class QLabel;
class QToolButton;
class QVBoxLayout;
class QWidget;
class tflowlayout;

// A numbered instruction of a tab, wrapped in the window's width.
QLabel* InstructionLabel(QWidget* parent, const char* text);

// A button with a text and a hint of its own.
QToolButton* PlainButton(QWidget* parent, const char* name, const QString& text,
                         const QString& hint, bool checkable = false);

// A button whose command comes later stays visible and disabled.
QToolButton* LaterButton(QWidget* parent, const char* name, const QString& text,
                         const QString& hint);

// A button showing a menu item's action under a short text of its own: the
// shared action would otherwise put its menu caption back on every change.
QToolButton* ActionButton(QWidget* parent, QAction* a, const QString& text, const QString& hint);

// A row of controls that wraps where the window's width ends.
tflowlayout* FlowRow(QVBoxLayout* into);
