// The Montage window's tables against the window built from them: every name
// resolves to a menu item or a control, an unknown or twice-bound item is
// refused aloud, and the window table's typed accessors tell kinds apart.
#include "core/runflags.h"
#include "core/settings.h"
#include "display/tformmain.h"
#include "input/tsepardialog.h"
#include "montage/programwindows_ui.h"
#include "montage/tformbuild2.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

// Each test gets default settings and a new display window and Montage window, in that order, so
// the Montage window is built with the display window already in place. gStarted stays false for
// the whole test.
class MontageTables : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = Settings;
        Settings = tsettings();
        gStarted = false;
        AppWindows.FormMain = new TFormMain();
        form = new TFormBuild2();
        AppWindows.FormBuild2 = form;
    }
    // The Montage window is deleted before the display window, the reverse of creation. AppWindows
    // is then reset so no slot still points at a deleted window, and CurPoint and PointsLocked go
    // back to 0 and false.
    void TearDown() override {
        delete form;
        delete AppWindows.FormMain;
        AppWindows = tappwindows();
        Settings = saved_;
        CurPoint = 0;
        PointsLocked = false;
    }
    TFormBuild2* form = nullptr;

private:
    tsettings saved_;
};

TEST_F(MontageTables, EveryCommandNamesAMenuItemOnceAndEnablesIt) {
    QSet<QString> seen;
    // item checks one name from the command or toggle table: a name met a second time fails, and a
    // name with no action fails and returns nullptr, which the loops then skip.
    auto item = [&](const char* name) {
        const QString n = QString::fromUtf8(name);
        EXPECT_FALSE(seen.contains(n)) << name << " has two rows";
        seen.insert(n);
        QAction* a = form->Action(n);
        EXPECT_NE(a, nullptr) << name;
        return a;
    };
    for (const tcommand& c : TFormBuild2::CommandTable()) {
        QAction* a = item(c.name);
        if (!a) continue;
        // The display window is there: every command is bound.
        EXPECT_TRUE(a->isEnabled()) << c.name;
        // Only commands whose check kind is not tcheck::None are required to be checkable.
        if (c.check != tcheck::None) {
            EXPECT_TRUE(a->isCheckable()) << c.name;
        }
    }
    for (const tsettingtoggle& t : TFormBuild2::ToggleTable()) {
        QAction* a = item(t.name);
        if (a) {
            EXPECT_TRUE(a->isEnabled() && a->isCheckable()) << t.name;
        }
    }
    // Remembered entries name submenus, so they are looked up with Submenu rather than Action and
    // are not added to seen.
    for (const trememberedmenu& r : TFormBuild2::RememberedTable())
        EXPECT_NE(form->Submenu(QString::fromUtf8(r.menu)), nullptr) << r.menu;
}

// There is no fixture here, so AppWindows holds no display window. Each command must then be
// enabled exactly when its need is tneed::Always, and every other command must be disabled.
TEST(MontageTablesAlone, WithoutTheDisplayWindowOnlyItsCommandsStayDisabled) {
    const tsettings saved = Settings;
    Settings = tsettings();
    AppWindows = tappwindows();
    {
        TFormBuild2 form;
        for (const tcommand& c : TFormBuild2::CommandTable()) {
            QAction* a = form.Action(QString::fromUtf8(c.name));
            ASSERT_NE(a, nullptr) << c.name;
            EXPECT_EQ(a->isEnabled(), c.need == tneed::Always) << c.name;
        }
    }
    AppWindows = tappwindows();
    Settings = saved;
}

// The parameter-file items sit in the remembered "Ouvrir..." submenu and
// carry commands of their own: one choice opens one file dialog.
TEST_F(MontageTables, AnItemWithItsOwnCommandInARememberedSubmenuRunsOnce) {
    // Every 250 ms the timer looks for a modal widget it has not counted yet. It counts it and
    // queues its reject. One dialog seen over several ticks counts once because it equals last, so
    // a second dialog from the same choice would make shown 2.
    for (const char* name : {"MenuFile_OpenParams", "MenuFile_ApplyParams"}) {
        int shown = 0;
        QPointer<QWidget> last;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&shown, &last] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal == last) return;
            ++shown;
            last = modal;
            // Queued so that reject runs after this slot returns, inside the dialog's own event
            // loop.
            QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
        });
        closer.start(250);
        form->Action(QString::fromUtf8(name))->trigger();
        closer.stop();
        EXPECT_EQ(shown, 1) << name;
    }
}

// Each tab page must exist under its table name. For each control, a field pointer must be
// non-null and lie inside that page, an item must resolve to an action, and a non-empty name must
// resolve to a tool button under the page.
TEST_F(MontageTables, EveryTabControlIsBuiltUnderItsName) {
    for (const ttab& tab : TFormBuild2::TabTable()) {
        auto* page = form->findChild<QWidget*>(QString::fromUtf8(tab.name));
        ASSERT_NE(page, nullptr) << tab.name;
        for (const tcontrol& c : tab.controls) {
            if (c.field) {
                ASSERT_NE(form->*c.field, nullptr) << tab.name << " " << c.text;
                EXPECT_TRUE(page->isAncestorOf(form->*c.field)) << c.text;
            }
            if (c.item) {
                EXPECT_NE(form->Action(QString::fromUtf8(c.item)), nullptr) << c.item;
            }
            if (c.name[0] != '\0') {
                EXPECT_NE(page->findChild<QToolButton*>(QString::fromUtf8(c.name)), nullptr)
                    << tab.name << " " << c.name;
            }
        }
    }
}

// Each case must throw std::invalid_argument with exactly the given text and never run the
// callback. An empty name yields the message ending right after "named ". MenuHelp_About must
// already be bound by the window itself.
TEST_F(MontageTables, BindRefusesAnUnknownOrTwiceBoundItemByName) {
    struct tcase {
        const char* name;
        const char* says;
    };
    const tcase cases[] = {
        {"MenuFile_NoSuchItem", "no menu item named MenuFile_NoSuchItem"},
        {"", "no menu item named "},
        {"MenuHelp_About", "bound twice: MenuHelp_About"},
    };
    for (const tcase& c : cases) {
        bool ran = false;
        try {
            form->Bind(c.name, [&ran] { ran = true; });
            // Reached only when Bind returns instead of throwing.
            ADD_FAILURE() << "accepted " << c.name;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), c.says);
        }
        EXPECT_FALSE(ran);
    }
}

// Separation and Geometry must return nullptr when a slot holds a plain QWidget, and Separation
// must return the stored pointer once it is a TSeparDialog. The slots are cleared at the end
// because placeholder and separ are locals that die with the test body.
TEST_F(MontageTables, TypedAccessorsAnswerOnlyForTheirKind) {
    EXPECT_EQ(AppWindows.Separation(), nullptr);
    QWidget placeholder;
    AppWindows.SeparDialog = &placeholder;
    AppWindows.FormGeometry = &placeholder;
    EXPECT_EQ(AppWindows.Separation(), nullptr) << "a placeholder is no separation dialog";
    EXPECT_EQ(AppWindows.Geometry(), nullptr);
    TSeparDialog separ;
    AppWindows.SeparDialog = &separ;
    EXPECT_EQ(AppWindows.Separation(), &separ);
    AppWindows.SeparDialog = nullptr;
    AppWindows.FormGeometry = nullptr;
}

} // namespace
