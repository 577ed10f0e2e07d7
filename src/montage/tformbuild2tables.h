// The Montage window's commands and tabs as tables: each menu item's command
// and each tab's controls, in the order the window shows them.
#pragma once

#include "core/settings.h"

#include <vector>

class QToolButton;
class QVBoxLayout;
class QWidget;
class TFormBuild2;
class tflowlayout;

// When a command is bound: always, or only beside the display window (its
// item stays disabled without it).
enum class tneed { Always, Display };

// How an item shows its state: not at all, a check mark, or one of the
// items of a group of which one is checked (the command checks its item).
enum class tcheck { None, Check, RadioGrid, RadioPoints, RadioWindowing, RadioMouse };

// One menu item's command; `name` is its name in the main menu table.
struct tcommand {
    const char* name;
    tneed need;
    tcheck check;
    void (*run)(TFormBuild2&);
};

// A submenu whose children remember their position in a setting and check
// themselves; `run` gets the child's position.
struct trememberedmenu {
    const char* menu;
    int tsettings::*index;
    tneed need;
    void (*run)(TFormBuild2&, int);
};

// A checkable option item that writes its check into a setting.
struct tsettingtoggle {
    const char* name;
    bool tsettings::*flag;
};

// The kinds of controls a tab is made of.
enum class tcontrolkind {
    Text,    // an instruction on a line of its own
    Row,     // the controls that follow share a wrapping row
    Pair,    // a pair button: selects its pair of points
    Lock,    // a Lock button: protects the placed points
    Button,  // a button with its own text, hint and command
    Later,   // a button brought to life later, disabled until then
    Submenu, // a button dropping down a remembered submenu
    Action,  // a button showing a menu item's action
    Built    // anything else, made by `build`
};

// Button flags.
enum : int { CtlCheckable = 1, CtlNeedsDisplay = 2, CtlHintOnly = 4, CtlDisabled = 8 };

// One control of a tab.
struct tcontrol {
    tcontrolkind kind;
    const char* name; // object name, or the menu item of an Action
    const char* text;
    const char* hint;
    int pair;                         // the pair of a Pair button
    int flags;                        // Ctl… flags of a Button
    QToolButton* TFormBuild2::*field; // where the window keeps it, or null
    const char* item;                 // the submenu or menu item it shows
    void (*click)(TFormBuild2&);
    int (*repeat)(TFormBuild2&); // the child a right click on a Submenu runs
    void (*build)(TFormBuild2&, QWidget* page, QVBoxLayout* column, tflowlayout* row);
};

// One tab: its page's name, its caption and hint, its controls.
struct ttab {
    const char* name;
    const char* caption;
    const char* hint;
    std::vector<tcontrol> controls;
};
