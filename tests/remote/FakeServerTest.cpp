// The fake server itself, where a fault in it would hide a window's fault: the bytes a window
// sends, the status answers, the files it leaves, and Cancel.
#include "support/FakeServer.h"

#include "remote/CheckedLines.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTimer>

using namespace quillon;
using testsupport::FakeServer;

namespace {

// The folder becomes the first line the shell sends, "cd '/usr/varnel'", and the third field is
// checked later as the request's control. 30 is the timeout.
ShellRequest someShell() {
    return {{QStringLiteral("10.0.0.9"), 22, QStringLiteral("varneltail"), QString()},
            QStringLiteral("/usr/varnel"),
            QStringLiteral("wodSSH1"),
            30};
}

// Its 30 is the timeout that appears as "within 30 seconds" in the fetch test.
FilesRequest someFiles() {
    return {{QStringLiteral("10.0.0.9"), 22, QStringLiteral("varnel"), QString()}, 30};
}

TEST(FakeServer, AnswersLinesAsTheShellWould) {
    FakeServer server;
    server.on(QStringLiteral("sudo ./ORV_UNLOCK ext.db"))
        .reply(QStringLiteral("locked\n"))
        .status(3);
    server.on(QRegularExpression(QStringLiteral("^ls "))).reply(QStringLiteral("a.rep\n"));
    // The two rules below also match the regex above; the answer checked further down shows the
    // last rule added is the one used.
    server.on(QStringLiteral("ls new")).reply(QStringLiteral("first\n"));
    server.on(QStringLiteral("ls new")).reply(QStringLiteral("second\n"));  // the later wins
    ServerFailure failure;
    const auto shell = ServerWork::instance().openShell(someShell(), failure);
    ASSERT_TRUE(shell) << failure.text.toStdString();

    const LineResult unlock = shell->runChecked(QStringLiteral("sudo ./ORV_UNLOCK ext.db"));
    EXPECT_EQ(unlock.status, 3);
    EXPECT_EQ(unlock.failure.text, QStringLiteral("locked"));
    EXPECT_EQ(unlock.failure.line, QStringLiteral("sudo ./ORV_UNLOCK ext.db"));
    // No rule matches "true", so it gets status 0 and an empty reply.
    const LineResult plain = shell->runChecked(QStringLiteral("true"));
    EXPECT_TRUE(plain.ok());
    EXPECT_EQ(plain.status, 0);
    EXPECT_EQ(shell->run(QStringLiteral("ls *.rep")).reply, QStringLiteral("a.rep\n"));
    EXPECT_EQ(shell->run(QStringLiteral("ls new")).reply, QStringLiteral("second\n"));
    EXPECT_EQ(shell->run(QStringLiteral("cat x")).reply, QString());
    // Refused as the real shell refuses it: never sent.
    const LineResult tab = shell->run(QStringLiteral("echo 'a\tb'"));
    EXPECT_EQ(tab.failure.code, kSessionFailed);
    EXPECT_TRUE(tab.failure.text.contains(QStringLiteral("control character")));

    // In order: the folder change made at open, the checked lines wrapped by withExitStatus, and
    // the plain lines as written.
    EXPECT_EQ(server.lines(),
              QStringList({QStringLiteral("cd '/usr/varnel'"),
                           withExitStatus(QStringLiteral("sudo ./ORV_UNLOCK ext.db")),
                           withExitStatus(QStringLiteral("true")), QStringLiteral("ls *.rep"),
                           QStringLiteral("ls new"), QStringLiteral("cat x")}));
    ASSERT_EQ(server.shellRequests().size(), 1u);
    EXPECT_EQ(server.shellRequests()[0].control, QStringLiteral("wodSSH1"));
    EXPECT_EQ(server.sent().back().shell, 0);
}

TEST(FakeServer, TimeOutsDropsAndOpenFailuresReadAsTheRealOnes) {
    FakeServer server;
    server.on(QStringLiteral("sleep 90")).timesOut();
    server.on(QStringLiteral("exit")).dropsSession();
    // Only the next open fails; the open after it succeeds.
    server.failOpen(kSessionLoginRefused, QStringLiteral("refused"));
    ServerFailure failure;
    EXPECT_FALSE(ServerWork::instance().openShell(someShell(), failure));
    EXPECT_EQ(failure.code, kSessionLoginRefused);
    const auto shell = ServerWork::instance().openShell(someShell(), failure);
    ASSERT_TRUE(shell);

    // The deadline named here, 5, is the one quoted in the message.
    const LineResult slow = shell->run(QStringLiteral("sleep 90"), 5);
    EXPECT_EQ(slow.failure.code, kSessionTimedOut);
    EXPECT_EQ(slow.failure.text,
              QStringLiteral("No answer from the server within 5 seconds to: sleep 90"));
    // A time-out leaves the shell open; the dropped session below closes it, and later lines fail
    // without being sent.
    EXPECT_TRUE(shell->isOpen());
    EXPECT_EQ(shell->run(QStringLiteral("exit")).failure.code, kSessionFailed);
    EXPECT_FALSE(shell->isOpen());
    EXPECT_FALSE(server.isShellOpen(1));
    EXPECT_FALSE(shell->run(QStringLiteral("echo more")).ok());
    EXPECT_EQ(server.linesOf(1).size(), 3);  // the cd, sleep and exit; nothing after the drop

    // With Every and Files, every file-transfer open fails, while shell opens still succeed.
    server.failOpen(kSessionUnreachable, QStringLiteral("down"), FakeServer::Times::Every,
                    FakeServer::Kind::Files);
    EXPECT_TRUE(ServerWork::instance().openShell(someShell(), failure));
    EXPECT_FALSE(ServerWork::instance().openFiles(someFiles(), failure));
    EXPECT_FALSE(ServerWork::instance().openFiles(someFiles(), failure));
    EXPECT_EQ(failure.code, kSessionUnreachable);
}

TEST(FakeServer, FetchWritesAsTheRealSideDoes) {
    testsupport::TempHome home;
    FakeServer server;
    server.addFile(QStringLiteral("/usr/varnel/ext.csv"), "1,2\n");
    server.failFetch(QStringLiteral("/usr/varnel/big.csv"), kSessionTimedOut);
    ServerFailure failure;
    const auto files = ServerWork::instance().openFiles(someFiles(), failure);
    ASSERT_TRUE(files);
    EXPECT_TRUE(files->fetch(QStringLiteral("/usr/varnel/ext.csv"), home.file("ext.csv")).ok());
    EXPECT_EQ(home.read("ext.csv"), QByteArray("1,2\n"));

    // A failed fetch leaves no file, not even an old copy.
    home.write("line.csv", "old\n");
    const ServerFailure missing =
        files->fetch(QStringLiteral("/usr/varnel/line.csv"), home.file("line.csv"));
    // line.csv was never added to the fake, so the fetch reports it as missing.
    EXPECT_EQ(missing.code, kSessionNoSuchFile);
    EXPECT_EQ(missing.text, noSuchRemoteFileText(QStringLiteral("/usr/varnel/line.csv")));
    EXPECT_TRUE(isMissingRemoteFile(missing));
    EXPECT_FALSE(QFile::exists(home.file("line.csv")));
    // A missing file leaves the session open; the time-out below closes it.
    EXPECT_TRUE(files->isOpen());
    const ServerFailure slow =
        files->fetch(QStringLiteral("/usr/varnel/big.csv"), home.file("big.csv"));
    EXPECT_EQ(slow.code, kSessionTimedOut);
    EXPECT_TRUE(slow.text.contains(QStringLiteral("within 30 seconds"))) << slow.text.toStdString();
    EXPECT_FALSE(files->isOpen());
    // Failed fetches are recorded too; entry 1 is the line.csv attempt.
    ASSERT_EQ(server.fetches().size(), 3u);
    EXPECT_EQ(server.fetches()[1].localPath, home.file("line.csv"));
}

// The fake's fetch of several goes one by one through fetch(), so each is recorded; a missing
// file is told by its code, a failure that closed the session fails the files after it unasked,
// and none of them leaves a file.
TEST(FakeServer, FetchAllGoesOneByOneAndStopsWhereTheSessionClosed) {
    testsupport::TempHome home;
    FakeServer server;
    server.addFile(QStringLiteral("/usr/varnel/ext.csv"), "1,2\n");
    server.addFile(QStringLiteral("/usr/varnel/dpt.csv"), "3\n");
    server.failFetch(QStringLiteral("/usr/varnel/big.csv"), kSessionTimedOut);
    server.addFile(QStringLiteral("/usr/varnel/lt.csv"), "4\n");
    // An old copy that must be gone after the session closes before lt.csv is fetched.
    home.write("lt.csv", "old\n");
    ServerFailure failure;
    const auto files = ServerWork::instance().openFiles(someFiles(), failure);
    ASSERT_TRUE(files);
    const FetchedFiles r = files->fetchAll({{"/usr/varnel/ext.csv", home.file("ext.csv")},
                                            {"/usr/varnel/line.csv", home.file("line.csv")},
                                            {"/usr/varnel/dpt.csv", home.file("dpt.csv")},
                                            {"/usr/varnel/big.csv", home.file("big.csv")},
                                            {"/usr/varnel/lt.csv", home.file("lt.csv")}});
    ASSERT_EQ(r.files.size(), 5u);
    EXPECT_TRUE(r.files[0].ok());
    EXPECT_EQ(r.files[1].code, kSessionNoSuchFile);
    EXPECT_TRUE(r.files[2].ok());
    // The time-out on big.csv ends the session; lt.csv is never asked for and carries the ending's
    // text.
    EXPECT_EQ(r.files[3].code, kSessionTimedOut);
    EXPECT_EQ(r.ended.code, kSessionTimedOut);
    EXPECT_EQ(r.files[4].text, r.ended.text);
    EXPECT_FALSE(r.allOk());
    // Only four fetches are recorded: lt.csv was never sent.
    ASSERT_EQ(server.fetches().size(), 4u);  // nothing after the session closed
    EXPECT_EQ(home.read("ext.csv"), QByteArray("1,2\n"));
    EXPECT_EQ(home.read("dpt.csv"), QByteArray("3\n"));
    for (const char* gone : {"line.csv", "big.csv", "lt.csv"})
        EXPECT_FALSE(QFile::exists(home.file(gone))) << gone;
}

TEST(FakeServer, CancelEndsABlockedLine) {
    FakeServer server;
    server.on(QStringLiteral("./ORV_B1 run")).blocksUntilCancel();
    ServerFailure failure;
    const auto shell = ServerWork::instance().openShell(someShell(), failure);
    ASSERT_TRUE(shell);
    // A single-shot QTimer fires only through an event loop, so the cancel arrives only if run()
    // processes events while it waits.
    QTimer::singleShot(100, [&] { shell->cancel(); });
    QElapsedTimer clock;
    clock.start();
    const LineResult r = shell->run(QStringLiteral("./ORV_B1 run"));
    // Well under any line deadline, so the line ended through the cancel and not through a
    // time-out.
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(r.failure.code, kSessionCancelled);
    // The cancel also closes the shell.
    EXPECT_FALSE(shell->isOpen());
}

}  // namespace
