// The program's windows, created once at start-up in their fixed order; the
// display window first, as the application's main window.
#pragma once

#include "montage/programwindows_ui.h"

class TFormEdit;
class TLngForm;

// Creates the 21 windows in order. Each window's objectName is its settings
// section name.
void CreateWindows();
// Destroys them in reverse order.
void DestroyWindows();

// The language windows by their kind: null while a slot is empty or holds a
// window of another kind. The window table stands beside the language module
// on the same floor and cannot name them; the start-up, which creates them,
// can.
TLngForm* LanguageChooserWindow();
TFormEdit* LanguageEditorWindow();
