#pragma once
// A window's control found by its object name, as a user finds it by what it is. A missing one
// fails the test with its name and ends the test there (an exception the test runner reports),
// rather than crash the test program on a null pointer.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QHeaderView>
#include <QListWidget>
#include <QObject>
#include <QRadioButton>
#include <QString>
#include <QTableView>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace testsupport {

template <typename T>
T* control(const QObject* window, const QString& name) {
    T* found = window ? window->findChild<T*>(name) : nullptr;
    if (!found) {
        const std::string what = "no control named " + name.toStdString();
        ADD_FAILURE() << what;
        std::fflush(stdout);
        throw std::runtime_error(what);
    }
    return found;
}
template <typename T>
T* control(const QObject* window, const char* name) {
    return control<T>(window, QString::fromLatin1(name));
}
template <typename T>
T* control(const QObject& window, const QString& name) {
    return control<T>(&window, name);
}
template <typename T>
T* control(const QObject& window, const char* name) {
    return control<T>(&window, QString::fromLatin1(name));
}

// Why a user could not reach the control (it is hidden, disabled, or its window is not shown),
// or nothing when they could.
inline std::string unreachable(const QWidget* control) {
    const std::string name = control->objectName().toStdString();
    if (!control->window()->isVisible())
        return "the window of " + name + " (" + control->window()->objectName().toStdString() +
               ") is not shown";
    if (!control->isVisible()) return name + " is hidden";
    if (!control->isEnabled()) return name + " is disabled";
    return {};
}

// A click as a user makes it with the mouse, on a control they can reach: the test fails and
// ends there when the control is hidden, disabled or in a window that is not shown, where a
// call of its handler would have gone on. On a tick box or an option, on its indicator (the
// middle of a wide one may lie past its text).
inline void click(QAbstractButton* button) {
    if (const std::string why = unreachable(button); !why.empty()) {
        ADD_FAILURE() << "cannot click: " << why;
        std::fflush(stdout);
        throw std::runtime_error("cannot click: " + why);
    }
    if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button))
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
    else
        QTest::mouseClick(button, Qt::LeftButton);
}
// The window's button, tick box or option named so.
inline void click(const QObject& window, const QString& name) {
    click(control<QAbstractButton>(window, name));
}
inline void click(const QObject& window, const char* name) {
    click(window, QString::fromLatin1(name));
}

// A double click on a view's cell as the mouse makes it, scrolled into sight first: a click,
// then the second press. The view is to be shown.
inline void doubleClick(QAbstractItemView* view, const QModelIndex& cell) {
    view->scrollTo(cell);
    const QPoint at = view->visualRect(cell).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
}

// A double click on a grid's data row as the window's grid counts its rows (row 0 is the
// header, so data row r is the model's row r-1); and on its header, the only double click a user
// can give the header row. The grid is to be shown.
inline void doubleClickRow(QTableView* grid, int row, int column = 0) {
    doubleClick(grid, grid->model()->index(row - 1, column));
}
inline void doubleClickHeader(QTableView* grid, int column = 0) {
    QHeaderView* header = grid->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, at);
}
// A double click below a grid's last row, where no row stands.
inline void doubleClickBelowTheRows(QTableView* grid) {
    const int rows = grid->model()->rowCount();
    int shown = 0;
    while (shown < grid->model()->columnCount() - 1 && grid->isColumnHidden(shown)) ++shown;
    grid->scrollToBottom();
    const QRect last = rows > 0 ? grid->visualRect(grid->model()->index(rows - 1, shown)) : QRect();
    const QPoint at(last.isValid() ? last.left() + 4 : 4, last.isValid() ? last.bottom() + 4 : 4);
    EXPECT_TRUE(grid->viewport()->rect().contains(at)) << "no room below the rows";
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
}

// A double click on a list's entry as the mouse makes it: a click, then the second press. The
// list is to be shown.
inline void doubleClick(QListWidget* list, QListWidgetItem* item) {
    const QPoint at = list->visualItemRect(item).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

}  // namespace testsupport
