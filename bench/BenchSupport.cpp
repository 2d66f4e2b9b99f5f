/*
 * Helpers shared by the benchmarks that run against the local server on the loopback. They find
 * its port and probe it, set up a temporary program folder and a site folder, and fill one
 * site-table entry so the program's own sessions reach that server. They also build option lists
 * and askpass scripts for OpenSSH's clients, run those clients with a time limit, and print one
 * aligned result line per measurement. The caller must keep the returned temporary folder alive
 * for the whole run, because the program folder points into it.
 */
#include "BenchSupport.h"

#include "common/Globals.h"
#include "common/SiteTargets.h"
#include "common/TableMirror.h"
#include "platform/SystemInfo.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace quillon::bench {

// A missing, non-numeric or out-of-range value such as "0" or "70000" falls back to 2222.
int simPort() {
    bool ok = false;
    const int p = qEnvironmentVariable("QUILLON_SIM_PORT").toInt(&ok);
    return ok && p > 0 && p < 65536 ? p : 2222;
}

bool simIsUp() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(simPort()));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A successful TCP connect means something is listening on that loopback port; no data is
    // exchanged before the socket is closed.
    const bool up = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return up;
}

bool standInRunning(const char* bench) {
    if (simIsUp()) return true;
    std::printf(
        "%s: the stand-in server is not running on %s:%d (run sim/start as root); nothing "
        "measured.\n",
        bench, qPrintable(kHost), simPort());
    return false;
}

// The folder is removed when the returned pointer is destroyed, and the program folder would then
// name a path that no longer exists.
std::unique_ptr<QTemporaryDir> temporaryProgramFolder() {
    auto dir =
        std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/quillon-bench-XXXXXX"));
    platform::SystemInfo::setProgramFolder(dir->path());
    return dir;
}

bool writeFile(const QString& path, const QByteArray& bytes, QFile::Permissions perms) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    f.write(bytes);
    f.close();
    // Permissions are applied only after the file is closed, and only when nonzero, so the default
    // leaves the file's mode alone.
    if (perms) f.setPermissions(perms);
    return true;
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// For an even count this takes the upper middle value: {4, 1, 3, 2} sorts to {1, 2, 3, 4} and
// index 2 gives 3. An empty vector gives 0.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

QString makeOwnSite(const QString& tmp) {
    // This returns empty when the process is not root or when mksite exits with anything but 0.
    if (::geteuid() != 0) return QString();
    // The logins must reach the folder through the temporary one.
    QFile::setPermissions(tmp, QFile::permissions(tmp) | QFile::ExeGroup | QFile::ExeOther |
                                   QFile::ReadGroup | QFile::ReadOther);
    const QString site = tmp + QStringLiteral("/site");
    return QProcess::execute(kState + QStringLiteral("/mksite"), {site}) == 0 ? site : QString();
}

void configureSite(int site, int port, const QString& folder) {
    // The count is only ever raised, so configuring site 1 makes it at least 2.
    G().g_SiteCount = std::max(G().g_SiteCount, site + 1);
    G().g_SiteIPAddress[site] = kHost;
    G().g_SiteSSHPort[site] = QString::number(port);
    G().g_SiteSSHUser[site] = QStringLiteral("varneltail");
    G().g_SiteUsername[site] = QStringLiteral("varnel");
    G().g_SitePassword[site] = QStringLiteral("v");
    G().g_SiteHomedir[site] = folder;
}

AskPass writeAskPass(const QString& tmp) {
    const AskPass a{tmp + QStringLiteral("/askpass-varnel"),
                    tmp + QStringLiteral("/askpass-varneltail")};
    // In Qt these flags are owner read, write and execute, so the scripts can run.
    const auto exec = QFile::Permissions(0x7000);
    writeFile(a.files, "#!/bin/sh\necho v\n", exec);
    writeFile(a.shell, QByteArray("#!/bin/sh\necho ") + kShellPassword + "\n", exec);
    return a;
}

QStringList openSshCommon(const QString& tmp) {
    return {QStringLiteral("-F"),
            QStringLiteral("/dev/null"),
            QStringLiteral("-o"),
            QStringLiteral("UserKnownHostsFile=") + tmp + QStringLiteral("/openssh_known_hosts"),
            QStringLiteral("-o"),
            QStringLiteral("GlobalKnownHostsFile=/dev/null"),
            QStringLiteral("-o"),
            QStringLiteral("StrictHostKeyChecking=accept-new"),
            QStringLiteral("-o"),
            QStringLiteral("PubkeyAuthentication=no"),
            QStringLiteral("-o"),
            QStringLiteral("NumberOfPasswordPrompts=1")};
}

QStringList sftpTableArgs(const QString& tmp, int port, const QString& serverFolder,
                          const QString& localFolder) {
    QByteArray batch;
    // Each table t becomes one line of the form get "<serverFolder>/t.csv"
    // "<localFolder>/tunix.csv".
    for (const QString& t : mirrorTables())
        batch += "get \"" + (serverFolder + "/" + t + ".csv").toUtf8() + "\" \"" +
                 (localFolder + "/" + t + "unix.csv").toUtf8() + "\"\n";
    // The batch file is named after the port, so runs on different ports do not overwrite each
    // other's batch.
    const QString batchFile = tmp + QStringLiteral("/batch-%1").arg(port);
    writeFile(batchFile, batch);
    QStringList args = openSshCommon(tmp);
    // -b turns batch mode on, which would forbid the password; the first setting wins.
    args << QStringLiteral("-o") << QStringLiteral("BatchMode=no") << QStringLiteral("-q")
         << QStringLiteral("-P") << QString::number(port) << QStringLiteral("-b") << batchFile
         << QStringLiteral("varnel@") + kHost;
    return args;
}

bool runOpenSsh(const QString& program, const QStringList& args, const QByteArray& input,
                const QString& askpass, QByteArray* output, OpenSshMark* mark) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SSH_ASKPASS"), askpass);
    // With force, ssh asks the script even when a terminal is present; DISPLAY is set as well.
    env.insert(QStringLiteral("SSH_ASKPASS_REQUIRE"), QStringLiteral("force"));
    env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":0"));
    p.setProcessEnvironment(env);
    // Merging the channels puts error messages in `out` too, so the caller can print them on
    // failure.
    p.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer clock;
    clock.start();
    p.start(program, args);
    if (!p.waitForStarted(10000)) return false;
    p.write(input);
    p.closeWriteChannel();
    QByteArray out;
    const auto finished = [&] { return p.state() == QProcess::NotRunning; };
    // After 900,000 ms (15 minutes) the client is killed and the run counts as failed.
    while (!finished() && clock.elapsed() < 900000) {
        // While a mark is still awaited, polling every 5 ms instead of 100 ms times its arrival
        // more finely.
        p.waitForReadyRead(mark && mark->atMs < 0 ? 5 : 100);
        out += p.readAll();
        if (mark && mark->atMs < 0 && out.contains(mark->text))
            mark->atMs = clock.nsecsElapsed() / 1e6;
    }
    if (!finished()) {
        p.kill();
        p.waitForFinished();
        return false;
    }
    // This picks up anything still buffered after the process stopped between polls.
    out += p.readAll();
    *output = out;
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

void report(const QString& link, const QString& what, double ours, double theirs, double goal) {
    // When OpenSSH's figure is 0 the ratio is 0, and that line reads as met. For example, 130 ms
    // against 100 ms gives a ratio of 1.30, which meets the default goal of 1.3.
    const double ratio = theirs > 0 ? ours / theirs : 0;
    std::printf("%-26s %-46s ours %8.1f ms   OpenSSH %8.1f ms   ratio %.2f (goal %.1f: %s)\n",
                qPrintable(link), qPrintable(what), ours, theirs, ratio, goal,
                ratio <= goal ? "met" : "NOT met");
}

void reportOurs(const QString& link, const QString& what, double ours) {
    std::printf("%-26s %-46s ours %8.1f ms   (OpenSSH has no counterpart)\n", qPrintable(link),
                qPrintable(what), ours);
}

}  // namespace quillon::bench
