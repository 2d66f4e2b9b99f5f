#pragma once
// The login window as start-up leaves it, for its tests with the fake and the stand-in server:
// the main window loaded with every menu button off, then the login window with the site list.
#include "access/frmLogin.h"
#include "common/Globals.h"
#include "menu/fMain.h"
#include "support/FakeServer.h"
#include "widgets/AppControl.h"
#include "widgets/WindowRegistry.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace logintest {

// The 26 menu buttons a button file may grant.
inline const QStringList kMenuButtons = {
    "cmddetail",     "cmdAudit",         "cmdcost",    "cmdstats",    "cmdWatchdog", "cmdcrono",
    "cmdtrunk",      "cmdAreaCode",      "cmdauth",    "cmdcallcalc", "cmdmanager",  "cmddelprint",
    "cmdsynch",      "cmdbringreport",   "cmddelete",  "cmdunlock",   "cmdtestcall", "cmdEdit",
    "cmdbackupmenu", "cmdadduser",       "cmdmoduser", "cmdpasswd",   "cmddeluser",  "cmddatabase",
    "cmdareacodes",  "cmdunusedstations"};

// The user and button files the login and user-administration tests give the fake server, by
// their path there: admin and alice, and users whose files hold what a hand edit or an old
// program leaves (a blank after the digest, a lower-case digest, a repeated grant, no header, no
// button file, a button file of the header alone). alice's button file holds a button in
// capitals, a number the catalogue does not have, a line that is no button and the exit button.
inline void forEachTestUserFile(
    const std::function<void(const QString&, const QByteArray&)>& take) {
    static const QByteArray kSecret1 = "E52D98C459819A11775936D8DFBB7929";
    static const QByteArray kHeader = "ENABLED BUTTONS DO NOT REMOVE THIS LINE\n";
    static const std::pair<const char*, QByteArray> files[] = {
        {"USERS/ADMIN.USE", "E00CF25AD42683B3DF678C61F42C6BDA\n"},
        {"USERS/ALICE.USE", kSecret1 + '\n'},
        {"USERS/BLANK.USE", kSecret1 + " \n"},
        {"USERS/CAFE.USE", "961F50F6282239D09E48F812C1CA7276\n"},
        {"USERS/DUPE.USE", kSecret1 + '\n'},
        {"USERS/HEADONLY.USE", kSecret1 + '\n'},
        {"USERS/LOWER.USE", kSecret1.toLower() + '\n'},
        {"USERS/NOBUT.USE", kSecret1 + '\n'},
        {"USERS/NOHEAD.USE", kSecret1 + '\n'},
        {"BUTTONS/ADMIN.BUT",
         kHeader + "01.cmddetail\n02.cmdAudit\n03.cmdcost\n04.cmdstats\n05.cmdWatchdog\n"
                   "06.cmdcrono\n07.cmdtrunk\n08.cmdAreaCode\n09.cmdauth\n10.cmdcallcalc\n"
                   "11.cmdmanager\n12.cmddelprint\n13.cmdsynch\n14.cmdbringreport\n15.cmddelete\n"
                   "16.cmdunlock\n17.cmdtestcall\n18.cmdedit\n19.cmdbackupmenu\n20.cmdadduser\n"
                   "21.cmdmoduser\n22.cmdpasswd\n23.cmddeluser\n24.cmddatabase\n25.cmdareacodes\n"
                   "26.cmdunusedstations\n"},
        {"BUTTONS/ALICE.BUT",
         kHeader + "01.cmddetail\n18.cmdedit\n22.CMDPASSWD\n27.cmdnosuch\nx\n99.cmdexitbackup\n"},
        {"BUTTONS/BLANK.BUT", kHeader + "01.cmddetail\n"},
        {"BUTTONS/CAFE.BUT", kHeader + "10.cmdcallcalc\n"},
        {"BUTTONS/DUPE.BUT", kHeader + "04.cmdstats\n04.cmdstats\n05.cmdWatchdog\n"},
        {"BUTTONS/HEADONLY.BUT", kHeader},
        {"BUTTONS/LOWER.BUT", kHeader + "01.cmddetail\n"},
        {"BUTTONS/NOHEAD.BUT", "01.cmddetail\n02.cmdAudit\n03.cmdcost\n"},
    };
    for (const auto& [path, bytes] : files)
        take(QStringLiteral("/usr/varnel/ACL/") + QLatin1String(path), bytes);
}

// Site 1 of the site table on a server at 10.0.0.7:2200 with the folder /usr/varnel; `ls -1`
// answers as bash does for a file that is not there.
inline void configureLoginSite(testsupport::FakeServer& server) {
    quillon::Globals& g = quillon::G();
    g.g_SiteCount = 2;
    g.g_SiteIPAddress[1] = QStringLiteral("10.0.0.7");
    g.g_SiteSSHPort[1] = QStringLiteral("2200");
    g.g_SiteSSHUser[1] = QStringLiteral("varneltail");
    g.g_SiteUsername[1] = QStringLiteral("varnel");
    g.g_SitePassword[1] = QStringLiteral("v");
    g.g_SiteHomedir[1] = QStringLiteral("/usr/varnel");
    g.g_FtpTimeout = 30;
    server.on(QRegularExpression(QStringLiteral("^test -e "))).status(1);
}

// The login's check of a user's file, whose status tells: 0 there, 1 not.
inline QString userLookup(const QString& file) {
    return QStringLiteral("test -e %1 || test -h %1").arg(file);
}
// The lines the login's check sends, up to the user's file.
inline QStringList userCheckLines(
    const QString& file, const QString& folder = QStringLiteral("cd /usr/varnel/ACL/USERS/")) {
    return {QString(), folder, QString(), userLookup(file) + QStringLiteral("; echo \"rc=$?\"")};
}

inline void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class LoginScene {
public:
    // The main window with every menu button off; windows the login opens are recorded.
    void start() {
        quillon::setWindowOpenHook([this](const QString& name) { opened << name; });
        main = quillon::fMain::instance();
        main->disableAllButtons();
    }
    void finish() {
        delete login.data();
        if (quillon::fMain::isLoaded()) quillon::fMain::unloadInstance();
        quillon::setWindowOpenHook(nullptr);
        flushDeletes();
        // endProgram() asks the application to quit, and until an exec() round has run every
        // local event loop returns at once; one short round takes the request back.
        if (quillon::programEndRequested()) {
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
            QCoreApplication::exec();
            quillon::resetProgramEnd();
        }
    }
    void open(const QStringList& sites, int index) {
        login = new quillon::frmLogin(sites);
        login->cboSites->setCurrentIndex(index);
        login->show();
    }
    void attempt(const QString& user, const QString& password) {
        ASSERT_FALSE(login.isNull());
        login->txtUserName->setText(user);
        login->txtPassword->setText(password);
        QTest::mouseClick(login->cmdOK, Qt::LeftButton);
    }
    QStringList enabledMenuButtons() const {
        QStringList on;
        for (const QString& name : kMenuButtons) {
            QPushButton* b = main->commandButton(name);
            if (b && b->isEnabled()) on << name;
        }
        return on;
    }

    QPointer<quillon::fMain> main;
    QPointer<quillon::frmLogin> login;
    QStringList opened;
};

}  // namespace logintest
