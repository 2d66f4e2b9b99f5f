/*
 * Binds the main window to the MainWindowPort interface. MainMenuPort passes each call on to the
 * fMain instance, and installMainMenu installs one static port for the life of the program. Some
 * calls first check fMain::isLoaded() and then do nothing, or return an empty list, when no main
 * window is loaded; the others go straight to fMain::instance(). reconnectMonitorAndWait
 * reconnects one monitor pane. It then serves events until that pane's session reports connected
 * or disconnected, or until the deadline passes.
 */
#include "menu/MainMenu.h"

#include "menu/MonitorPane.h"
#include "menu/fMain.h"
#include "remote/ServerWaits.h"
#include "remote/ssh/RealServerWork.h"
#include "widgets/MainWindowPort.h"

#include <QEventLoop>
#include <QTimer>

namespace quillon {

namespace {

class MainMenuPort : public MainWindowPort {
public:
    bool isLoaded() const override { return fMain::isLoaded(); }

    void prepareForLogin() override { fMain::instance()->prepareForLogin(); }

    void showUpdateButton(bool shown) override {
        if (fMain::isLoaded()) fMain::instance()->showUpdateButton(shown);
    }

    QStringList commandButtonNames() const override {
        return fMain::instance()->commandButtonNames();
    }

    void grantButton(const QString& name) override { fMain::instance()->grantButton(name); }

    void showSiteEditorButton() override { fMain::instance()->showSiteEditorButton(); }

    QStringList siteNames() const override {
        return fMain::isLoaded() ? fMain::instance()->siteNames() : QStringList();
    }

    void setSiteNames(const QStringList& names) override { fMain::instance()->setSiteNames(names); }

    void addSiteName(const QString& name) override {
        if (fMain::isLoaded()) fMain::instance()->addSiteName(name);
    }

    // A negative index clears the site choice instead of selecting a row, so an emptied site list
    // leaves nothing chosen.
    void setListIndex(int index) override {
        fMain* main = fMain::instance();
        if (index >= 0)
            main->setListIndex(index);
        else
            main->clearSiteChoice();  // an empty list has no site to switch to
    }

    void showBackupReportsMode(bool on) override { fMain::instance()->showBackupReportsMode(on); }

    // What the connecting window shows and reconnects is the main window's: with none loaded
    // there is nothing to show, and making one here would leave a main window nobody unloads.
    void setConnectedCaption(const QString& text) override {
        if (fMain::isLoaded()) fMain::instance()->setConnectedCaption(text);
    }

    void setDownloadTip(const QString& text) override {
        if (fMain::isLoaded()) fMain::instance()->setDownloadTip(text);
    }

    // The two signals are connected before pane.reconnect(), so a report raised while reconnect
    // still runs sets `reported` and is not missed. Both connections use the loop as their
    // context, so they end when the loop goes out of scope on return.
    void reconnectMonitorAndWait(Monitor monitor, int deadlineMs) override {
        if (!fMain::isLoaded()) return;
        fMain* main = fMain::instance();
        MonitorPane& pane = monitor == Monitor::CallLog ? main->callLogPane() : main->pmsPane();
        LiveTailSession* session = pane.session();
        QEventLoop loop;
        bool reported = false;
        QObject::connect(session, &LiveTailSession::connected, &loop, [&] {
            reported = true;
            loop.quit();
        });
        QObject::connect(session, &LiveTailSession::disconnected, &loop, [&] {
            reported = true;
            loop.quit();
        });
        pane.reconnect();
        // When the session has already answered, or is already connected, there is nothing to wait
        // for, and the loop never runs.
        if (reported || session->isConnected()) return;
        // The deadline only quits the loop: the caller cannot tell whether the session connected,
        // failed, or simply ran out of time.
        QTimer::singleShot(deadlineMs, &loop, &QEventLoop::quit);
        // Its loop serves events as every wait's does: the menu holds still meanwhile.
        const ServerWaits::Scope waiting;
        loop.exec();
    }

    void show() override { fMain::instance()->show(); }
};

}  // namespace

void installMainMenu() {
    // A function-local static, so the pointer given to install stays valid until the program ends,
    // and later calls install the same port again.
    static MainMenuPort port;
    MainWindowPort::install(&port);
}

}  // namespace quillon
