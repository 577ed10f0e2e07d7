// The table of the program's windows.
#include "montage/programwindows_ui.h"

#include "aids/tformsize.h"
#include "aids/tformzoom.h"
#include "core/previewlink.h"
#include "display/tformmain.h"
#include "input/tformdragdropoptions.h"
#include "input/tsepardialog.h"
#include "lists/tformdiaporama.h"
#include "lists/tformdirimg.h"
#include "lists/tformlist.h"
#include "lists/tformrepopenimg.h"
#include "montage/taboutbox.h"
#include "montage/tformbuild2.h"
#include "montage/tformgeometry.h"
#include "montage/tformpt.h"
#include "montage/tformrearwindowing.h"
#include "montage/tformrearwinexpert.h"
#include "montage/tformsave.h"
#include "output/tformopjpeg.h"

#include <QDialog>

// Every slot stays null until start-up fills it.
tappwindows AppWindows;

// Empty slots appear as null entries among the 21. A window's position is its place here, so
// inserting a slot shifts every later one.
QList<QWidget*> tappwindows::InOrder() const {
    return {FormMain,     FormBuild2,    FormZoom,       FormSave,
            FormGeometry, FormPt,        FormRepOpenImg, SeparDialog,
            AboutBox,     FormDiaporama, FormList,       FormRearWindowing,
            FormImg,      FormOpJpeg,    FormSize,       FormDragDropOptions,
            FormEdit,     FormView,      LngForm,        FormRearWinExpert,
            FormDirImg};
}

// Each typed getter is a qobject_cast of its slot, which gives null for a null slot or a window of
// another class.
TFormZoom* tappwindows::Zoom() const {
    return qobject_cast<TFormZoom*>(FormZoom);
}

TFormSave* tappwindows::Save() const {
    return qobject_cast<TFormSave*>(FormSave);
}

TFormGeometry* tappwindows::Geometry() const {
    return qobject_cast<TFormGeometry*>(FormGeometry);
}

TFormPt* tappwindows::PointsTable() const {
    return qobject_cast<TFormPt*>(FormPt);
}

TFormRepOpenImg* tappwindows::Redirection() const {
    return qobject_cast<TFormRepOpenImg*>(FormRepOpenImg);
}

TSeparDialog* tappwindows::Separation() const {
    return qobject_cast<TSeparDialog*>(SeparDialog);
}

TAboutBox* tappwindows::About() const {
    return qobject_cast<TAboutBox*>(AboutBox);
}

TFormDiaporama* tappwindows::Slideshow() const {
    return qobject_cast<TFormDiaporama*>(FormDiaporama);
}

TFormList* tappwindows::List() const {
    return qobject_cast<TFormList*>(FormList);
}

TFormRearWindowing* tappwindows::RearWindowing() const {
    return qobject_cast<TFormRearWindowing*>(FormRearWindowing);
}

TFormOpJpeg* tappwindows::JpegOptions() const {
    return qobject_cast<TFormOpJpeg*>(FormOpJpeg);
}

TFormSize* tappwindows::SizeDialog() const {
    return qobject_cast<TFormSize*>(FormSize);
}

TFormDragDropOptions* tappwindows::DragDropOptions() const {
    return qobject_cast<TFormDragDropOptions*>(FormDragDropOptions);
}

TFormRearWinExpert* tappwindows::RearWinExpert() const {
    return qobject_cast<TFormRearWinExpert*>(FormRearWinExpert);
}

TFormDirImg* tappwindows::Sorter() const {
    return qobject_cast<TFormDirImg*>(FormDirImg);
}

// Accepts any QDialog, whatever its subclass.
QDialog* tappwindows::LanguageChooser() const {
    return qobject_cast<QDialog*>(LngForm);
}

// dynamic_cast rather than qobject_cast, so the window can be reached as a type it inherits beside
// QWidget. The result is null for an empty slot or a window without that type.
tpreviewwindow* tappwindows::Preview() const {
    return dynamic_cast<tpreviewwindow*>(FormView);
}
