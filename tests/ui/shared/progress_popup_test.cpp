// The progress pop-up: how the bar follows the steps, and the window it disables meanwhile.
#include "ui/progress_popup.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <gtest/gtest.h>

namespace brendok {
namespace {

TEST(ProgressPopup, BarFollowsTheSteps) {
    struct Case {
        int total; // 0: SetTotal never called
        int steps;
        int position;
        int maximum;
    };
    // Above 100 steps the scale is total / 100 and the place is count / scale rounded to nearest,
    // halves up. With 250, step 1 is 0.4 and stays at 0, step 2 is 0.8 and gives 1, step 4 is 1.6
    // and gives 2. With 1000, step 5 is 0.5 and already gives 1. Steps past the total leave the
    // bar at its maximum.
    const Case cases[] = {
        // scale 1 before SetTotal
        {0, 1, 1, 100},
        {0, 37, 37, 100},
        {0, 130, 100, 100},
        // fewer than 100 steps: one place per step
        {40, 1, 1, 40},
        {40, 39, 39, 40},
        {40, 40, 40, 40},
        {40, 45, 40, 40},
        {99, 99, 99, 99},
        {100, 57, 57, 100},
        {100, 100, 100, 100},
        // scale 2.5: a place every two or three steps
        {250, 1, 0, 100},
        {250, 2, 1, 100},
        {250, 3, 1, 100},
        {250, 4, 2, 100},
        {250, 198, 79, 100},
        {250, 199, 80, 100},
        {250, 249, 100, 100},
        {250, 250, 100, 100},
        // scale 10
        {1000, 4, 0, 100},
        {1000, 5, 1, 100},
        {1000, 14, 1, 100},
        {1000, 15, 2, 100},
        {1000, 994, 99, 100},
        {1000, 995, 100, 100},
        {1000, 1000, 100, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.total << " total, " << c.steps << " steps");
        ProgressPopup contor;
        // A total of 0 leaves the pop-up as built, with a maximum of 100 and one place per step.
        if (c.total > 0)
            contor.SetTotal(c.total);
        contor.BeginProgress();
        for (int i = 0; i < c.steps; ++i)
            contor.StepProgress();
        const QProgressBar* bar = contor.findChild<QProgressBar*>("Bar");
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->value(), c.position);
        EXPECT_EQ(bar->maximum(), c.maximum);
        // The count isn't capped like the bar: 45 steps of 40 show place 40 but count 45.
        EXPECT_EQ(contor.count(), c.steps);
        contor.EndProgress();
    }
}

// The bar never jumps: each step moves it by at most one place.
TEST(ProgressPopup, BarMovesOnePlaceAtATime) {
    // 12345 gives a scale of 123.45, so the places fall at uneven distances and rounding errors
    // would show up as a jump or a step back.
    const int totals[] = {40, 250, 1000, 12345};
    for (int total : totals) {
        SCOPED_TRACE(total);
        ProgressPopup contor;
        contor.SetTotal(total);
        contor.BeginProgress();
        int last = 0;
        for (int i = 0; i < total; ++i) {
            contor.StepProgress();
            EXPECT_LE(contor.position() - last, 1);
            EXPECT_GE(contor.position(), last);
            last = contor.position();
        }
        // The last step must land exactly on the maximum, so a total that doesn't divide evenly
        // may not leave the bar one place short.
        EXPECT_EQ(last, contor.maximum());
        contor.EndProgress();
    }
}

TEST(ProgressPopup, BeginWhileShownOnlyResets) {
    QWidget first;
    first.setObjectName("Prima");
    first.show();
    // Lets the window finish showing before it is made active; BeginProgress() takes the active
    // window as its owner.
    QCoreApplication::processEvents();
    QApplication::setActiveWindow(&first);

    ProgressPopup contor;
    contor.setDescription("Se calculeaza facturile");
    contor.SetTotal(40);
    contor.BeginProgress();
    for (int i = 0; i < 7; ++i)
        contor.StepProgress();
    EXPECT_EQ(contor.position(), 7);

    QWidget second;
    second.setObjectName("ADoua");
    second.show();
    QCoreApplication::processEvents();
    QApplication::setActiveWindow(&second);
    // The second Begin finds another window active but must keep the first as owner. If it
    // switched, End would give back the second window and the first would stay disabled. Count and
    // position go to zero, while the total and the description stay.
    contor.BeginProgress();
    EXPECT_EQ(contor.position(), 0);
    EXPECT_EQ(contor.count(), 0);
    EXPECT_EQ(contor.maximum(), 40);
    EXPECT_EQ(contor.owner(), &first);
    EXPECT_TRUE(second.isEnabled());
    EXPECT_EQ(contor.findChild<QLabel*>("Descr")->text(), "Se calculeaza facturile");

    contor.EndProgress();
    EXPECT_TRUE(first.isEnabled());
}

TEST(ProgressPopup, DisablesTheActiveWindowWhileShown) {
    QWidget window;
    window.setObjectName("Fereastra");
    window.resize(400, 300);
    window.show();
    QCoreApplication::processEvents();
    QApplication::setActiveWindow(&window);
    // The checks below mean nothing unless the window really is active, so the test stops here if
    // it isn't.
    ASSERT_EQ(QApplication::activeWindow(), &window);

    ProgressPopup contor;
    contor.SetTotal(250);
    contor.BeginProgress();
    EXPECT_TRUE(contor.isVisible());
    EXPECT_EQ(contor.owner(), &window);
    EXPECT_FALSE(window.isEnabled());
    // Shows that the wait cursor was set on this window itself, since cursor() alone could also
    // report an inherited one.
    EXPECT_TRUE(window.testAttribute(Qt::WA_SetCursor));
    EXPECT_EQ(window.cursor().shape(), Qt::WaitCursor);
    EXPECT_TRUE(contor.isEnabled());

    contor.StepProgress();
    contor.EndProgress();
    EXPECT_FALSE(contor.isVisible());
    EXPECT_TRUE(window.isEnabled());
    EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(contor.owner(), nullptr);

    // a second End has nothing left to give back
    window.setEnabled(false);
    // The window was disabled by hand just before, so a second End that still held on to its owner
    // would be caught enabling it again.
    contor.EndProgress();
    EXPECT_FALSE(window.isEnabled());
}

TEST(ProgressPopup, WithoutActiveWindowItOnlyShows) {
    // Clears any active window, so that Begin finds no owner. There is then nothing to disable or
    // give back, but the steps still move the bar, one place each at the default scale.
    QApplication::setActiveWindow(nullptr);
    ProgressPopup contor;
    contor.BeginProgress();
    EXPECT_TRUE(contor.isVisible());
    EXPECT_EQ(contor.owner(), nullptr);
    contor.StepProgress();
    EXPECT_EQ(contor.position(), 1);
    contor.EndProgress();
    EXPECT_FALSE(contor.isVisible());
}

} // namespace
} // namespace brendok
