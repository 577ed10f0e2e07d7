// The table of the program's windows in their fixed order, the display
// window first; the start-up fills it and the Montage window reaches the
// other windows through it.
#pragma once

#include <QList>
#include <QWidget>

class QDialog;
class TAboutBox;
class TFormBuild2;
class TFormDiaporama;
class TFormDirImg;
class TFormDragDropOptions;
class TFormGeometry;
class TFormList;
class TFormMain;
class TFormOpJpeg;
class TFormPt;
class TFormRearWinExpert;
class TFormRearWindowing;
class TFormRepOpenImg;
class TFormSave;
class TFormSize;
class TFormZoom;
class TSeparDialog;
class tpreviewwindow;

struct tappwindows {
    TFormMain* FormMain = nullptr;
    TFormBuild2* FormBuild2 = nullptr;
    QWidget* FormZoom = nullptr;
    QWidget* FormSave = nullptr;
    QWidget* FormGeometry = nullptr;
    QWidget* FormPt = nullptr;
    QWidget* FormRepOpenImg = nullptr;
    QWidget* SeparDialog = nullptr;
    QWidget* AboutBox = nullptr;
    QWidget* FormDiaporama = nullptr;
    QWidget* FormList = nullptr;
    QWidget* FormRearWindowing = nullptr;
    QWidget* FormImg = nullptr;
    QWidget* FormOpJpeg = nullptr;
    QWidget* FormSize = nullptr;
    QWidget* FormDragDropOptions = nullptr;
    QWidget* FormEdit = nullptr;
    QWidget* FormView = nullptr;
    QWidget* LngForm = nullptr;
    QWidget* FormRearWinExpert = nullptr;
    QWidget* FormDirImg = nullptr;

    // Every window in creation order (the order of the settings file).
    QList<QWidget*> InOrder() const;

    // The windows by their kind: null while a slot is empty or holds a
    // window of another kind (a placeholder, a test's stand-in).
    TFormZoom* Zoom() const;
    TFormSave* Save() const;
    TFormGeometry* Geometry() const;
    TFormPt* PointsTable() const;
    TFormRepOpenImg* Redirection() const;
    TSeparDialog* Separation() const;
    TAboutBox* About() const;
    TFormDiaporama* Slideshow() const;
    TFormList* List() const;
    TFormRearWindowing* RearWindowing() const;
    TFormOpJpeg* JpegOptions() const;
    TFormSize* SizeDialog() const;
    TFormDragDropOptions* DragDropOptions() const;
    TFormRearWinExpert* RearWinExpert() const;
    TFormDirImg* Sorter() const;
    QDialog* LanguageChooser() const;
    tpreviewwindow* Preview() const;
};

extern tappwindows AppWindows;
