// The "Perspective" fields of the alignment tab: the current view's
// horizontal and vertical keystone in degrees, applied as they change.
#pragma once

#include <QGroupBox>

#include <functional>

class QDoubleSpinBox;
class QToolButton;
class talignhost;

class tperspectivefields : public QGroupBox {
public:
    tperspectivefields(QWidget* parent, talignhost& host);

    // Yaw (horizontal keystone) and pitch (vertical keystone) of the current
    // view. The arrows, the wheel and the arrow keys apply each step at once;
    // a typed value applies with Enter or when the field is left.
    QDoubleSpinBox* Horizontal = nullptr;
    QDoubleSpinBox* Vertical = nullptr;
    // "Perspective par 4 points", under the fields: the Montage window runs
    // it as it runs the menu item of the same name.
    QToolButton* FourPoints = nullptr;

    // Shows the current view's correction (applying nothing); the fields are
    // disabled while the view holds no picture. Called again once a change
    // being applied has ended.
    void Refresh();
    // The horizontal field takes the focus, its text selected.
    void FocusHorizontal();

private:
    void Apply();

    talignhost& host_;
    // A change is applied (the pair read again); a further change made
    // meanwhile is applied after it.
    bool applying_ = false;
    bool pending_ = false;
};

// The menu items of the correction: "Perspective..." shows `fields` on its
// tab (`showTab`) with the focus in the horizontal field; "Annuler la
// perspective" cancels both views' corrections. Bound through `bind`, the
// Montage window's action registry. ("Perspective par 4 points" is the
// Montage window's own: it shows a result line.)
void BindPerspectiveCommands(tperspectivefields& fields, talignhost& host,
                             const std::function<void()>& showTab,
                             const std::function<void(const char*, std::function<void()>)>& bind);
