// The last reports' server work without its window, on the fake server: the list made in the
// report folder by its step list, fetched and read; each failure as the outcome the window
// tells; one listed report fetched from the listed folder.
#include "MenuTestSupport.h"
#include "common/Globals.h"
#include "common/ThisComputer.h"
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

// The list of a copy's first listing (TempHome's), under its own name: written, made readable
// by the file-transfer login, and removed once it served.
const QString kList = "reports.TESTPC_C0FFEE01_1.txt";
QStringList listLines(const QString& list) {
    return {"sudo ls -1 *.rep > " + list, "chmod 644 " + list};
}
// The server's side: the listing line writes `bytes` into whatever list it names.
void listedIn(FakeServer& server, const QString& folder, const QByteArray& bytes) {
    testsupport::writesByRedirection(server, "sudo ls -1 *.rep", folder, bytes);
}

class ReportListOnFake : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::configureFakeSite(1);
        local = home.file(QStringLiteral("Sim/Download/reports"));
        QDir().mkpath(local);
    }
    testsupport::TempHome home;
    QString local;
    // What this computer holds of the lists afterwards: no copy stays to be read as another's.
    QStringList copiesHere() const { return QDir(local).entryList(QDir::Files); }
};

TEST_F(ReportListOnFake, TheListIsMadeInTheReportFolderFetchedAndRead) {
    for (const bool backup : {false, true}) {
        FakeServer server;
        const QString folder =
            backup ? QStringLiteral("/usr/varnel/backup") : QStringLiteral("/usr/varnel");
        // The second listing of this copy has a name of its own.
        const QString list = QStringLiteral("reports.TESTPC_C0FFEE01_%1.txt").arg(backup ? 2 : 1);
        listedIn(server, folder, "RW_A.rep\nRW..up.rep\nRW_B.rep\n");
        server.addFile(folder + "/reports.txt", "RW_STALE.rep\n");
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
                  QStringList{"cd '" + folder + "'"} + listLines(list) +
                      (backup ? QStringList() : QStringList{"cd '" + folder + "'"}) +
                      QStringList{"rm -f " + list});
        EXPECT_FALSE(server.isShellOpen(0));
        EXPECT_EQ(copiesHere(), QStringList{});
    }
}

// Each step that fails ends the work there, as what the window tells; no list is left here,
// and the server's goes while the shell stands.
// The list is Windows-1252, as the server writes it: 0xE9 is é and 0x96 the en dash, not a
// UTF-8 reading; the names go on to be fetched as the server spells them.
TEST_F(ReportListOnFake, NamesWithBytesAboveAsciiAreReadAsWindows1252) {
    FakeServer server;
    listedIn(server, "/usr/varnel",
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
        QStringList sent;
    };
    const Case cases[] = {
        {"line drops the session", [](FakeServer& s) { s.on("chmod 644 " + kList).dropsSession(); },
         Outcome::Kind::Failed,
         "The list of reports could not be made on the server.\r\n\r\nThe server closed the "
         "session while running: chmod 644 reports.TESTPC_C0FFEE01_1.txt. It ran in part: what "
         "it did before the session ended stays done.",
         QStringList{"cd '/usr/varnel'"} + listLines(kList)},
        // The line may still run, holding the shell: nothing more is sent behind it.
        {"line times out", [](FakeServer& s) { s.on("chmod 644 " + kList).timesOut(); },
         Outcome::Kind::Failed,
         "The list of reports could not be made on the server.\r\n\r\nNo answer from the "
         "server within 60 seconds to: chmod 644 reports.TESTPC_C0FFEE01_1.txt",
         QStringList{"cd '/usr/varnel'"} + listLines(kList)},
        {"no list", [](FakeServer&) {}, Outcome::Kind::Failed,
         "The list of reports could not be brought back from the server.\r\n\r\nCould not "
         "fetch /usr/varnel/reports.TESTPC_C0FFEE01_1.txt: the server has no such file",
         QStringList{"cd '/usr/varnel'"} + listLines(kList) +
             QStringList{"cd '/usr/varnel'", "rm -f " + kList}},
        {"cancelled",
         [](FakeServer& s) {
             s.on("sudo ls -1 *.rep > " + kList).blocksUntilCancel().then([](const QString&) {
                 QTimer::singleShot(20, [] { ServerWaits::instance().cancelCurrent(); });
             });
         },
         Outcome::Kind::Cancelled, "", QStringList{"cd '/usr/varnel'", listLines(kList).first()}},
    };
    for (const Case& c : cases) {
        // Each a copy of the program just started, whose first listing this is.
        setRunTokenOverride(QStringLiteral("C0FFEE01"));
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
        EXPECT_EQ(server.lines(), c.sent) << c.what;
        EXPECT_FALSE(server.isShellOpen(0)) << c.what;
        EXPECT_EQ(copiesHere(), QStringList{}) << c.what;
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
