#pragma once
// Shared by the main-window tests: the main window on a chosen site, the windows the menu
// would open, what each window of the table is made with, and the texts of a list.
#include "common/Globals.h"
#include "menu/fMain.h"
#include "support/ChosenSite.h"
#include "support/Controls.h"
#include "support/Files.h"
#include "widgets/WindowRegistry.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QListWidget>
#include <QMap>
#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

namespace menutest {

// What each window's opener passes it: a grid row for the modify forms, the site names for the
// login; nothing for the others.
inline QVariant argumentFor(const QString& window) {
    static const QMap<QString, QVariant> kArguments{
        {"fEditDiv", QStringList{"0003", "Operations"}},
        {"feditdpt", QStringList{"0100", "Front Office", "3"}},
        {"feditext", QStringList{"0012", "Front Desk", "100", "12.50", "0.00", "2.00", "148", ""}},
        {"feditline", QStringList{"0005", "12", "1"}},
        {"frmeditAC", QStringList{"1", "617", "555", "Boston MA", "2"}},
        {"frmLogin", QStringList{"Default", "North"}},
    };
    return kArguments.value(window);
}

// The main window for the length of a test, its site box holding "Default" and `site`, site 1
// chosen (without the connecting window a user's pick would open).
class MainWindowOnSite {
public:
    explicit MainWindowOnSite(const QString& site) : w(quillon::fMain::instance()) {
        testsupport::control<QComboBox>(w, "cboSites")->addItems({QStringLiteral("Default"), site});
        testsupport::control<QComboBox>(w, "cboSites")->setCurrentIndex(1);
        m_site.choose(1, site);
    }
    ~MainWindowOnSite() {
        quillon::fMain::unloadInstance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    MainWindowOnSite(const MainWindowOnSite&) = delete;
    MainWindowOnSite& operator=(const MainWindowOnSite&) = delete;

    quillon::fMain* const w;

private:
    testsupport::ChosenSite m_site;
};

// Picks the entry shown with this text and double-clicks it, as the user does.
inline void doubleClick(QListWidget* list, const QString& text) {
    const auto found = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    list->setCurrentItem(found.front());
    emit list->itemDoubleClicked(found.front());
}

// Records the windows the menu would open instead of opening them.
struct OpenedWindows {
    OpenedWindows() {
        quillon::setWindowOpenHook([this](const QString& name) { names << name; });
    }
    ~OpenedWindows() { quillon::setWindowOpenHook({}); }
    QStringList names;
};

// The texts of a list, first to last.
inline QStringList listed(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

using testsupport::readFile;

}  // namespace menutest
