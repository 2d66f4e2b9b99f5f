// Our sessions against OpenSSH's own clients, side by side on the stand-in server:
//  1. the table pull (13 tables, ext with 50,000 rows) against `sftp -b` fetching the same
//     13 files in one session;
//  2. 200 shell lines through one shell of ServerWork against the same lines through one
//     `ssh -tt` session fed from a script;
//  3. the login (connect, the program's shell, the folder) under a login whose prompt command
//     takes a second, against the same login without it.
// OpenSSH gets the passwords from an SSH_ASKPASS script (SSH_ASKPASS_REQUIRE=force), reads no
// configuration (-F /dev/null) and keeps its host keys in the bench's own temporary folder.
// Each side runs several rounds, alternating; the medians are compared.
#include "BenchSupport.h"
#include "common/Globals.h"
#include "common/ShellQuote.h"
#include "common/SiteContext.h"
#include "remote/ServerWork.h"
#include "remote/TablePull.h"
#include "remote/ssh/FileTransferSession.h"
#include "remote/ssh/LiveTailSession.h"
#include "remote/ssh/RealServerWork.h"
#include "remote/ssh/RemoteShellSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <vector>

using namespace quillon;
using namespace quillon::bench;

namespace {

constexpr int kRounds = 5;
constexpr int kBigExtRows = 50000;
constexpr int kShellLines = 200;

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    quillon::installRealServerWork();
    if (!standInRunning("bench_remote")) return 0;
    const auto tmpDir = temporaryProgramFolder();
    const QString tmp = tmpDir->path();

    // A site folder of the bench's own when it may make one, so the big table does not land
    // where tests look; otherwise the common one, put back afterwards.
    QString site = makeOwnSite(tmp);
    const bool ownSite = !site.isEmpty();
    if (!ownSite) site = QStringLiteral("/usr/varnel");
    chooseSite(1, QString());
    configureSite(1, simPort(), site);

    const SessionTarget shellTarget = shellTargetForSite(1);
    auto runDoCsv = [&](bool big) {
        const QString knob = kState + QStringLiteral("/knobs/big_ext");
        if (big) writeFile(knob, QByteArray::number(kBigExtRows), QFile::Permissions(0x6666));
        RemoteShellSession shell;
        const bool ok = shell.connectToHost(shellTarget, 60) && shell.changeFolder(site) &&
                        shell.execute(QStringLiteral("./do_csv.sh"), 300).has_value();
        if (big) QFile::remove(knob);
        if (!ok)
            std::printf("bench_remote: do_csv.sh failed: %s\n", qPrintable(shell.errorString()));
        return ok;
    };
    if (!runDoCsv(true)) return 1;
    const QByteArray bigExt = readFile(site + QStringLiteral("/ext.csv"));
    std::printf("bench_remote: site %s, ext.csv %d rows (%lld bytes), %d rounds each\n",
                qPrintable(site), static_cast<int>(bigExt.count('\n')),
                static_cast<long long>(bigExt.size()), kRounds);

    const AskPass askPass = writeAskPass(tmp);

    // --- 1. the table pull --------------------------------------------------------------
    const QString openDir = tmp + QStringLiteral("/openssh-tables");
    QDir().mkpath(openDir);
    const QStringList sftpArgs = sftpTableArgs(tmp, simPort(), site, openDir);

    std::vector<double> oursPull, theirsPull;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer t;
        t.start();
        const TableMirrorResult r =
            RefreshSiteTables(QStringLiteral("Bench"), filesRequestForSite(1), siteServerFolder(1));
        oursPull.push_back(t.nsecsElapsed() / 1e6);
        if (!r.ok) {
            std::printf("bench_remote: RefreshSiteTables failed: %s\n",
                        qPrintable(r.outcome.words()));
            return 1;
        }
        QByteArray out;
        t.restart();
        if (!runOpenSsh(QStringLiteral("sftp"), sftpArgs, QByteArray(), askPass.files, &out)) {
            std::printf("bench_remote: sftp failed: %s\n", out.constData());
            return 1;
        }
        theirsPull.push_back(t.nsecsElapsed() / 1e6);
    }
    const QString bats = siteTableFolder(QStringLiteral("Bench"));
    if (readFile(bats + QStringLiteral("/extunix.csv")) != bigExt ||
        readFile(openDir + QStringLiteral("/extunix.csv")) != bigExt) {
        std::printf("bench_remote: the fetched ext table differs from the server's\n");
        return 1;
    }

    // --- 2. shell lines -----------------------------------------------------------------
    QStringList lines;
    QString expectedReplies;
    QByteArray script;
    for (int i = 1; i <= kShellLines; ++i) {
        lines << QStringLiteral("echo %1").arg(i);
        expectedReplies += QStringLiteral("%1\n").arg(i);
        script += "echo " + QByteArray::number(i) + "\n";
    }
    script += "exit\n";
    QStringList sshArgs = openSshCommon(tmp);
    sshArgs << QStringLiteral("-tt") << QStringLiteral("-p") << QString::number(simPort())
            << QStringLiteral("varneltail@") + kHost;

    std::vector<double> oursShell, oursLinesOnly, theirsShell;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer t;
        t.start();
        {
            ServerFailure failure;
            const auto shell = ServerWork::instance().openShell(
                {shellTarget, std::nullopt, QString(), 60}, failure);
            if (!shell) {
                std::printf("bench_remote: connect failed: %s\n", qPrintable(failure.text));
                return 1;
            }
            QElapsedTimer l;
            l.start();
            QStringList queue = lines;
            const LineResult r = shell->runQueue(queue);
            oursLinesOnly.push_back(l.nsecsElapsed() / 1e6);
            if (!r.ok() || !queue.isEmpty() || r.reply != expectedReplies) {
                std::printf("bench_remote: shell lines failed: %s\n", qPrintable(r.failure.text));
                return 1;
            }
            shell->close();
        }
        oursShell.push_back(t.nsecsElapsed() / 1e6);
        QByteArray out;
        t.restart();
        if (!runOpenSsh(QStringLiteral("ssh"), sshArgs, script, askPass.shell, &out) ||
            !out.contains("\n" + QByteArray::number(kShellLines) + "\r\n")) {
            std::printf("bench_remote: ssh failed: %s\n", out.right(400).constData());
            return 1;
        }
        theirsShell.push_back(t.nsecsElapsed() / 1e6);
    }

    if (!ownSite) runDoCsv(false);  // the common site gets its usual tables back

    std::printf("\nmedians of %d rounds (connect and log-in included on both sides)\n", kRounds);
    report(kLoopback, QStringLiteral("13 tables, ext 50,000 rows (pull vs sftp -b)"),
           median(oursPull), median(theirsPull));
    report(kLoopback, QStringLiteral("200 shell lines (session vs ssh -tt script)"),
           median(oursShell), median(theirsShell), 0.6);
    std::printf("  of which our 200 lines alone: %.1f ms (%.2f ms a line)\n", median(oursLinesOnly),
                median(oursLinesOnly) / kShellLines);

    // --- 3. a slow prompt command -------------------------------------------------------
    // The login's prompt command runs before the program's shell starts, and never again.
    const QString slowKnob = kState + QStringLiteral("/knobs/slow_prompt");
    std::vector<double> plainLogin, slowLogin;
    for (int round = 0; round < kRounds; ++round) {
        for (const bool slow : {false, true}) {
            if (slow) writeFile(slowKnob, "1", QFile::Permissions(0x6666));
            QElapsedTimer t;
            t.start();
            ServerFailure failure;
            const auto shell =
                ServerWork::instance().openShell({shellTarget, site, QString(), 60}, failure);
            (slow ? slowLogin : plainLogin).push_back(t.nsecsElapsed() / 1e6);
            QFile::remove(slowKnob);
            if (!shell) {
                std::printf("bench_remote: login failed: %s\n", qPrintable(failure.text));
                return 1;
            }
            shell->close();
        }
    }
    const double extra = median(slowLogin) - median(plainLogin);
    std::printf(
        "%-26s %-46s slow %8.1f ms   plain %8.1f ms   more %.1f ms (goal at most 2000 ms: "
        "%s)\n",
        qPrintable(kLoopback), "login under a 1 s prompt command", median(slowLogin),
        median(plainLogin), extra, extra <= 2000 ? "met" : "NOT met");
    return 0;
}
