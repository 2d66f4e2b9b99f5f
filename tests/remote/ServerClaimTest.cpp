// A claim on names the server fixes: how another run reads and judges it, and the exact lines of
// the claim, its reading, its refresh, the take-over and the release, over the fake server.
#include "remote/ServerClaim.h"

#include "remote/CheckedLines.h"
#include "support/FakeServer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>
#include <optional>

using namespace quillon;
using testsupport::FakeServer;

namespace {

const OwnClaim kOwn = ownClaim("DESK", "C0FFEE01", QDateTime(QDate(2008, 12, 9), QTime(14, 30, 5)));
const QString kPath = "/usr/var nel/x.claim";
const QString kQuoted = "'/usr/var nel/x.claim'";

// Whatever the computer is called, its name goes into the claim's lines as one plain word.
TEST(OwnClaims, CarryTheComputersNameAsOnePlainWord) {
    const struct {
        QString pc;
        QString word;
    } cases[] = {
        {"DESK-2_b", "DESK-2_b"},
        {" front desk.local ", "front_desk_local"},
        {"a$(rm -rf x)'\"", "a__rm_-rf_x___"},
        {"", "_"},
        {"   ", "_"},
        {QString(70, QLatin1Char('N')), QString(64, QLatin1Char('N'))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ownClaim(c.pc, "C0FFEE01", QDateTime::currentDateTime()).pc, c.word)
            << c.pc.toStdString();
}

struct ReadCase {
    const char* name;
    const char* reply;  // of the read line
    const char* owner;
    const char* token;
    const char* session;
    std::optional<qint64> age;
    bool alive;
    const char* judged;
};

class ClaimReadings : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ClaimReadings, SayWhoHoldsItHowLongItWasSilentAndWhetherItsSessionRuns) {
    const ReadCase& c = GetParam();
    const FoundClaim found = parseFoundClaim(QString::fromLatin1(c.reply));
    EXPECT_EQ(found.owner, QString::fromLatin1(c.owner));
    EXPECT_EQ(found.token, QString::fromLatin1(c.token));
    EXPECT_EQ(found.session, QString::fromLatin1(c.session));
    EXPECT_EQ(found.ageSec, c.age);
    EXPECT_EQ(found.holderAlive, c.alive);
    EXPECT_EQ(found.judged, QString::fromLatin1(c.judged));
    EXPECT_EQ(found.content, QString::fromLatin1(c.reply).section('\n', 0, 0));
}

INSTANTIATE_TEST_SUITE_P(
    Replies, ClaimReadings,
    ::testing::Values(
        ReadCase{"Alive",
                 "DESK 0A1B2C3D 20081209 sid=4321 1000\n\nCLAIM-READ 77 40 3000 3600\n"
                 "CLAIM-ALIVE\n",
                 "DESK", "0A1B2C3D", "4321", 600, true, "77 40 3000"},
        // Its age is the time since its last sign of life (the file's time), not since it was
        // made.
        ReadCase{"SessionEnded", "DESK 0A1B2C3D 1 sid=4321 1000\n\nCLAIM-READ 7 9 1000 4600\n",
                 "DESK", "0A1B2C3D", "4321", 3600, false, "7 9 1000"},
        // The server's clock was set back since: no younger than new.
        ReadCase{"FromTheFuture", "DESK 0A1B2C3D 1 sid=4321 1000\n\nCLAIM-READ 7 9 5000 4600\n",
                 "DESK", "0A1B2C3D", "4321", 0, false, "7 9 5000"},
        // ps could not say the session: the claim is judged by its age alone.
        ReadCase{"NoSession", "DESK 0A1B2C3D 1 sid= 1000\n\nCLAIM-READ 7 9 1000 1060\n", "DESK",
                 "0A1B2C3D", "", 60, false, "7 9 1000"},
        // An older program's claim: computer, stamp and time.
        ReadCase{"OlderProgram", "OFFICE2 20081209120000000 1000\nCLAIM-READ 7 9 1000 4600\n",
                 "OFFICE2", "", "", 3600, false, "7 9 1000"},
        ReadCase{"Empty", "\nCLAIM-READ 4294967295 0 1000 4600\n", "", "", "", std::nullopt, false,
                 "4294967295 0 1000"},
        ReadCase{"NoComputerName", "../X 0A1B2C3D 1 sid=1 1000\n\nCLAIM-READ 7 9 1000 4600\n", "",
                 "", "", std::nullopt, false, "7 9 1000"},
        ReadCase{"LowerCaseToken", "DESK 0a1b2c3d 1 sid=1 1000\n\nCLAIM-READ 7 9 1000 4600\n", "",
                 "", "", std::nullopt, false, "7 9 1000"},
        // The file went between its first line and its time.
        ReadCase{"NoTime", "DESK 0A1B2C3D 1 sid=1 1000\n\nCLAIM-READ 7 9  4600\n", "", "", "",
                 std::nullopt, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The holder's session leader's start and what its run does, as this program writes them; a
// claim line with anything else there is not read as a claim of ours.
TEST(ClaimReadings, SayTheSessionsStartAndTheRunsWork) {
    const struct {
        const char* first;
        const char* owner;
        const char* start;
        const char* work;
    } cases[] = {
        {"DESK 0A1B2C3D 1 sid=4321 start=MonDec1402:56:412026 do=restore 1000", "DESK",
         "MonDec1402:56:412026", "restore"},
        {"DESK 0A1B2C3D 1 sid=4321 start= do=backup 1000", "DESK", "", "backup"},
        {"DESK 0A1B2C3D 1 sid=4321 start=MonDec1402:56:412026 1000", "DESK", "MonDec1402:56:412026",
         ""},
        {"DESK 0A1B2C3D 1 sid=4321 start=Mon;rm 1000", "", "", ""},
        {"DESK 0A1B2C3D 1 sid=4321 start=x do=Restore 1000", "", "", ""},
        {"DESK 0A1B2C3D 1 sid=4321 do=backup start=x 1000", "", "", ""},
    };
    for (const auto& c : cases) {
        const FoundClaim found =
            parseFoundClaim(QString::fromLatin1(c.first) + "\n\nCLAIM-READ 7 9 1000 1060\n");
        EXPECT_EQ(found.owner, QString::fromLatin1(c.owner)) << c.first;
        EXPECT_EQ(found.sessionStart, QString::fromLatin1(c.start)) << c.first;
        EXPECT_EQ(found.work, QString::fromLatin1(c.work)) << c.first;
    }
    // A claim whose time could not be read tells nothing of who holds it, its session's start
    // and its work included.
    const FoundClaim untimed = parseFoundClaim(
        "DESK 0A1B2C3D 1 sid=4321 start=MonDec1402:56:412026 do=restore 1000\n\nCLAIM-READ 7 9  "
        "1060\n");
    EXPECT_EQ(untimed.owner, QString());
    EXPECT_EQ(untimed.sessionStart, QString());
    EXPECT_EQ(untimed.work, QString());
}

struct JudgeCase {
    const char* name;
    const char* owner;
    const char* token;
    const char* session;
    std::optional<qint64> age;
    bool alive;
    bool takeOver;
    bool anotherCopy;
};

class ClaimJudgements : public ::testing::TestWithParam<JudgeCase> {};

TEST_P(ClaimJudgements, OfferOnlyAClaimWhoseHolderIsGoneOrSilentOrThisCopysOwn) {
    const JudgeCase& c = GetParam();
    FoundClaim found;
    found.owner = c.owner;
    found.token = c.token;
    found.session = c.session;
    found.ageSec = c.age;
    found.holderAlive = c.alive;
    EXPECT_EQ(mayTakeOver(found, kOwn, 3600), c.takeOver);
    EXPECT_EQ(anotherCopyHere(found, kOwn), c.anotherCopy);
}

INSTANTIATE_TEST_SUITE_P(
    Claims, ClaimJudgements,
    ::testing::Values(
        JudgeCase{"AnotherComputerAtWork", "OFFICE2", "0A1B2C3D", "9", 3599, true, false, false},
        JudgeCase{"AnotherComputerSilentTooLong", "OFFICE2", "0A1B2C3D", "9", 3600, true, true,
                  false},
        JudgeCase{"AnotherComputerGone", "OFFICE2", "0A1B2C3D", "9", 5, false, true, false},
        JudgeCase{"AnotherCopyHereAtWork", "desk", "0A1B2C3D", "9", 0, true, false, true},
        JudgeCase{"AnotherCopyHereGone", "DESK", "0A1B2C3D", "9", 0, false, true, true},
        // A run of this very copy that stopped: nothing else is waited for.
        JudgeCase{"ThisCopysOwn", "DESK", "C0FFEE01", "9", 0, true, true, false},
        // An older program's claim says no session: only its age frees it.
        JudgeCase{"OlderProgramYoung", "OFFICE2", "", "", 3599, false, false, false},
        JudgeCase{"OlderProgramOld", "OFFICE2", "", "", 3600, false, true, false},
        JudgeCase{"SaysNeitherWhoNorWhen", "", "", "", std::nullopt, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ClaimAge, IsToldInItsTwoLargestUnits) {
    const std::pair<qint64, const char*> cases[] = {{0, "0 seconds"},
                                                    {1, "1 second"},
                                                    {59, "59 seconds"},
                                                    {60, "1 minute"},
                                                    {3599, "59 minutes"},
                                                    {3600, "1 hour"},
                                                    {3660, "1 hour 1 minute"},
                                                    {7320, "2 hours 2 minutes"},
                                                    {86399, "23 hours 59 minutes"},
                                                    {86400, "1 day"},
                                                    {90000, "1 day 1 hour"},
                                                    {3 * 86400 + 59, "3 days"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(claimAgeText(seconds), QString::fromLatin1(text)) << seconds;
}

// ---- the lines, as the shell receives them ----------------------------------------------------

const QString kLeader = "$(LC_ALL=C ps -o lstart= -p \"$s\" 2>/dev/null | tr -d ' ')";
const QString kTouch = "touch -c -d \"@$(date +%s)\" " + kQuoted;
const QString kClaim =
    "(set -C; s=$(ps -o sid= -p $$ | tr -d ' '); echo \"DESK C0FFEE01 20081209143005000 sid=$s "
    "start=" +
    kLeader + " $(date +%s)\" >" + kQuoted + ") && " + kTouch;
const QString kSessionOf = "s=$(sed -n '1s/.* sid=\\([1-9][0-9]*\\) .*/\\1/p' " + kQuoted +
                           ") && t=$(sed -n '1s/.* start=\\([A-Za-z0-9:]*\\) .*/\\1/p' " + kQuoted +
                           ")";

QString runs(const QString& word, const QString& start) {
    const QString leader = "$(LC_ALL=C ps -o lstart= -p " + word + " 2>/dev/null | tr -d ' ')";
    return "ps -o stat= -s " + word + " | grep -q -v '^Z' && { test -z " + start +
           " || test -z \"" + leader + "\" || test \"" + leader + "\" = " + start + "; }";
}

const QString kRead = "(head -n 1 " + kQuoted + " && echo && echo \"CLAIM-READ $(cksum <" +
                      kQuoted + ") $(date -r " + kQuoted + " +%s) $(date +%s)\" && " + kSessionOf +
                      " && if test -n \"$s\" && " + runs("\"$s\"", "\"$t\"") +
                      "; then echo CLAIM-ALIVE; fi)";
const QString kStill =
    "grep -q -s -x -e 'DESK C0FFEE01 20081209143005000 sid=[0-9]* .*' " + kQuoted;
const QString kMine = "'/usr/var nel/x.claim.C0FFEE0120081209143005000'";

QString takeOver(const QString& judged, const QString& ended) {
    return "mv " + kQuoted + " " + kMine + " && if test \"$(cksum <" + kMine + ") $(date -r " +
           kMine + " +%s)\" = '" + judged + "' && " + ended + "; then rm -f " + kMine +
           "; else ln " + kMine + " " + kQuoted + " 2>/dev/null; rm -f " + kMine + "; false; fi";
}

QString ending(const QString& word, const QString& start) {
    return "(test " + word + " != \"$(ps -o sid= -p $$ | tr -d ' ')\" || exit 1; r() { " +
           runs(word, start) + "; }; r || exit 0; pkill -HUP -s " + word + "; pkill -s " + word +
           "; for i in 1 2 3 4 5 6 7 8 9 10; do sleep 0.1; r || exit 0; done; pkill -KILL -s " +
           word + "; sleep 0.2; r || exit 0; echo \"The processes of session " + word +
           " did not end.\"; exit 1)";
}

TEST(ClaimLines, AreTheseExactly) {
    EXPECT_EQ(claimLine(kPath, kOwn), kClaim);
    EXPECT_EQ(readClaimLine(kPath), kRead);
    EXPECT_EQ(stillClaimedLine(kPath, kOwn), kStill);
    EXPECT_EQ(releaseLine(kPath, kOwn), kStill + " && rm -f " + kQuoted);
    EXPECT_EQ(refreshLine(kPath, kOwn), kStill + " && " + kTouch);
    EXPECT_EQ(endAndReleaseLine(kPath, kOwn),
              kStill + " && " + kSessionOf + " && { test -z \"$s\" || " +
                  ending("\"$s\"", "\"$t\"") + "; } && rm -f " + kQuoted);
    // What the claim says of its run goes in as one word.
    EXPECT_TRUE(claimLine(kPath, ownClaim("DESK", "C0FFEE01", QDateTime(), "restore"))
                    .contains(kLeader + " do=restore $(date +%s)\" >"));
    FoundClaim found;
    found.judged = "77 40 3000";
    found.session = "4321";
    found.sessionStart = "MonDec1402:56:412026";
    EXPECT_EQ(takeOverLine(kPath, found, kOwn),
              takeOver("77 40 3000", ending("4321", "'MonDec1402:56:412026'")));
    // An older claim that does not say its leader's start: its session number alone.
    found.sessionStart.clear();
    EXPECT_EQ(takeOverLine(kPath, found, kOwn), takeOver("77 40 3000", ending("4321", "''")));
    // A claim that names no session has none to end.
    found.session.clear();
    EXPECT_EQ(takeOverLine(kPath, found, kOwn), takeOver("77 40 3000", "true"));
    EXPECT_EQ(withSignsOfLife("./CALL_PUT5 ", kPath, 60),
              "(" + kTouch +
                  "; q=$(exec sh -c 'echo $PPID'); (while sleep 60 && kill -0 $q 2>/dev/null; "
                  "do " +
                  kTouch + "; done) </dev/null >/dev/null 2>&1 & exec ./CALL_PUT5 )");
    EXPECT_TRUE(withSignsOfLife("gzip *.tar", kPath, 0).contains("while sleep 1 &&"));
}

// ---- the claim run over the fake server --------------------------------------------------------

class ClaimRuns : public ::testing::Test {
protected:
    ClaimRun claim(bool answer = true) {
        ServerFailure failure;
        std::unique_ptr<ServerShell> shell = server.openShell(
            {{"10.0.0.9", 22, "varneltail", QString()}, std::nullopt, QString(), 30}, failure);
        EXPECT_TRUE(shell);
        return claimServerName([&shell](const QString& line) { return shell->runChecked(line); },
                               kPath, kOwn, 3600,
                               [this, answer](const FoundClaim& found) {
                                   asked << found.owner;
                                   return answer;
                               },
                               "Not claimed");
    }
    QStringList sent() const {
        QStringList lines;
        for (const QString& line : server.lines()) lines << line;
        return lines;
    }
    void found(const QString& reply) {
        server.on(kClaim).reply("bash: cannot overwrite existing file\n").status(1);
        server.on(kRead).reply(reply);
    }
    FakeServer server;
    QStringList asked;
};

TEST_F(ClaimRuns, AFreeNameIsClaimedAtOnce) {
    EXPECT_EQ(claim().kind, ClaimRun::Kind::Claimed);
    EXPECT_EQ(sent(), QStringList{withExitStatus(kClaim)});
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(ClaimRuns, AClaimAtWorkIsHeldAndNothingIsAsked) {
    found("OFFICE2 0A1B2C3D 1 sid=99 1000\n\nCLAIM-READ 7 9 1000 1010\nCLAIM-ALIVE\n");
    const ClaimRun run = claim();
    EXPECT_EQ(run.kind, ClaimRun::Kind::Held);
    EXPECT_EQ(run.found.owner, "OFFICE2");
    EXPECT_EQ(sent(), (QStringList{withExitStatus(kClaim), withExitStatus(kRead)}));
    EXPECT_TRUE(asked.isEmpty());
}

// Its holder gone, the claim is asked about, taken over in one line (its session ended first)
// and made anew; declined, it stays as it is.
TEST_F(ClaimRuns, AClaimWhoseHolderIsGoneIsTakenOverOnceAsked) {
    found("OFFICE2 0A1B2C3D 1 sid=99 1000\n\nCLAIM-READ 7 9 1000 1010\n");
    const QString taking = takeOver("7 9 1000", ending("99", "''"));
    server.on(taking).then([this](const QString&) { server.on(kClaim); });
    EXPECT_EQ(claim().kind, ClaimRun::Kind::Claimed);
    EXPECT_EQ(asked, QStringList{"OFFICE2"});
    EXPECT_EQ(sent(), (QStringList{withExitStatus(kClaim), withExitStatus(kRead),
                                   withExitStatus(taking), withExitStatus(kClaim)}));
}

TEST_F(ClaimRuns, ADeclinedTakeOverSendsNothingMore) {
    found("OFFICE2 0A1B2C3D 1 sid=99 1000\n\nCLAIM-READ 7 9 1000 1010\n");
    EXPECT_EQ(claim(false).kind, ClaimRun::Kind::Declined);
    EXPECT_EQ(sent(), (QStringList{withExitStatus(kClaim), withExitStatus(kRead)}));
}

// A take-over that finds another claim (refreshed, or made anew) puts it back and fails: the
// claim line decides again, a few times, then the last refusal is told.
TEST_F(ClaimRuns, ATakeOverThatFindsAnotherClaimIsTriedAFewTimes) {
    found("OFFICE2 0A1B2C3D 1 sid=99 1000\n\nCLAIM-READ 7 9 1000 1010\n");
    server.on(takeOver("7 9 1000", ending("99", "''"))).status(1);
    const ClaimRun run = claim();
    EXPECT_EQ(run.kind, ClaimRun::Kind::Failed);
    EXPECT_TRUE(run.failure.text.startsWith("Not claimed")) << run.failure.text.toStdString();
    // The server's words of the last refusal.
    EXPECT_TRUE(run.failure.text.contains("cannot overwrite existing file"));
    EXPECT_EQ(sent().size(), 9);
}

// A line of the claim whose session fails ends the claim at once, told as the claim's failure
// with the line; a claim gone before it is read is made anew.
struct SessionCase {
    const char* name;
    std::function<void(FakeServer&)> arrange;
    ClaimRun::Kind kind;
    QStringList lines;  // every line sent, without status checks
};

class ClaimSessions : public ClaimRuns, public ::testing::WithParamInterface<SessionCase> {};

TEST_P(ClaimSessions, EndTheClaimOrMakeItAnew) {
    const SessionCase& c = GetParam();
    c.arrange(server);
    const ClaimRun run = claim();
    EXPECT_EQ(run.kind, c.kind);
    QStringList lines;
    for (const QString& line : sent()) lines << withoutStatusCheck(line);
    EXPECT_EQ(lines, c.lines);
    if (c.kind == ClaimRun::Kind::Failed) {
        EXPECT_EQ(run.failure.line, c.lines.last());
        EXPECT_TRUE(run.failure.text.startsWith("Not claimed")) << run.failure.text.toStdString();
    }
}

const QString kGone = "OFFICE2 0A1B2C3D 1 sid=99 1000\n\nCLAIM-READ 7 9 1000 1010\n";

INSTANTIATE_TEST_SUITE_P(
    Lines, ClaimSessions,
    ::testing::Values(SessionCase{"TheClaimTimesOut",
                                  [](FakeServer& s) { s.on(kClaim).timesOut(); },
                                  ClaimRun::Kind::Failed,
                                  {kClaim}},
                      SessionCase{"TheReadingDrops",
                                  [](FakeServer& s) {
                                      s.on(kClaim).reply("exists\n").status(1);
                                      s.on(kRead).dropsSession();
                                  },
                                  ClaimRun::Kind::Failed,
                                  {kClaim, kRead}},
                      SessionCase{"GoneBeforeItIsRead",
                                  [](FakeServer& s) {
                                      s.on(kClaim).reply("exists\n").status(1);
                                      s.on(kRead).status(1).then(
                                          [&s](const QString&) { s.on(kClaim); });
                                  },
                                  ClaimRun::Kind::Claimed,
                                  {kClaim, kRead, kClaim}},
                      SessionCase{"TheTakeOverTimesOut",
                                  [](FakeServer& s) {
                                      s.on(kClaim).reply("exists\n").status(1);
                                      s.on(kRead).reply(kGone);
                                      s.on(takeOver("7 9 1000", ending("99", "''"))).timesOut();
                                  },
                                  ClaimRun::Kind::Failed,
                                  {kClaim, kRead, takeOver("7 9 1000", ending("99", "''"))}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the lines in a shell of this computer ------------------------------------------------------

// Runs `line` with sh in `folder`; `now`, when given, is the server's clock for `date` (a date
// asked for a file's time or a given date is the real one), in New York's time zone.
class LocalClaimShell {
public:
    LocalClaimShell() {
        const QString date = QStandardPaths::findExecutable("date");
        QFile shim(m_dir.filePath("bin/date"));
        QDir(m_dir.path()).mkpath("bin");
        EXPECT_TRUE(shim.open(QIODevice::WriteOnly));
        shim.write(("#!/bin/sh\ncase \" $* \" in *\" -r \"*|*\" -d \"*) exec " + date +
                    " \"$@\";; esac\ntest -n \"$CLAIM_NOW\" || exec " + date + " \"$@\"\nexec " +
                    date + " -d \"@$CLAIM_NOW\" \"$@\"\n")
                       .toUtf8());
        shim.close();
        shim.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    int run(const QString& line, QString* out = nullptr, qint64 now = 0) {
        QProcess sh;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PATH", m_dir.filePath("bin") + ":" + env.value("PATH"));
        env.insert("TZ", "America/New_York");
        if (now) env.insert("CLAIM_NOW", QString::number(now));
        sh.setProcessEnvironment(env);
        sh.setWorkingDirectory(m_dir.path());
        sh.start("sh", {"-c", line});
        EXPECT_TRUE(sh.waitForFinished(20000)) << line.toStdString();
        if (out) *out = QString::fromLocal8Bit(sh.readAllStandardOutput());
        return sh.exitStatus() == QProcess::NormalExit ? sh.exitCode() : -1;
    }

private:
    QTemporaryDir m_dir;
};

// A claim made on the night the clocks change reads the time since it was made: at 01:30 of the
// repeated hour in autumn (local digits name the first 01:30, an hour earlier), in the hour before
// and after the spring change, and over the change itself.
TEST(ClaimClock, AClaimIsAsOldAsTheTimeSinceItWasMadeAcrossAClockChange) {
    const struct {
        const char* name;
        qint64 made;  // the server's clock, seconds since the epoch
        qint64 read;
    } cases[] = {
        {"FirstOneThirtyInAutumn", 1793511000, 1793511010},   // 01:30 EDT, 1 November 2026
        {"SecondOneThirtyInAutumn", 1793514600, 1793514610},  // 01:30 EST, the hour repeated
        {"BeforeTheSpringChange", 1772953170, 1772953210},    // 01:59:30 EST, 8 March 2026
        {"AfterTheSpringChange", 1772955000, 1772955005},     // 03:30 EDT
    };
    LocalClaimShell shell;
    const QString path = shell.path("x.claim");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        ASSERT_EQ(shell.run(claimLine(path, kOwn), nullptr, c.made), 0);
        QString out;
        ASSERT_EQ(shell.run(readClaimLine(path), &out, c.read), 0);
        EXPECT_EQ(parseFoundClaim(out).ageSec, c.read - c.made) << out.toStdString();
        // Refreshed, it is as old as the time since the refresh.
        ASSERT_EQ(shell.run(refreshLine(path, kOwn), nullptr, c.read), 0);
        ASSERT_EQ(shell.run(readClaimLine(path), &out, c.read + 3), 0);
        EXPECT_EQ(parseFoundClaim(out).ageSec, 3) << out.toStdString();
    }
}

// A take-over ends the session the claim names only while it is still the holder's: a session
// that now has that number but another leader (another computer's live shell of the same login)
// runs on, unsignalled, and the claim counts as its holder's gone.
TEST(ClaimSessionsHere, ATakeOverEndsOnlyTheSessionThatMadeTheClaim) {
    const struct {
        const char* name;
        const char* start;  // as the claim says it; "*": the session's real leader's
        bool holderAlive;
        bool ended;
    } cases[] = {
        {"TheHoldersOwnSession", "*", true, true},
        {"ANumberGivenToAnotherSession", "MonJan0100:00:002001", false, false},
        {"AnOlderClaimThatSaysNoStart", nullptr, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LocalClaimShell shell;
        const QString path = shell.path("x.claim");
        QProcess other;
        other.start("setsid", {"sleep", "60"});
        ASSERT_TRUE(other.waitForStarted());
        const QString sid = QString::number(other.processId());
        QString start;
        ASSERT_EQ(shell.run("LC_ALL=C ps -o lstart= -p " + sid + " | tr -d ' '", &start), 0);
        ASSERT_FALSE(start.trimmed().isEmpty());
        QString said;
        if (c.start) said = " start=" + (QString(c.start) == "*" ? start.trimmed() : c.start);
        ASSERT_EQ(shell.run("echo 'OFFICE2 0A1B2C3D 1 sid=" + sid + said + " 1000' >x.claim"), 0);
        QString out;
        ASSERT_EQ(shell.run(readClaimLine(path), &out), 0);
        const FoundClaim found = parseFoundClaim(out);
        ASSERT_EQ(found.session, sid) << out.toStdString();
        EXPECT_EQ(found.holderAlive, c.holderAlive) << out.toStdString();
        EXPECT_EQ(shell.run(takeOverLine(path, found, kOwn), &out), 0) << out.toStdString();
        EXPECT_FALSE(QFile::exists(path));
        EXPECT_EQ(other.waitForFinished(c.ended ? 5000 : 300), c.ended);
        other.kill();
        other.waitForFinished();
    }
}

}  // namespace
