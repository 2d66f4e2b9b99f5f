#include "remote/ServerClaim.h"

#include "common/ShellQuote.h"
#include "common/ThisComputer.h"
#include "remote/ServerSteps.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace quillon {

namespace {

// How often a claim is tried when the one in its way goes meanwhile (its run ended, or it was
// taken over) before the last refusal is told.
constexpr int kClaimTries = 3;

// Plain characters: the tests' lines are made by these functions during static initialisation.
constexpr char kRead[] = "CLAIM-READ";
constexpr char kAlive[] = "CLAIM-ALIVE";

// The server's clock into the file's time, in seconds since the epoch: local digits (touch -t)
// would name the repeated hour of a clock change twice.
QString touchNow(const QString& quoted) {
    return QStringLiteral("touch -c -d \"@$(date +%s)\" ") + quoted;
}

// The session id and its leader's start the claim records, from its first line, into $s and $t.
QString sessionOf(const QString& quoted) {
    return QStringLiteral(
               "s=$(sed -n '1s/.* sid=\\([1-9][0-9]*\\) .*/\\1/p' %1) && t=$(sed -n '1s/.* "
               "start=\\([A-Za-z0-9:]*\\) .*/\\1/p' %1)")
        .arg(quoted);
}

// The start time of process `word` as one word ("MonDec1402:56:412026"), empty when there is none.
QString leaderStart(const QString& word) {
    return QStringLiteral("$(LC_ALL=C ps -o lstart= -p %1 2>/dev/null | tr -d ' ')").arg(word);
}

// Whether session `word` still runs a process: one that has ended but is not yet reaped (its
// parent, the session's sshd, may be stuck on a stalled connection) runs nothing. With `start`
// (a quoted word or "$t", empty when the claim does not say), only while its leader is the one
// that started then, or is gone: a session number is given anew only once nothing of the old
// session is left, so a leader of another start leads another session.
QString sessionRuns(const QString& word, const QString& start) {
    return QStringLiteral(
               "ps -o stat= -s %1 | grep -q -v '^Z' && { test -z %2 || test -z \"%3\" || test "
               "\"%3\" = %2; }")
        .arg(word, start, leaderStart(word));
}

// Ends every process of session `word` (a number, or "$s" set by sessionOf) while it is the
// holder's (sessionRuns with `start`; another's is left alone and counts as ended): a hang-up for
// its shell, which takes no TERM, and a TERM for the rest; KILL for what is left after a second.
// Fails, saying so, when a process is left; fails quietly for the session the line runs in (a
// claim naming it is no run's to end). Nothing to end costs no wait. In a subshell: what it
// names is none of the session's own.
QString endSession(const QString& word, const QString& start) {
    return QStringLiteral(
               "(test %1 != \"$(ps -o sid= -p $$ | tr -d ' ')\" || exit 1; r() { %2; }; r || "
               "exit 0; pkill -HUP -s %1; pkill -s %1; for i in 1 2 3 4 5 6 7 8 9 10; do sleep "
               "0.1; r || exit 0; done; pkill -KILL -s %1; sleep 0.2; r || exit 0; echo \"The "
               "processes of session %1 did not end.\"; exit 1)")
        .arg(word, sessionRuns(word, start));
}

QString ownPattern(const OwnClaim& claim) {
    return QStringLiteral("'%1 %2 %3 sid=[0-9]* .*'").arg(claim.pc, claim.token, claim.stamp);
}

QString counted(qint64 n, const char* unit) {
    return QString::number(n) + QLatin1Char(' ') + QLatin1String(unit) +
           (n == 1 ? QString() : QStringLiteral("s"));
}

bool isPlainWord(const QString& word) {
    static const QRegularExpression re(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_-]{1,64}")));
    return re.match(word).hasMatch();
}

}  // namespace

OwnClaim ownClaim(const QString& pc, const QString& token, const QDateTime& now,
                  const QString& work) {
    // The name goes into the claim's lines as it stands: one plain word, whatever the computer
    // is called.
    return {plainComputerWord(pc), token,
            QLocale::c().toString(now, QStringLiteral("yyyyMMddHHmmsszzz")), work};
}

QString claimLine(const QString& path, const OwnClaim& claim) {
    // noclobber makes the redirection an exclusive create; the subshell keeps it from the rest
    // of the session. $$ is the shell that does the run's work: its session holds every process
    // the run starts, also one the shell left behind when it ended.
    const QString quoted = shellQuote(path);
    const QString work = claim.work.isEmpty() ? QString() : QStringLiteral(" do=") + claim.work;
    return QStringLiteral(
               "(set -C; s=$(ps -o sid= -p $$ | tr -d ' '); echo \"%1 %2 %3 sid=$s start=%4%5 "
               "$(date +%s)\" >%6) && ")
               .arg(claim.pc, claim.token, claim.stamp, leaderStart(QStringLiteral("\"$s\"")), work,
                    quoted) +
           touchNow(quoted);
}

QString readClaimLine(const QString& path) {
    // The echo ends a first line that has no line feed of its own; then checksum, size and time
    // of the file, the server's time, and whether the session it names still runs a process.
    const QString quoted = shellQuote(path);
    return QStringLiteral(
               "(head -n 1 %1 && echo && echo \"%2 $(cksum <%1) $(date -r %1 +%s) $(date +%s)\" "
               "&& %3 && if test -n \"$s\" && %4; then echo %5; fi)")
        .arg(quoted, QLatin1String(kRead), sessionOf(quoted),
             sessionRuns(QStringLiteral("\"$s\""), QStringLiteral("\"$t\"")),
             QLatin1String(kAlive));
}

FoundClaim parseFoundClaim(const QString& reply) {
    static const QRegularExpression claimRe(QRegularExpression::anchoredPattern(
        QStringLiteral("(\\S+) ([0-9A-F]{8}) [0-9]+ sid=([0-9]*)(?: start=([A-Za-z0-9:]*))?"
                       "(?: do=([a-z]{1,16}))? [0-9]{1,12}")));
    // A claim of an older program: computer, stamp and time.
    static const QRegularExpression olderRe(
        QRegularExpression::anchoredPattern(QStringLiteral("(\\S+) [0-9]+ [0-9]{1,12}")));
    static const QRegularExpression readRe(QRegularExpression::anchoredPattern(
        QLatin1String(kRead) + QStringLiteral(" ([0-9]+ [0-9]+) ([0-9]{1,12}) ([0-9]{1,12})")));
    FoundClaim found;
    const QStringList lines = reply.split(QLatin1Char('\n'));
    found.content = lines.value(0);
    QRegularExpressionMatch read;
    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1String(kRead))) read = readRe.match(trimmed);
        if (trimmed == QLatin1String(kAlive)) found.holderAlive = true;
    }
    if (read.hasMatch()) {
        found.judged = read.captured(1) + QLatin1Char(' ') + read.captured(2);
        // A server clock set back makes it no younger than new.
        found.ageSec =
            std::max<qint64>(0, read.captured(3).toLongLong() - read.captured(2).toLongLong());
    }
    if (const QRegularExpressionMatch m = claimRe.match(found.content);
        m.hasMatch() && isPlainWord(m.captured(1))) {
        found.owner = m.captured(1);
        found.token = m.captured(2);
        found.session = m.captured(3);
        found.sessionStart = m.captured(4);
        found.work = m.captured(5);
    } else if (const QRegularExpressionMatch older = olderRe.match(found.content);
               older.hasMatch() && isPlainWord(older.captured(1))) {
        found.owner = older.captured(1);
    }
    // Who made it and when are told together or not at all.
    if (found.owner.isEmpty() || !found.ageSec) {
        found.owner.clear();
        found.token.clear();
        found.session.clear();
        found.sessionStart.clear();
        found.work.clear();
        found.ageSec.reset();
    }
    return found;
}

QString stillClaimedLine(const QString& path, const OwnClaim& claim) {
    return QStringLiteral("grep -q -s -x -e %1 %2").arg(ownPattern(claim), shellQuote(path));
}

QString refreshLine(const QString& path, const OwnClaim& claim) {
    return stillClaimedLine(path, claim) + QStringLiteral(" && ") + touchNow(shellQuote(path));
}

QString releaseLine(const QString& path, const OwnClaim& claim) {
    return stillClaimedLine(path, claim) + QStringLiteral(" && rm -f ") + shellQuote(path);
}

QString endAndReleaseLine(const QString& path, const OwnClaim& claim) {
    const QString quoted = shellQuote(path);
    return stillClaimedLine(path, claim) + QStringLiteral(" && ") + sessionOf(quoted) +
           QStringLiteral(" && { test -z \"$s\" || ") +
           endSession(QStringLiteral("\"$s\""), QStringLiteral("\"$t\"")) +
           QStringLiteral("; } && rm -f ") + quoted;
}

QString takeOverLine(const QString& path, const FoundClaim& found, const OwnClaim& claim) {
    const QString quoted = shellQuote(path);
    const QString mine = shellQuote(path + QLatin1Char('.') + claim.token + claim.stamp);
    // Only one run can rename the claim away; what it renamed is compared with what was judged
    // (a claim refreshed, or made anew since, differs) before anything of it is ended.
    QString ended = QStringLiteral("true");
    if (!found.session.isEmpty() && found.session != QLatin1String("0"))
        ended = endSession(found.session, shellQuote(found.sessionStart));
    return QStringLiteral(
               "mv %1 %2 && if test \"$(cksum <%2) $(date -r %2 +%s)\" = %3 && %4; then rm -f "
               "%2; else ln %2 %1 2>/dev/null; rm -f %2; false; fi")
        .arg(quoted, mine, shellQuote(found.judged), ended);
}

QString withSignsOfLife(const QString& step, const QString& path, int everySec) {
    const QString quoted = shellQuote(path);
    // The loop holds no end of the terminal: nothing waits for it once the step has ended. It
    // watches the process the step is exec'd in; a POSIX shell has no $BASHPID, so that
    // process's id is the parent of a process exec'd from a command substitution inside it.
    return QStringLiteral(
               "(%1; q=$(exec sh -c 'echo $PPID'); (while sleep %2 && kill -0 $q 2>/dev/null; "
               "do %1; done) </dev/null >/dev/null 2>&1 & exec %3)")
        .arg(touchNow(quoted))
        .arg(std::max(1, everySec))
        .arg(step);
}

bool mayTakeOver(const FoundClaim& found, const OwnClaim& claim, qint64 staleSec) {
    if (!found.ageSec) return true;
    if (*found.ageSec >= staleSec) return true;
    if (found.session.isEmpty()) return false;
    if (!found.holderAlive) return true;
    return found.owner.compare(claim.pc, Qt::CaseInsensitive) == 0 && found.token == claim.token;
}

bool anotherCopyHere(const FoundClaim& found, const OwnClaim& claim) {
    return found.owner.compare(claim.pc, Qt::CaseInsensitive) == 0 && found.token != claim.token;
}

QString heldClaimText(const FoundClaim& found, const OwnClaim& claim, const QString& doing) {
    if (anotherCopyHere(found, claim))
        return QStringLiteral(
                   "Another copy of the program on this computer is %1; try again "
                   "when it has finished")
            .arg(doing);
    return QStringLiteral("Another computer (%1) is %2; try again when it has finished")
        .arg(found.owner, doing);
}

QString claimAgeText(qint64 seconds) {
    constexpr qint64 kMinute = 60, kHour = 60 * kMinute, kDay = 24 * kHour;
    if (seconds < kMinute) return counted(seconds, "second");
    if (seconds < kHour) return counted(seconds / kMinute, "minute");
    if (seconds < kDay) {
        const qint64 minutes = seconds % kHour / kMinute;
        return counted(seconds / kHour, "hour") +
               (minutes ? QLatin1Char(' ') + counted(minutes, "minute") : QString());
    }
    const qint64 hours = seconds % kDay / kHour;
    return counted(seconds / kDay, "day") +
           (hours ? QLatin1Char(' ') + counted(hours, "hour") : QString());
}

ClaimRun claimServerName(const std::function<LineResult(const QString& line)>& runLine,
                         const QString& path, const OwnClaim& claim, qint64 staleSec,
                         const std::function<bool(const FoundClaim& found)>& askTakeOver,
                         const QString& notClaimed) {
    const auto failed = [&notClaimed](const ServerFailure& f) {
        return ClaimRun{ClaimRun::Kind::Failed, {}, {f.code, failureText(f, notClaimed), f.line}};
    };
    ServerFailure refusal;
    for (int attempt = 0; attempt < kClaimTries; ++attempt) {
        const LineResult made = runLine(claimLine(path, claim));
        if (made.ok()) return {ClaimRun::Kind::Claimed, {}, {}};
        if (!made.status) return failed(made.failure);
        refusal = made.failure;

        const LineResult read = runLine(readClaimLine(path));
        if (!read.ok() && !read.status) return failed(read.failure);
        // None there to read: the run in the way has just ended.
        if (!read.ok()) continue;
        const FoundClaim found = parseFoundClaim(read.reply);
        if (!mayTakeOver(found, claim, staleSec)) return {ClaimRun::Kind::Held, found, {}};
        if (!askTakeOver(found)) return {ClaimRun::Kind::Declined, found, {}};
        const LineResult taken = runLine(takeOverLine(path, found, claim));
        if (!taken.ok() && !taken.status) return failed(taken.failure);
        // Removed, or another claim stands there now: the claim line decides.
    }
    return failed(refusal);
}

}  // namespace quillon
