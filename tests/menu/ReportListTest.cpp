// The last reports' server work without its window, on the fake server: the list made in the
// report folder by its step list, fetched and read; each failure as the outcome the window
// tells; one listed report fetched from the listed folder.
#include "MenuTestSupport.h"
#include "common/Globals.h"
#include "menu/ReportList.h"
#include "remote/ServerWaits.h"
#include "support/FakeServer.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTimer>

#include <functional>

using namespace quillon;
using testsupport::FakeServer;

namespace {

const QStringList kListLines{"sudo chgrp 'varneltail' reports.txt",
                             "sudo chown 'varneltail' reports.txt", "sudo chmod 666 reports.txt",
                             "sudo ls -1 *.rep > reports.txt"};

class ReportListOnFake : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::configureFakeSite(1);
        local = home.file(QStringLiteral("Sim/Download/reports"));
        QDir().mkpath(local);
    }
    testsupport::TempHome home;
    QString local;
};

TEST_F(ReportListOnFake, TheListIsMadeInTheReportFolderFetchedAndRead) {
    for (const bool backup : {false, true}) {
        FakeServer server;
        const QString folder =
            backup ? QStringLiteral("/usr/varnel/backup") : QStringLiteral("/usr/varnel");
        server.addFile(folder + "/reports.txt", "RW_A.rep\nRW..up.rep\nRW_B.rep\n");
        QFile stale(local + "/reports.txt");
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("RW_OLD.rep\r\n");
        stale.close();

        const ReportListing got = listServerReports(1, backup, local);
        EXPECT_TRUE(got.outcome.ok()) << got.outcome.text.toStdString();
        EXPECT_EQ(got.names, (QStringList{"RW_A.rep", "RW_B.rep"}));
        ASSERT_EQ(server.shellRequests().size(), 1u);
        EXPECT_EQ(server.shellRequests()[0].folder, folder);
        // Outside backup mode the shell changes to the folder once more before the fetch.
        EXPECT_EQ(server.lines(),
                  QStringList{"cd '" + folder + "'"} + kListLines +
                      (backup ? QStringList() : QStringList{"cd '" + folder + "'"}));
        EXPECT_FALSE(server.isShellOpen(0));
        EXPECT_FALSE(QFile::exists(local + "/reportsunix.txt"));
    }
}

// Each step that fails ends the work there, as what the window tells; no list is left.
// The list is Windows-1252, as the server writes it: 0xE9 is é and 0x96 the en dash, not a
// UTF-8 reading; the names go on to be fetched as the server spells them.
TEST_F(ReportListOnFake, NamesWithBytesAboveAsciiAreReadAsWindows1252) {
    FakeServer server;
    server.addFile("/usr/varnel/reports.txt",
                   "Caf\xE9.rep\nJan\x96"
                   "Feb.rep\n");
    const ReportListing got = listServerReports(1, false, local);
    EXPECT_TRUE(got.outcome.ok()) << got.outcome.text.toStdString();
    EXPECT_EQ(got.names, (QStringList{QString::fromUtf8("Caf\u00E9.rep"),
                                      QString::fromUtf8("Jan\u2013Feb.rep")}));
}

TEST_F(ReportListOnFake, EachFailureIsTheOutcomeTold) {
    struct Case {
        const char* what;
        std::function<void(FakeServer&)> arrange;
        Outcome::Kind kind;
        const char* words;
        int linesSent;
    };
    const Case cases[] = {
        {"line fails", [](FakeServer& s) { s.on("sudo chmod 666 reports.txt").dropsSession(); },
         Outcome::Kind::Failed,
         "The list of reports could not be made on the server.\r\n\r\nThe server closed the "
         "session while running: sudo chmod 666 reports.txt. It ran in part: what it did before "
         "the session ended stays done.",
         4},
        {"no list", [](FakeServer&) {}, Outcome::Kind::Failed,
         "The list of reports could not be brought back from the server.\r\n\r\nCould not "
         "fetch /usr/varnel/reports.txt: the server has no such file",
         6},
        {"cancelled",
         [](FakeServer& s) {
             s.on("sudo chown 'varneltail' reports.txt")
                 .blocksUntilCancel()
                 .then([](const QString&) {
                     QTimer::singleShot(20, [] { ServerWaits::instance().cancelCurrent(); });
                 });
         },
         Outcome::Kind::Cancelled, "", 3},
    };
    for (const Case& c : cases) {
        FakeServer server;
        c.arrange(server);
        const ReportListing got = listServerReports(1, false, local);
        EXPECT_EQ(got.outcome.kind, c.kind) << c.what;
        if (c.kind == Outcome::Kind::Cancelled)
            EXPECT_EQ(got.outcome.work, QStringLiteral("The list of reports")) << c.what;
        else
            EXPECT_EQ(got.outcome.words(), QString::fromUtf8(c.words)) << c.what;
        EXPECT_EQ(got.outcome.icon == platform::Icon::Critical, c.kind == Outcome::Kind::Failed)
            << c.what;
        EXPECT_TRUE(got.names.isEmpty()) << c.what;
        EXPECT_EQ(server.lines().size(), c.linesSent) << c.what;
        EXPECT_FALSE(server.isShellOpen(0)) << c.what;
        EXPECT_FALSE(QFile::exists(local + "/reports.txt")) << c.what;
    }
}

// A listed report comes from the listed folder; a failed fetch leaves no old copy behind.
TEST_F(ReportListOnFake, AListedReportIsFetchedFromItsFolder) {
    FakeServer server;
    server.addFile("/usr/varnel/backup/RW_A.rep", "from the backup\n");
    server.addFile("/usr/varnel/RW_A.rep", "from the site\n");
    const QString path = home.file(QStringLiteral("Sim/RW_A.rep"));
    EXPECT_TRUE(fetchListedReport(1, true, "RW_A.rep", path).ok());
    EXPECT_EQ(menutest::readFile(path), QByteArray("from the backup\n"));

    const Outcome gone = fetchListedReport(1, false, "RW_GONE.rep", home.file("Sim/RW_GONE.rep"));
    EXPECT_TRUE(gone.isFailed());
    EXPECT_TRUE(isMissingRemoteFile(gone.failure)) << gone.failure.text.toStdString();
    QFile old(home.file("Sim/RW_A.rep"));
    ASSERT_TRUE(QFile::exists(old.fileName()));
    server.removeFile("/usr/varnel/RW_A.rep");
    EXPECT_FALSE(fetchListedReport(1, false, "RW_A.rep", path).ok());
    EXPECT_FALSE(QFile::exists(path));
}

}  // namespace
