// The checked-lines runner over the fake server: how each line ended, and what a lost session
// means for the lines after it.
#include "remote/CheckedLines.h"

#include "remote/ServerWork.h"
#include "remote/ShellLines.h"
#include "remote/ssh/ServerQuestions.h"
#include "support/FakeServer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

using namespace quillon;
using testsupport::FakeServer;

namespace {

ShellRequest unlockShell() {
    return {{QStringLiteral("10.0.0.9"), 22, QStringLiteral("varneltail"), QString()},
            QStringLiteral("/usr/varnel"),
            QStringLiteral("SSHUNLOCK"),
            30};
}

TEST(CheckedLines, EachLineEndsOnItsOwnAndALostSessionStopsTheRest) {
    FakeServer server;
    server.on(QStringLiteral("sudo ./ORV_UNLOCK line.db")).status(1);
    server.on(QStringLiteral("sudo ./ORV_UNLOCK dpt.db"))
        .reply(QStringLiteral("dpt.db: busy\n"))
        .status(2);
    server.on(QStringLiteral("sudo ./ORV_UNLOCK div.db")).timesOut();
    server.on(QStringLiteral("sudo ./ORV_UNLOCK lt.db"))
        .reply(QStringLiteral("gone\n"))
        .withoutStatus();
    server.on(QStringLiteral("sudo ./ORV_UNLOCK trunk.db")).dropsSession();
    const QStringList lines{"sudo ./ORV_UNLOCK ext.db", "sudo ./ORV_UNLOCK line.db",
                            "sudo ./ORV_UNLOCK dpt.db", "sudo ./ORV_UNLOCK div.db",
                            "sudo ./ORV_UNLOCK lt.db",  "sudo ./ORV_UNLOCK trunk.db",
                            "sudo ./ORV_UNLOCK ac.db"};

    const CheckedRun run = runCheckedLines(unlockShell(), lines, 7);
    EXPECT_TRUE(run.unsent.ok()) << run.unsent.text.toStdString();
    ASSERT_EQ(run.lines.size(), lines.size());
    const QStringList problems{"",
                               "exit status 1",
                               "dpt.db: busy",
                               "No answer from the server within 7 seconds to: sudo ./ORV_UNLOCK "
                               "div.db",
                               "the server gave no exit status",
                               "The server closed the session while running: sudo ./ORV_UNLOCK "
                               "trunk.db. It ran in part: what it did before the session "
                               "ended stays done.",
                               "not sent, the connection was lost"};
    for (int i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(run.lines[i].line, lines[i]);
        EXPECT_EQ(run.lines[i].ok, i == 0) << i;
        EXPECT_EQ(run.lines[i].problem, problems[i]) << i;
    }
    EXPECT_FALSE(run.allOk());
    // The folder first, then every line with its check, none after the drop.
    QStringList sent{QStringLiteral("cd '/usr/varnel'")};
    for (const QString& l : lines.mid(0, 6)) sent << withExitStatus(l);
    EXPECT_EQ(server.lines(), sent);
    EXPECT_TRUE(failureLines(run, [&](int i) {
                    return lines[i];
                }).startsWith(QStringLiteral("\r\nsudo ./ORV_UNLOCK line.db: exit status 1\r\n")));
}

TEST(CheckedLines, NoShellNoLines) {
    FakeServer server;
    server.on(QStringLiteral("cd '/usr/varnel'"))
        .reply(QStringLiteral("bash: cd: /usr/varnel: No such file or directory\n"));
    const CheckedRun run =
        runCheckedLines(unlockShell(), {QStringLiteral("sudo ./ORV_UNLOCK ext.db")});
    EXPECT_TRUE(
        run.unsent.text.startsWith(QStringLiteral("Could not change to the folder /usr/varnel")))
        << run.unsent.text.toStdString();
    EXPECT_TRUE(run.lines.isEmpty());
    EXPECT_FALSE(run.allOk());
    EXPECT_EQ(server.lines(), QStringList{QStringLiteral("cd '/usr/varnel'")});
}

// A checked line quoted to the user is the line as written, without the status check the
// shell was sent.
TEST(CheckedLines, AFailedLineIsQuotedAsWritten) {
    FakeServer server;
    server.on(QStringLiteral("sudo ./ORV_RHOBIC 0 A.TMP")).timesOut();
    server.on(QStringLiteral("sudo ./ORV_RHOBIC 0 B.TMP")).dropsSession();
    ServerFailure failure;
    std::unique_ptr<ServerShell> shell = server.openShell(unlockShell(), failure);
    ASSERT_TRUE(shell);
    const QString refused = QString::fromUtf8("echo \u0141 > C.TMP");
    const QList<std::pair<QString, QString>> cases = {
        {"sudo ./ORV_RHOBIC 0 A.TMP",
         "No answer from the server within 60 seconds to: sudo ./ORV_RHOBIC 0 A.TMP"},
        {refused,
         "A shell line cannot hold the character U+0141, which has no Windows-1252 "
         "code: echo ? > C.TMP"},
        {"sudo ./ORV_RHOBIC 0 B.TMP",
         "The server closed the session while running: sudo ./ORV_RHOBIC 0 B.TMP. It ran in "
         "part: what it did before the session ended stays done."},
    };
    for (const auto& [line, text] : cases) {
        const LineResult r = shell->runChecked(line);
        EXPECT_EQ(r.failure.text.toStdString(), text.toStdString());
        EXPECT_EQ(r.failure.line, line);
    }
    EXPECT_EQ(withoutStatusCheck("still busy with: ls; echo \"rc=$?\"; the session was closed"),
              "still busy with: ls; the session was closed");
}

// A line whose caller names no deadline is held to the request's line deadline ([Sites]
// LineTimeout), whichever way it is sent.
struct DeadlineCase {
    const char* name;
    std::function<void(ServerShell&, const ShellRequest&)> send;
};
void PrintTo(const DeadlineCase& c, std::ostream* os) {
    *os << c.name;
}

class UnnamedDeadline : public ::testing::TestWithParam<DeadlineCase> {};

TEST_P(UnnamedDeadline, IsTheRequestsLineDeadline) {
    FakeServer server;
    ShellRequest request = unlockShell();
    request.lineTimeoutSec = 7;
    ServerFailure failure;
    const std::unique_ptr<ServerShell> shell = server.openShell(request, failure);
    ASSERT_TRUE(shell) << failure.text.toStdString();
    GetParam().send(*shell, request);
    ASSERT_GE(server.sent().size(), 2u);
    for (const FakeServer::SentLine& sent : server.sent())
        EXPECT_EQ(sent.deadlineSec, 7) << sent.line.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Ways, UnnamedDeadline,
    ::testing::Values(
        DeadlineCase{"Run", [](ServerShell& s, const ShellRequest&) { s.run("ls"); }},
        DeadlineCase{"RunChecked", [](ServerShell& s, const ShellRequest&) { s.runChecked("ls"); }},
        DeadlineCase{"ChangeFolder",
                     [](ServerShell& s, const ShellRequest&) { s.changeFolder("/usr/a b"); }},
        DeadlineCase{"ChangeFolderAsWritten",
                     [](ServerShell& s, const ShellRequest&) {
                         changeFolderAsWritten(s, "/usr/varnel/");
                         changeFolderAsWritten(s, "/usr/a b");
                     }},
        DeadlineCase{"RunQueue",
                     [](ServerShell& s, const ShellRequest&) {
                         QStringList queue{"echo a > T", "echo b >> T"};
                         s.runQueue(queue);
                     }},
        DeadlineCase{
            "RunCheckedLines",
            [](ServerShell&, const ShellRequest& r) {
                runCheckedLines(r, {"sudo ./ORV_UNLOCK ext.db", "sudo ./ORV_UNLOCK lt.db"});
            }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The server's words reach the user as the server wrote them: UTF-8 where its bytes are valid
// UTF-8 (a server in German), else each byte a Windows-1252 character as ever. The session
// reads every byte as Windows-1252 first, so the cases give the bytes the server sent.
struct WordsCase {
    const char* name;
    QByteArray sent;
    QString shown;
};

class ServerWordsShown : public ::testing::TestWithParam<WordsCase> {};

TEST_P(ServerWordsShown, AsTheServerWroteThem) {
    const WordsCase& c = GetParam();
    const QString read = decodeServerText(c.sent);
    EXPECT_EQ(serverWords(read), c.shown);
    // A failed checked line tells the same words.
    EXPECT_EQ(checkedLineProblem(read + QStringLiteral("\nrc=1\n")), c.shown);
    // And a question the server asks at a line (a sudo's in German).
    EXPECT_EQ(trailingQuestion(QByteArray("[sudo] ") + c.sent + ": "),
              QStringLiteral("[sudo] ") + c.shown + QLatin1Char(':'));
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, ServerWordsShown,
    ::testing::Values(WordsCase{"Ascii", "Permission denied", QStringLiteral("Permission denied")},
                      WordsCase{"GermanUtf8",
                                "Zugriff nicht m\xC3\xB6glich, Stra\xC3\x9F"
                                "e",
                                QString::fromUtf8("Zugriff nicht m\u00f6glich, Stra\u00dfe")},
                      // Windows-1252 bytes that are no UTF-8: as ever.
                      WordsCase{"Windows1252", "caf\xE9 ferm\xE9",
                                QString::fromUtf8("caf\u00e9 ferm\u00e9")},
                      // One stray byte makes the whole no UTF-8: nothing is half decoded.
                      WordsCase{"MixedStaysAsRead", "m\xC3\xB6glich \xE9",
                                QString::fromUtf8("m\u00c3\u00b6glich \u00e9")},
                      // A cut character at the end is no UTF-8 either.
                      WordsCase{"CutCharacter", "m\xC3", QString::fromUtf8("m\u00c3")}),
    [](const auto& info) { return std::string(info.param.name); });

// A text that holds a character no server byte gives (this side's own words beside the
// server's) is no reading of the server's bytes: it stays whole.
TEST(ServerWords, ATextNotReadFromTheServerStays) {
    const QString mixed = QString::fromUtf8("\u0101 m\u00c3\u00b6glich");
    EXPECT_EQ(serverWords(mixed), mixed);
}

// A file looked up by its name's test: found (status 0) or not there (1) is an answer; any
// other status, a time-out or a lost session is no answer, told as the line's failure. The line
// is held to the shell's own deadline unless the caller names one.
TEST(FileLookups, TellThereNotThereOrWhyNoAnswerCame) {
    FakeServer server;
    ShellRequest request = unlockShell();
    request.lineTimeoutSec = 45;
    server.on(QStringLiteral("test -e A.USE || test -h A.USE")).status(0);
    server.on(QStringLiteral("test -e B.USE || test -h B.USE")).status(1);
    server.on(QStringLiteral("test -e C.USE || test -h C.USE")).status(2).reply("denied\n");
    server.on(QStringLiteral("test -e D.USE || test -h D.USE")).timesOut();
    server.on(QStringLiteral("test -e E.USE || test -h E.USE")).dropsSession();
    const struct {
        const char* word;
        bool there;
        bool answered;
    } cases[] = {{"A.USE", true, true},
                 {"B.USE", false, true},
                 {"C.USE", false, false},
                 {"D.USE", false, false},
                 {"E.USE", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        ServerFailure failure;
        const std::unique_ptr<ServerShell> shell =
            ServerWork::instance().openShell(request, failure);
        ASSERT_TRUE(shell) << failure.text.toStdString();
        const FileLookup found = lookUpFile(*shell, QString::fromLatin1(c.word));
        EXPECT_EQ(found.there, c.there);
        EXPECT_EQ(found.ok(), c.answered);
        if (!c.answered) EXPECT_FALSE(found.failure.text.isEmpty());
        EXPECT_EQ(server.sent().back().deadlineSec, 45);
    }
    ServerFailure failure;
    const std::unique_ptr<ServerShell> shell = ServerWork::instance().openShell(request, failure);
    ASSERT_TRUE(shell) << failure.text.toStdString();
    EXPECT_TRUE(lookUpFile(*shell, QStringLiteral("A.USE"), 9).there);
    EXPECT_EQ(server.sent().back().deadlineSec, 9);
}

}  // namespace
