// The tests' click reaches only what a user can reach: a button that is hidden, disabled or in a
// window that is not shown fails the test, where calling its handler would have gone on.
#include "support/Controls.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QPushButton>
#include <QWidget>

#include <stdexcept>

namespace {

// EXPECT_NONFATAL_FAILURE cannot see the test's locals.
QPushButton* g_button = nullptr;

void clickTheButton() {
    try {
        testsupport::click(g_button);
    } catch (const std::runtime_error&) {
        // The helper ends the test's step there; the failure it added is what is checked.
    }
}

TEST(Click, FailsOnAButtonAUserCannotReach) {
    QWidget window;
    window.setObjectName(QStringLiteral("fwindow"));
    auto* button = new QPushButton(QStringLiteral("Go"), &window);
    button->setObjectName(QStringLiteral("cmdgo"));
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    g_button = button;

    EXPECT_NONFATAL_FAILURE(clickTheButton(), "the window of cmdgo (fwindow) is not shown");
    window.show();
    clickTheButton();
    EXPECT_EQ(clicks, 1);
    button->setEnabled(false);
    EXPECT_NONFATAL_FAILURE(clickTheButton(), "cmdgo is disabled");
    button->setEnabled(true);
    button->hide();
    EXPECT_NONFATAL_FAILURE(clickTheButton(), "cmdgo is hidden");
    // Only the click a user could make arrived.
    EXPECT_EQ(clicks, 1);
    g_button = nullptr;
}

}  // namespace
