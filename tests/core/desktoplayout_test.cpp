// Window placement of the two desktop arrangements.
#include "core/desktoplayout.h"

#include <gtest/gtest.h>

TEST(DesktopLayout, MontageAtTheRightOn1280x1024) {
    tdesktoplayout l = DesktopLayout(0, 1280, 1024);
    EXPECT_EQ(l.magnifier, QRect(810, 724, 170, 205));
    EXPECT_EQ(l.montage, QRect(990, 0, 290, 989));
    EXPECT_EQ(l.display, QRect(0, 0, 990, 989));
}

TEST(DesktopLayout, MontageAtTheLeftOn1280x1024) {
    tdesktoplayout l = DesktopLayout(1, 1280, 1024);
    EXPECT_EQ(l.magnifier, QRect(300, 724, 170, 205));
    EXPECT_EQ(l.montage, QRect(0, 0, 290, 989));
    EXPECT_EQ(l.display, QRect(290, 0, 990, 989));
}

TEST(DesktopLayout, WindowsOffScreenArePulledBack) {
    // Left edge beyond the screen width minus 30: the right edge meets the screen's.
    EXPECT_EQ(PullOntoScreen(QRect(1260, 10, 300, 200), 1280, 1024), QPoint(980, 10));
    // Almost entirely off to the left and the top.
    EXPECT_EQ(PullOntoScreen(QRect(-290, -190, 300, 200), 1280, 1024), QPoint(0, 0));
    // A window that is on screen stays where it is.
    EXPECT_EQ(PullOntoScreen(QRect(100, 100, 300, 200), 1280, 1024), QPoint(100, 100));
}

TEST(DesktopLayout, AWiderMontageWindowNarrowsTheDisplayAndMovesTheMagnifier) {
    // 330 pixels of controls: the column widens, the magnifier keeps its
    // 180 pixels to the left of it (1280 - 330 - 180 = 770).
    tdesktoplayout l = DesktopLayout(0, 1280, 1024, 330);
    EXPECT_EQ(l.montage, QRect(950, 0, 330, 989));
    EXPECT_EQ(l.display, QRect(0, 0, 950, 989));
    EXPECT_EQ(l.magnifier, QRect(770, 724, 170, 205));
    l = DesktopLayout(1, 1280, 1024, 330);
    EXPECT_EQ(l.display, QRect(330, 0, 950, 989));
    EXPECT_EQ(l.magnifier, QRect(340, 724, 170, 205));
    // Narrower needs keep the design column; the column never passes half the screen.
    EXPECT_EQ(DesktopLayout(0, 1280, 1024, 200).montage.width(), 290);
    EXPECT_EQ(DesktopLayout(0, 800, 600, 700).montage, QRect(400, 0, 400, 565));
}

TEST(DesktopLayout, ASavedMontageWidthComesBackNoWiderThanTheColumn) {
    const QRect screen(0, 0, 1920, 1080);
    struct {
        QRect saved;
        int needed;
        QRect expected;
    } cases[] = {
        // Widened to 609 at the right edge: back to 290, the right edge kept.
        {QRect(1311, 0, 609, 1045), 250, QRect(1630, 0, 290, 1045)},
        // At the left: the left edge kept.
        {QRect(0, 0, 609, 1045), 250, QRect(0, 0, 290, 1045)},
        // Controls that need 330 keep 330.
        {QRect(1311, 0, 609, 1045), 330, QRect(1590, 0, 330, 1045)},
        // Already inside the column: untouched.
        {QRect(1630, 20, 290, 800), 250, QRect(1630, 20, 290, 800)},
        {QRect(500, 20, 200, 800), 250, QRect(500, 20, 200, 800)},
        // Never wider than half the screen, however much the controls ask.
        {QRect(0, 0, 1500, 800), 1200, QRect(0, 0, 960, 800)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MontageBoundsInColumn(c.saved, screen, c.needed), c.expected)
            << c.saved.x() << "," << c.saved.width() << " needing " << c.needed;
    // A second screen to the right counts from its own edges.
    EXPECT_EQ(MontageBoundsInColumn(QRect(3000, 0, 609, 900), QRect(1920, 0, 1280, 1024), 250),
              QRect(3319, 0, 290, 900));
}

TEST(DesktopLayout, AWindowIsMovedJustEnoughToLieInsideTheDesktop) {
    // A desktop of 1920 x 1050 below a 30-pixel panel.
    const QRect area(0, 30, 1920, 1050);
    struct tcase {
        const char* name;
        QRect frame;
        QPoint expected;
    };
    const tcase cases[] = {
        {"inside stays", QRect(100, 200, 317, 357), QPoint(100, 200)},
        // The magnifier at 300 px placed for 150 px: 1080 - 300 + 357 runs past the bottom.
        {"past the bottom", QRect(1440, 780, 317, 357), QPoint(1440, 1080 - 357)},
        {"past the right", QRect(1800, 100, 317, 357), QPoint(1920 - 317, 100)},
        {"above the panel", QRect(10, 0, 200, 100), QPoint(10, 30)},
        {"left of the screen", QRect(-50, 300, 200, 100), QPoint(0, 300)},
        {"larger than the desktop", QRect(500, 500, 2500, 1200), QPoint(0, 30)},
    };
    for (const tcase& c : cases) EXPECT_EQ(KeepWindowInside(c.frame, area), c.expected) << c.name;
}

TEST(DesktopLayout, ACentredWindowStaysInsideTheDesktop) {
    const QRect area(0, 0, 1920, 1080);
    EXPECT_EQ(CentredWindow(QSize(400, 300), area, area), QPoint(760, 390));
    // Centred on a window near the corner, pulled back inside.
    EXPECT_EQ(CentredWindow(QSize(400, 300), QRect(0, 0, 200, 100), area), QPoint(0, 0));
    EXPECT_EQ(CentredWindow(QSize(600, 400), QRect(1600, 0, 320, 1050), area), QPoint(1320, 325));
}
