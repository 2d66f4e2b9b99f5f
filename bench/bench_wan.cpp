// The program's server work across a wide-area link: the stand-in server reached through the
// delay relay (relay/DelayRelay.h; 100 ms round trip unless $QUILLON_BENCH_RTT_MS says
// otherwise, no rate limit unless $QUILLON_BENCH_RATE gives bytes a second), each item also on
// loopback, on a site folder of the bench's own whose ext table has 5,000 extensions
// ($QUILLON_BENCH_ITEMS):
//  1. a user's login as the login window and the main window run it, without the windows: the
//     check of the user's file and buttons, `sudo ./do_csv.sh`, the connecting window's
//     do_csv.sh and 13-table pull, and the two live monitors' connects it waits for. OpenSSH
//     has no counterpart: our figure alone, and its steps;
//  2. the 13-table pull against `sftp -b` fetching the same 13 files in one session;
//  3. a detail report on every extension: the request the window queues (header, one item
//     line per extension, dates, the program line) through ReportRun::run, against the same
//     lines fed to one non-interactive `ssh -T` (bash reading them from its standard input),
//     which runs them without waiting for each. Timed to the report program's line (the
//     items sent) and whole.
// Connects and log-ins are counted on both sides. Relayed, the report runs once on each side
// (a line a round trip makes ours minutes long); every other item several rounds, alternating,
// medians compared. Run as root (sim/mksite); the figures are those of the machine as it is.
#include "BenchSupport.h"
#include "access/LoginCheck.h"
#include "changes/SiteTables.h"
#include "common/Globals.h"
#include "common/ShellQuote.h"
#include "common/SiteContext.h"
#include "common/ThisComputer.h"
#include "relay/DelayRelay.h"
#include "remote/LineBatches.h"
#include "remote/ServerWork.h"
#include "remote/TablePull.h"
#include "remote/ssh/LiveTailSession.h"
#include "remote/ssh/RealServerWork.h"
#include "reports/common/ReportRequest.h"
#include "reports/common/ReportRun.h"
#include "reports/common/SelectionTable.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLocale>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

using namespace quillon;
using namespace quillon::bench;

namespace {

constexpr int kRounds = 3;
constexpr int kLoopbackSite = 1;
constexpr int kRelaySite = 2;
// The demo's administrator: the user file and the largest button file of the site.
const QString kUser = QStringLiteral("admin");
const QString kPassword = QStringLiteral("admin1");
// The detail report's item code of an extension (its setup's type row "Extension").
const QString kExtensionCode = QStringLiteral("5");

int environmentNumber(const char* name, int fallback) {
    bool ok = false;
    const int v = qEnvironmentVariable(name).toInt(&ok);
    return ok && v >= 0 ? v : fallback;
}

double msOf(const QElapsedTimer& t) {
    return t.nsecsElapsed() / 1e6;
}

[[noreturn]] void giveUp(const QString& why) {
    std::printf("bench_wan: %s\n", qPrintable(why));
    std::fflush(stdout);
    std::exit(1);
}

// The program's own ServerWork, noting when a shell is handed one line: the report program's,
// which ReportRun sends once every request line has gone.
class LineStamp : public ServerWork {
public:
    LineStamp(const QString& line, const QElapsedTimer& clock) : m_line(line), m_clock(clock) {
        install(this);
    }
    ~LineStamp() override { install(nullptr); }
    std::optional<double> seenAtMs() const { return m_seenAtMs; }
    // When the shell, open and in its folder, was handed its first line.
    std::optional<double> firstAtMs() const { return m_firstAtMs; }

    std::unique_ptr<ServerShell> openShell(const ShellRequest& request,
                                           ServerFailure& failure) override {
        std::unique_ptr<ServerShell> shell = m_real.openShell(request, failure);
        if (!shell) return nullptr;
        return std::make_unique<Shell>(std::move(shell), *this);
    }
    std::unique_ptr<ServerFiles> openFiles(const FilesRequest& request,
                                           ServerFailure& failure) override {
        return m_real.openFiles(request, failure);
    }

private:
    class Shell : public ServerShell {
    public:
        Shell(std::unique_ptr<ServerShell> inner, LineStamp& owner)
            : m_inner(std::move(inner)), m_owner(owner) {}
        LineResult run(const QString& line, int deadlineSec) override {
            if (!m_owner.m_firstAtMs) m_owner.m_firstAtMs = msOf(m_owner.m_clock);
            if (line == m_owner.m_line && !m_owner.m_seenAtMs)
                m_owner.m_seenAtMs = msOf(m_owner.m_clock);
            return m_inner->run(line, deadlineSec);
        }
        bool isOpen() const override { return m_inner->isOpen(); }
        void close() override { m_inner->close(); }
        void cancel() override { m_inner->cancel(); }

    private:
        std::unique_ptr<ServerShell> m_inner;
        LineStamp& m_owner;
    };

    RealServerWork m_real;
    QString m_line;
    const QElapsedTimer& m_clock;
    std::optional<double> m_seenAtMs;
    std::optional<double> m_firstAtMs;
};

// The steps of one login, in milliseconds.
struct LoginTimes {
    double check = 0;       // the user's file and buttons
    double afterLogin = 0;  // sudo ./do_csv.sh
    double connecting = 0;  // the connecting window's do_csv.sh and table pull
    double monitors = 0;    // the two live monitors' connects
    double total = 0;
    int grants = 0;
};

// A live monitor's connect as the connecting window waits for it: until the session reports
// its first prompt (or its failure).
std::unique_ptr<LiveTailSession> connectMonitor(int site) {
    auto session = std::make_unique<LiveTailSession>();
    QEventLoop loop;
    int code = -1;
    QString text = QStringLiteral("no answer");
    QObject::connect(session.get(), &LiveTailSession::connected, &loop,
                     [&](int errorCode, const QString& errorText) {
                         code = errorCode;
                         text = errorText;
                         loop.quit();
                     });
    QTimer::singleShot((G().g_FtpTimeout + 5) * 1000, &loop, &QEventLoop::quit);
    session->connectToHost(shellRequestForSite(site, SiteFolder::Home, QString()).target,
                           G().g_FtpTimeout);
    loop.exec();
    if (code != 0) giveUp(QStringLiteral("a monitor did not connect: ") + text);
    return session;
}

LoginTimes timeLogin(int site, const QString& siteName) {
    LoginTimes times;
    QElapsedTimer whole;
    whole.start();
    QElapsedTimer step;
    step.start();
    const LoginCheck check = checkLogin(site, siteName, kUser, kPassword);
    if (!check.granted()) giveUp(QStringLiteral("the login failed: ") + check.outcome.words());
    times.grants = check.grants.size();
    times.check = msOf(step);
    step.restart();
    startTablesAfterLogin(site);
    times.afterLogin = msOf(step);
    step.restart();
    chooseSite(site, siteName);
    if (const Outcome connected = writeAndPullSiteTables(site, siteName); !connected.ok())
        giveUp(QStringLiteral("connecting failed: ") + connected.words());
    times.connecting = msOf(step);
    step.restart();
    {
        const auto callLog = connectMonitor(site);
        const auto pms = connectMonitor(site);
        times.monitors = msOf(step);
        times.total = msOf(whole);
        callLog->disconnect();
        pms->disconnect();
    }
    return times;
}

struct ReportTimes {
    double items = 0;  // until the report program's line starts
    double whole = 0;
    double itemsAlone = 0;  // ours: from the first request line to the program's
};

// Lines of the report file that are the request's item lines.
int itemLinesIn(const QByteArray& report) {
    int n = 0;
    for (const QByteArray& line : report.split('\n'))
        if (line.startsWith(kExtensionCode.toLatin1() + ' ')) ++n;
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    quillon::installRealServerWork();
    if (!standInRunning("bench_wan")) return 0;
    const int rttMs = environmentNumber("QUILLON_BENCH_RTT_MS", 100);
    const int rate = environmentNumber("QUILLON_BENCH_RATE", 0);
    const int items = std::max(1, environmentNumber("QUILLON_BENCH_ITEMS", 5000));
    QString relayLink = QStringLiteral("relay, %1 ms round trip").arg(rttMs);
    if (rate > 0) relayLink += QStringLiteral(", %1 B/s").arg(rate);

    const auto tmpDir = temporaryProgramFolder();
    const QString tmp = tmpDir->path();
    const QString site = makeOwnSite(tmp);
    if (site.isEmpty()) {
        std::printf(
            "bench_wan: a site folder of its own could not be made (sim/mksite needs root); "
            "nothing measured.\n");
        return 0;
    }
    // The extensions in the site's table store, which do_csv.sh writes out as the ext table.
    QDir().mkpath(site + QStringLiteral("/.tables"));
    QByteArray ext;
    for (int i = 0; i < items; ++i)
        ext += QStringLiteral("%1,Station %1,%2,%3,0.00,%4,%5,\n")
                   .arg(10000 + i)
                   .arg(100 + i % 7)
                   .arg((i % 13) * 1.25, 0, 'f', 2)
                   .arg((i % 5) * 0.5, 0, 'f', 2)
                   .arg(i % 97)
                   .toLatin1();
    if (!writeFile(site + QStringLiteral("/.tables/ext.csv"), ext))
        giveUp(QStringLiteral("cannot write the ext table store"));

    DelayRelay relay(kHost.toStdString(), simPort(),
                     {.oneWayDelayMs = rttMs / 2, .bytesPerSecond = rate});
    if (relay.port() == 0) giveUp(QString::fromStdString(relay.error()));
    configureSite(kLoopbackSite, simPort(), site);
    configureSite(kRelaySite, relay.port(), site);
    const QString names[] = {QString(), QStringLiteral("Loopback"), QStringLiteral("Relayed")};
    const QString links[] = {QString(), kLoopback, relayLink};
    const AskPass askPass = writeAskPass(tmp);
    std::printf("bench_wan: site %s, %d extensions; %s (%d ms each way), and loopback\n",
                qPrintable(site), items, qPrintable(relayLink), rttMs / 2);
    std::fflush(stdout);

    // --- 1. the login -------------------------------------------------------------------
    std::vector<double> login[3];
    LoginTimes lastLogin[3];
    for (int round = 0; round < kRounds; ++round) {
        for (const int s : {kLoopbackSite, kRelaySite}) {
            const int before = relay.connections();
            lastLogin[s] = timeLogin(s, names[s]);
            login[s].push_back(lastLogin[s].total);
            if (s == kRelaySite && round == 0)
                std::printf("  a login opens %d connections\n", relay.connections() - before);
        }
    }
    const QString mirrorExt = siteTableFolder(names[kLoopbackSite]) + QStringLiteral("/ext.csv");
    const SelectionTable table = readSelectionTable(mirrorExt, /*formattedKeys=*/true);
    if (table.entries.size() != qsizetype(items))
        giveUp(QStringLiteral("the pulled ext table holds %1 extensions, not %2")
                   .arg(table.entries.size())
                   .arg(items));

    // --- 2. the table pull --------------------------------------------------------------
    std::vector<double> oursPull[3], theirsPull[3];
    for (const int s : {kLoopbackSite, kRelaySite}) {
        const QString openDir = tmp + QStringLiteral("/openssh-tables-") + names[s];
        QDir().mkpath(openDir);
        const QStringList sftpArgs =
            sftpTableArgs(tmp, G().g_SiteSSHPort[s].toInt(), site, openDir);
        for (int round = 0; round < kRounds; ++round) {
            QElapsedTimer t;
            t.start();
            const TableMirrorResult r =
                RefreshSiteTables(names[s], filesRequestForSite(s), siteServerFolder(s));
            oursPull[s].push_back(msOf(t));
            if (!r.ok) giveUp(QStringLiteral("the table pull failed: ") + r.outcome.words());
            QByteArray out;
            t.restart();
            if (!runOpenSsh(QStringLiteral("sftp"), sftpArgs, QByteArray(), askPass.files, &out))
                giveUp(QStringLiteral("sftp failed: ") + QString::fromLocal8Bit(out));
            theirsPull[s].push_back(msOf(t));
        }
        const QByteArray served = readFile(site + QStringLiteral("/ext.csv"));
        if (readFile(siteTableFolder(names[s]) + QStringLiteral("/extunix.csv")) != served ||
            readFile(openDir + QStringLiteral("/extunix.csv")) != served)
            giveUp(QStringLiteral("a fetched ext table differs from the server's"));
    }

    // --- 3. the report on every extension -------------------------------------------------
    const ReportKind& kind = reportkinds::detail;
    ReportRequest request(ReportRequest::paramFileName(GetPCName(), kind));
    request.addHeader();
    for (const SelectionEntry& e : table.entries) request.addItem(kExtensionCode, e.key);
    const QDate today = QDate::currentDate();
    request.addDates(today.addDays(-30), today);
    const QString programLine = request.runCommand(kind);
    const QString reportFile = ReportRequest::reportFileName(GetPCName(), kind);
    const QString reportPath = site + QLatin1Char('/') + reportFile;
    QByteArray script = "cd " + shellQuote(site).toLatin1() + "\n";
    for (const QString& line : request.lines()) script += line.toLatin1() + "\n";
    script += "echo ITEMS''_SENT\nrm -f " + shellQuote(reportFile).toLatin1() + "\n" +
              programLine.toLatin1() + "\ntest -f " + shellQuote(reportFile).toLatin1() +
              " && echo REPORT''_READY\nexit\n";

    ReportTimes oursReport[3], theirsReport[3];
    for (const int s : {kLoopbackSite, kRelaySite}) {
        const int rounds = s == kRelaySite ? 1 : kRounds;
        if (s == kRelaySite) {
            // Our request goes in few shell lines, each a round trip.
            std::printf("  the relayed report sends %lld request lines as %lld shell lines\n",
                        static_cast<long long>(request.lines().size()),
                        static_cast<long long>(packLines(request.lines(), LineCheck::Checked,
                                                         kMaxTypedLineBytes, Appends::InPrintf)
                                                   .size()));
            std::fflush(stdout);
        }
        std::vector<double> oi, ow, ti, tw, oa;
        for (int round = 0; round < rounds; ++round) {
            QFile::remove(reportPath);
            QElapsedTimer t;
            t.start();
            {
                const LineStamp stamp(programLine, t);
                QStringList lines = request.lines();
                lines << programLine;
                const Outcome ran = ReportRun::run(lines, reportFile, s, /*backupMode=*/false);
                ow.push_back(msOf(t));
                if (!ran.ok()) giveUp(QStringLiteral("the report failed: ") + ran.words());
                oi.push_back(stamp.seenAtMs().value_or(0));
                oa.push_back(stamp.seenAtMs().value_or(0) - stamp.firstAtMs().value_or(0));
            }
            if (itemLinesIn(readFile(reportPath)) != items)
                giveUp(QStringLiteral("our report does not hold every extension"));

            QFile::remove(reportPath);
            QStringList sshArgs = openSshCommon(tmp);
            sshArgs << QStringLiteral("-T") << QStringLiteral("-p") << G().g_SiteSSHPort[s]
                    << QStringLiteral("varneltail@") + kHost;
            OpenSshMark mark{"ITEMS_SENT"};
            QByteArray out;
            t.restart();
            if (!runOpenSsh(QStringLiteral("ssh"), sshArgs, script, askPass.shell, &out, &mark) ||
                !out.contains("REPORT_READY"))
                giveUp(QStringLiteral("ssh failed: ") + QString::fromLocal8Bit(out.right(400)));
            tw.push_back(msOf(t));
            ti.push_back(mark.atMs);
            if (itemLinesIn(readFile(reportPath)) != items)
                giveUp(QStringLiteral("the ssh report does not hold every extension"));
        }
        oursReport[s] = {median(oi), median(ow), median(oa)};
        theirsReport[s] = {median(ti), median(tw)};
    }

    std::printf(
        "\nmedians of %d rounds (the relayed report: 1 round); connect and log-in "
        "included on both sides\n",
        kRounds);
    const QString n = QLocale(QLocale::English).toString(items);
    for (const int s : {kRelaySite, kLoopbackSite}) {
        const LoginTimes& l = lastLogin[s];
        const bool relayed = s == kRelaySite;
        reportOurs(links[s], QStringLiteral("login (check, do_csv, pull, monitors)"),
                   median(login[s]));
        if (relayed)
            std::printf("%-26s   goal under 9 s: %s\n", "",
                        median(login[s]) < 9000 ? "met" : "NOT met");
        std::printf(
            "%-26s   last login's steps: check %.1f (%d grants), sudo ./do_csv.sh %.1f, "
            "connecting %.1f, two monitors %.1f ms\n",
            "", l.check, l.grants, l.afterLogin, l.connecting, l.monitors);
        report(links[s], QStringLiteral("13 tables, ext %1 rows (pull vs sftp -b)").arg(n),
               median(oursPull[s]), median(theirsPull[s]), relayed ? 0.5 : 1.3);
        report(links[s], QStringLiteral("report on %1 ext: items (run vs ssh -T)").arg(n),
               oursReport[s].items, theirsReport[s].items);
        const double itemsGoal = relayed ? 3000 : 1000;
        std::printf(
            "%-26s   of which our items alone (first request line to the program's): "
            "%.1f ms (goal under %.0f s: %s)\n",
            "", oursReport[s].itemsAlone, itemsGoal / 1000,
            oursReport[s].itemsAlone < itemsGoal ? "met" : "NOT met");
        report(links[s], QStringLiteral("report on %1 ext: whole (run vs ssh -T)").arg(n),
               oursReport[s].whole, theirsReport[s].whole);
    }
    return 0;
}
