// The crop modes and the window tab's frame controls over the Montage window.
#include "montage/cropcommands_ui.h"

#include "core/runflags.h"
#include "core/settings.h"
#include "display/tformmain.h"
#include "montage/programwindows_ui.h"
#include "montage/tformbuild2.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>

namespace {

QLineEdit* Field(const TFormBuild2& form, const char* name) {
    // Null when the form has no child of that name; every caller here uses the result at once, so
    // EditWinW and EditWinH must exist.
    return form.findChild<QLineEdit*>(QString::fromLatin1(name));
}

} // namespace

void tcropcommands::Connect() {
    auto* ratio = form_.findChild<QComboBox*>(QStringLiteral("ComboBoxWinSize"));
    {
        // Blocked so that clearing and refilling emit no index change; the box ends on item 0, no
        // constraint.
        const QSignalBlocker quiet(ratio);
        ratio->clear();
        for (const tratioitem& item : kRatioItems) ratio->addItem(QString::fromUtf8(item.caption));
        ratio->setCurrentIndex(0);
    }
    ratio->setEnabled(true);
    // Only the user's choice runs the change; the box shown back stays quiet.
    QObject::connect(ratio, &QComboBox::activated, &form_, [this, ratio](int index) {
        // ChooseRatio may name another item than the one picked: the empty last item shows item 1.
        const int shown = ChooseRatio(*this, index);
        const QSignalBlocker quiet(ratio);
        ratio->setCurrentIndex(shown);
    });

    QToolButton* frame = form_.SBCadre1;
    frame->setEnabled(true);
    // The size fields follow the button however it moves (pair buttons, Lock, W1).
    QObject::connect(frame, &QToolButton::toggled, &form_, [this](bool down) {
        for (const char* n : {"EditWinW", "EditWinH"}) Field(form_, n)->setEnabled(down);
    });
    // clicked comes only from a press, not from setChecked, so ShowFrameButton can move the button
    // without running this again; toggled above follows both.
    QObject::connect(frame, &QToolButton::clicked, &form_,
                     [this](bool down) { FrameButtonClick(*this, down); });

    const std::pair<const char*, void (*)(tcropcontrols&)> buttons[] = {
        {"ToolButtonGetAutoCropSize", FrameFromAutoWindow},
        {"ToolButtonGetCropSize", FrameFromPage},
        {"ToolButtonSetCropSize", FrameFromFields},
    };
    for (const auto& [name, run] : buttons) {
        auto* b = form_.findChild<QToolButton*>(QString::fromLatin1(name));
        b->setEnabled(true);
        // `run` is copied by name because a structured binding cannot be captured directly in
        // C++17.
        QObject::connect(b, &QToolButton::clicked, &form_, [this, run = run] { run(*this); });
    }
}

void tcropcommands::Rerun() {
    // Goes through the crop submenu's item at CropIndex, so the menu's own handler runs the mode.
    form_.DoMenuItem(form_.Submenu(QStringLiteral("MenuView_Crop")), Settings.CropIndex);
}

void tcropcommands::SetAutomatic() {
    form_.RunAction(form_.Action(QStringLiteral("MenuView_ApplyAutoCrop")));
}

void tcropcommands::Popup(int x, int y) {
    QMenu* crop = form_.Submenu(QStringLiteral("MenuView_Crop"));
    form_.PopupSubmenu(crop, x, y);
    QMenu* copy = form_.PopupCopy(crop);
    // Without a copy there is nothing to follow. The hide signal comes whether or not an item was
    // chosen, so a popup dismissed without a choice still applies the typed size.
    if (!copy) return;
    // The chosen mode runs first; the typed size then applies to the frame.
    QObject::connect(copy, &QMenu::aboutToHide, &form_,
                     [this] { QTimer::singleShot(0, &form_, [this] { FrameFromFields(*this); }); });
}

tdisplaystate* tcropcommands::Display() {
    // Null until the main display window exists; the crop commands check for it.
    return AppWindows.FormMain ? &AppWindows.FormMain->Display : nullptr;
}

tsettings& tcropcommands::Choices() {
    return Settings;
}

// The ratio terms are globals handed out by reference, so the crop code writes them in place.
int& tcropcommands::RatioW() {
    return WinRatioW;
}

int& tcropcommands::RatioH() {
    return WinRatioH;
}

int tcropcommands::CurrentPair() const {
    return CurPoint;
}

void tcropcommands::ShowAutoWindowText(const QString& text) {
    form_.LabelAutoWin->setText(text);
}

void tcropcommands::ShowFrameSizeFields(const QString& width, const QString& height) {
    Field(form_, "EditWinW")->setText(width);
    Field(form_, "EditWinH")->setText(height);
}

QString tcropcommands::FrameWidthField() const {
    return Field(form_, "EditWinW")->text();
}

QString tcropcommands::FrameHeightField() const {
    return Field(form_, "EditWinH")->text();
}

void tcropcommands::ShowFrameButton(bool down) {
    // setChecked emits toggled, so the size fields follow, but not clicked.
    form_.SBCadre1->setChecked(down);
}

void tcropcommands::PressSmoothingButton() {
    form_.ToolButtonLissage->setChecked(true);
}

void tcropcommands::ToggleMarkers() {
    // The markers change through the GridNone item's own action.
    form_.RunAction(form_.Action(QStringLiteral("MenuView_GridNone")));
}

void tcropcommands::SelectPair(int index) {
    form_.SelectPair(index);
}

void tcropcommands::PressLockButtons() {
    form_.PressLockButtons();
}

void tcropcommands::Compose() {
    // Nothing is recomposed while the display window does not exist.
    if (AppWindows.FormMain) AppWindows.FormMain->Compose();
}
