#pragma once
// The long-wait Cancel a user sees during a wait: the one shown "cmdcancelwait" of any window,
// clicked as the mouse does. A wait whose Cancel nobody can see fails the test, and is ended
// all the same, so that the test does not wait out the transfer's deadline.
#include "remote/ServerWaits.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace testsupport {

// True when it clicked the one Cancel shown.
inline bool clickTheVisibleCancel() {
    QList<QPushButton*> shown;
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->objectName() == QLatin1String("cmdcancelwait") && widget->isVisible())
            if (auto* button = qobject_cast<QPushButton*>(widget)) shown << button;
    if (shown.size() != 1) {
        ADD_FAILURE() << shown.size() << " Cancel buttons shown during the wait, not one";
        quillon::ServerWaits::instance().cancelCurrent();
        return false;
    }
    QTest::mouseClick(shown.front(), Qt::LeftButton);
    return true;
}

}  // namespace testsupport
