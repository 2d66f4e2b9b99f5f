#include "SimServer.h"

#include "common/Globals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>
#include <vector>

namespace testsupport {

namespace {

QString knobDir() {
    return SimServer::stateDir() + QStringLiteral("/knobs");
}
QString journalPath() {
    return SimServer::stateDir() + QStringLiteral("/journal");
}
QString sitePath(const QString& relative) {
    return SimServer::siteDir() + QLatin1Char('/') + relative;
}

// Hands a path to the site's owner so both logins can replace it; only root can.
void giveToSiteOwner(const QString& path, mode_t mode) {
    const QByteArray p = QFile::encodeName(path);
    if (::geteuid() == 0) {
        const passwd* pw = ::getpwnam("varnel");
        const group* gr = ::getgrnam("varnel");
        if (pw && gr) (void)::chown(p.constData(), pw->pw_uid, gr->gr_gid);
    }
    (void)::chmod(p.constData(), mode);
}

// What the test holding the server wrote into the site folder: each path as it was before the
// first write (absent, or its bytes), and the names of the demo's user and backup folders when
// the test took the server.
struct WrittenPath {
    QString relative;
    bool existed;
    QByteArray bytes;
};
std::vector<WrittenPath> g_written;
const QStringList kDemoFolders = {QStringLiteral("ACL/USERS"), QStringLiteral("ACL/BUTTONS"),
                                  QStringLiteral("backup")};
QStringList g_demoNames;

QStringList demoNames() {
    QStringList out;
    for (const QString& folder : kDemoFolders) {
        const QStringList names =
            QDir(sitePath(folder))
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                           QDir::Name);
        for (const QString& n : names) out << folder + QLatin1Char('/') + n;
    }
    return out;
}

void forgetWrites() {
    g_written.clear();
    g_demoNames.clear();
}

void noteWrite(const QString& relative) {
    for (const WrittenPath& w : g_written)
        if (w.relative == relative) return;
    const QString path = sitePath(relative);
    QFile f(path);
    const bool existed = QFileInfo::exists(path) || QFileInfo(path).isSymLink();
    g_written.push_back(
        {relative, existed, existed && f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray()});
}

// The cross-process test lock: an flock on a file in the state folder, held from the first
// lockForTest() to the end of the process, when the kernel drops it. Not at the end of the
// test: what a test process does after it (its sessions closed as the program's objects go,
// the server's shells ending) must not reach the server while another test holds it.
int g_lockFd = -1;
bool g_lockedThisTest = false;

class LockReleaser : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override {
        g_lockedThisTest = false;
        forgetWrites();
    }
};

}  // namespace

void SimServer::lockForTest() {
    if (g_lockedThisTest) return;
    g_lockedThisTest = true;
    if (g_lockFd >= 0) {
        forgetWrites();
        g_demoNames = demoNames();
        return;
    }
    static bool listening = false;
    if (!listening) {
        ::testing::UnitTest::GetInstance()->listeners().Append(new LockReleaser);
        listening = true;
    }
    const QByteArray path = QFile::encodeName(stateDir() + QStringLiteral("/test.lock"));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return;  // no state folder: nothing to share
    (void)::fchmod(fd, 0666);
    // Wait for the other user, but not for ever: a hung test elsewhere must not hang this one.
    // A short poll: the next test process takes the server as soon as the one before ends.
    for (int waited = 0; ::flock(fd, LOCK_EX | LOCK_NB) != 0; waited += 2) {
        if (waited >= 600000) {
            ADD_FAILURE() << "the stand-in server stayed locked by another test for 10 minutes";
            break;
        }
        ::usleep(2 * 1000);
    }
    g_lockFd = fd;
    forgetWrites();
    g_demoNames = demoNames();
}

namespace {

bool listens(int listenPort) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(listenPort));
    ::inet_pton(AF_INET, SimServer::host().toLatin1().constData(), &addr.sin_addr);
    bool up = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    if (!up && errno == EINPROGRESS) {
        pollfd pfd{fd, POLLOUT, 0};
        if (::poll(&pfd, 1, 1000) == 1) {
            int err = 0;
            socklen_t len = sizeof err;
            up = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
        }
    }
    ::close(fd);
    return up;
}

}  // namespace

bool SimServer::isUp() {
    return listens(port());
}

bool SimServer::isLegacyUp() {
    return listens(legacyPort());
}

bool SimServer::isBothUp() {
    return listens(bothPort());
}

bool SimServer::isKeepAliveUp() {
    return listens(keepAlivePort());
}

namespace {
// The port an environment variable names, or the stand-in's default.
int portFrom(const char* variable, int fallback) {
    bool ok = false;
    const int p = qEnvironmentVariable(variable).toInt(&ok);
    return ok && p > 0 && p < 65536 ? p : fallback;
}
}  // namespace

QString SimServer::host() {
    return QStringLiteral("127.0.0.1");
}

int SimServer::port() {
    return portFrom("QUILLON_SIM_PORT", 2222);
}

int SimServer::legacyPort() {
    return portFrom("QUILLON_SIM_LEGACY_PORT", 2223);
}

int SimServer::bothPort() {
    return portFrom("QUILLON_SIM_BOTH_PORT", 2224);
}

int SimServer::keepAlivePort() {
    return portFrom("QUILLON_SIM_KEEPALIVE_PORT", 2225);
}

QString SimServer::shellUser() {
    return QStringLiteral("varneltail");
}
QString SimServer::shellPassword() {
    return QStringLiteral("qeltravonis");
}
QString SimServer::sftpUser() {
    return QStringLiteral("varnel");
}
QString SimServer::sftpPassword() {
    return QStringLiteral("v");
}
QString SimServer::siteDir() {
    return QStringLiteral("/usr/varnel");
}
QString SimServer::stateDir() {
    return QStringLiteral("/var/lib/quillon-sim");
}

QStringList SimServer::journal() {
    QFile f(journalPath());
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    lines.removeIf([](const QString& line) {
        return line.startsWith(QLatin1String("SHELL ")) && isReadyLine(line.mid(6));
    });
    return lines;
}

bool SimServer::isReadyLine(const QString& typed) {
    // The line that starts the session's own shell, which runs every later line as this text.
    if (typed.contains(QLatin1String("command eval \"$__ql\""))) return true;
    // A shell session sets its prompts first, each setting a line of its own, and turns off
    // bracketed paste; a live monitor's turns off bracketed paste and types its start lines.
    static const QRegularExpression readyLine(QStringLiteral(
        "^(set \\+C|PS1='\\$ '|PS2='> '|PS0=|"
        "__quillon_mark\\(\\) \\{ .*\\}; "
        "PROMPT_COMMAND=\"__quillon_mark;\\$\\{PROMPT_COMMAND-\\}\"|"
        "bind 'set enable-bracketed-paste off' 2>/dev/null|echo QUILLON-READY-[0-9a-f]+)$"));
    return readyLine.match(QString(typed).remove(QStringLiteral("''"))).hasMatch();
}

void SimServer::clearJournal() {
    // Truncate in place: the file keeps its mode 0666, so every login can still append.
    QFile f(journalPath());
    if (f.open(QIODevice::ReadWrite)) f.resize(0);
}

QStringList SimServer::entries(const QString& tag) {
    QStringList out;
    const QString lead = tag + QLatin1Char(' ');
    for (const QString& line : journal())
        if (line.startsWith(lead)) out << line.mid(lead.size());
    return out;
}

QStringList SimServer::shellLines() {
    return entries(QStringLiteral("SHELL"));
}

QStringList SimServer::calls(const QString& program) {
    QStringList out;
    const QString lead = program + QLatin1Char(' ');
    for (const QString& call : entries(QStringLiteral("CALL"))) {
        if (call == program)
            out << QString();
        else if (call.startsWith(lead))
            out << call.mid(lead.size());
    }
    return out;
}

void SimServer::setKnob(const QString& name, const QString& value) {
    QFile f(knobDir() + QLatin1Char('/') + name);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(value.toUtf8());
    f.close();
    (void)::chmod(QFile::encodeName(f.fileName()).constData(), 0666);
}

bool SimServer::answererKnows(const QString& knob) {
    QFile f(stateDir() + QStringLiteral("/answerer"));
    return f.open(QIODevice::ReadOnly) && f.readAll().contains(knob.toUtf8());
}

void SimServer::clearKnobs() {
    QDir dir(knobDir());
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        dir.remove(name);
    // A whole run under a distribution's login prompt, or as a hardened server's login: the
    // suites stay as they are.
    if (const QString prompt = qEnvironmentVariable("QUILLON_SIM_PROMPT"); !prompt.isEmpty())
        setKnob(QStringLiteral("prompt"), prompt);
    if (const QString setting = qEnvironmentVariable("QUILLON_SIM_HARDEN"); !setting.isEmpty())
        EXPECT_TRUE(harden(setting))
            << "QUILLON_SIM_HARDEN names no hardening setting: " << setting.toStdString();
}

bool SimServer::harden(const QString& setting) {
    struct Knob {
        const char* name;
        const char* value;
    };
    struct Setting {
        const char* name;
        std::vector<Knob> knobs;
    };
    static const Setting settings[] = {
        {"readonly-prompt-command", {{"readonly", "PROMPT_COMMAND"}}},
        {"readonly-ps1", {{"readonly", "PS1"}}},
        {"bracketed-paste", {{"bracketed_paste", ""}}},
        // A login whose shell is /bin/sh, after a message of the day whose lines end as
        // prompts do; and one whose shell is a Korn shell.
        {"login-sh", {{"login_shell", "dash"}, {"motd", ""}}},
        {"login-ksh", {{"login_shell", "mksh"}}},
        // What a site's start files add: a read-only PS0 that prints the date before each
        // command's output, an exported CDPATH, a colour terminal with Debian's colour aliases,
        // errexit, the audit snippet's DEBUG trap (no typed line journalled), a prompt command
        // that takes a second, a banner that waits for Enter before the shell starts.
        {"readonly-ps0", {{"readonly", "PS0"}}},
        {"cdpath", {{"cdpath", ""}}},
        {"colour-term", {{"colour_term", ""}}},
        {"errexit", {{"errexit", ""}}},
        {"debug-trap", {{"debug_trap", ""}}},
        {"slow-prompt", {{"slow_prompt", ""}}},
        {"press-enter", {{"press_enter", ""}}},
        // Logins whose shell is ksh93, BusyBox's ash, zsh with a .zshrc of the login's own,
        // zsh without start files (its new-user menu waits for a key), or tcsh.
        {"login-ksh93", {{"login_shell", "ksh93"}}},
        {"login-busybox", {{"login_shell", "busybox"}}},
        {"login-zsh", {{"login_shell", "zsh"}}},
        {"login-zsh-bare", {{"login_shell", "zsh-bare"}}},
        {"login-tcsh", {{"login_shell", "tcsh"}}},
        // A limited shell (as lshell is) that refuses every line typed at its prompt.
        {"login-limited", {{"login_shell", "limited"}}},
        // A server in another language (German, UTF-8), one whose logins' umask keeps every
        // other login out, and one whose logins' shells (sh included) drop a glob that matches
        // nothing or fail its line.
        {"german", {{"locale", "de_DE.UTF-8"}}},
        {"umask-077", {{"shell.umask", "077"}}},
        {"nullglob", {{"glob", "nullglob"}}},
        {"failglob", {{"glob", "failglob"}}},
    };
    for (const Setting& s : settings) {
        if (setting != QLatin1String(s.name)) continue;
        for (const Knob& k : s.knobs) setKnob(QLatin1String(k.name), QLatin1String(k.value));
        return true;
    }
    return false;
}

void SimServer::writeSiteFile(const QString& relative, const QByteArray& bytes) {
    const QString path = sitePath(relative);
    // Make the missing folders one by one so each is handed to the site's owner.
    const QString parent = QFileInfo(path).path();
    QStringList missing;
    for (QString d = parent; !QFileInfo::exists(d) && d != siteDir(); d = QFileInfo(d).path())
        missing.prepend(d);
    if (!missing.isEmpty()) noteWrite(QDir(siteDir()).relativeFilePath(missing.first()));
    noteWrite(relative);
    for (const QString& d : missing) {
        QDir().mkdir(d);
        giveToSiteOwner(d, 02775);
    }
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
    f.close();
    giveToSiteOwner(path, 0664);
}

QByteArray SimServer::readSiteFile(const QString& relative) {
    QFile f(sitePath(relative));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool SimServer::siteFileExists(const QString& relative) {
    return QFileInfo::exists(sitePath(relative));
}

void SimServer::removeSiteFile(const QString& relative) {
    const QString path = sitePath(relative);
    // A name with wildcards stands for the files it matches (a temporary file made by mktemp).
    const QFileInfo pattern(path);
    if (pattern.fileName().contains(QLatin1Char('*')) ||
        pattern.fileName().contains(QLatin1Char('?'))) {
        QDir dir = pattern.dir();
        for (const QString& name :
             dir.entryList({pattern.fileName()}, QDir::Files | QDir::Hidden | QDir::System))
            dir.remove(name);
        return;
    }
    if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

QStringList SimServer::leftovers() {
    QStringList out;
    for (const WrittenPath& w : g_written) {
        const QString path = sitePath(w.relative);
        const bool there = QFileInfo::exists(path) || QFileInfo(path).isSymLink();
        if (!w.existed) {
            if (there) out << w.relative;
        } else if (!there || readSiteFile(w.relative) != w.bytes) {
            out << w.relative + QStringLiteral(" (changed)");
        }
    }
    if (g_lockFd >= 0) {
        for (const QString& name : demoNames()) {
            // The user windows list the users into UNAME.TXT; that is the server's own file.
            if (g_demoNames.contains(name) || name == QStringLiteral("ACL/USERS/UNAME.TXT") ||
                out.contains(name))
                continue;
            out << name;
        }
    }
    return out;
}

void SimServer::undoWrites() {
    // Latest first: a file goes before the folder that writeSiteFile made for it.
    const std::vector<WrittenPath> written = std::move(g_written);
    for (auto w = written.rbegin(); w != written.rend(); ++w) {
        if (w->existed) {
            writeSiteFile(w->relative, w->bytes);
        } else {
            removeSiteFile(w->relative);
        }
    }
    g_written.clear();
}

bool SimServer::makeSite(const QString& path) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(stateDir() + QStringLiteral("/mksite"), {path});
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return false;
    }
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool SimServer::writeStrayBackupRecords(const QString& siteFolder) {
    const std::pair<const char*, QByteArray> records[] = {
        {"broken.info", "150000_1209\n"},
        {"hostile.info", "*,12/1/2008,P,11/01/08,12/01/08,EVIL\n"}};
    for (const auto& [name, bytes] : records) {
        const QString path = siteFolder + QStringLiteral("/backup/") + QLatin1String(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
            return false;
        f.close();
        giveToSiteOwner(path, 0664);
    }
    return true;
}

int SimServer::runAs(const QString& user, const QString& command, const QString& folder,
                     QByteArray* output) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setWorkingDirectory(folder);
    if (::geteuid() == 0)
        p.start(QStringLiteral("runuser"),
                {QStringLiteral("-u"), user, QStringLiteral("--"), QStringLiteral("bash"),
                 QStringLiteral("-lc"), command});
    else
        p.start(QStringLiteral("sudo"),
                {QStringLiteral("-n"), QStringLiteral("-u"), user, QStringLiteral("--"),
                 QStringLiteral("bash"), QStringLiteral("-lc"), command});
    if (!p.waitForStarted(10000)) return -1;
    p.closeWriteChannel();
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    if (output) *output = p.readAll();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

void SimServer::configureSite(int index, const QString& homedir) {
    auto& g = quillon::G();
    if (index < 0 || index >= quillon::kMaxSites) return;
    g.g_SiteIPAddress[index] = host();
    g.g_SiteSSHPort[index] = QString::number(port());
    g.g_SiteTelnetPort[index] = QStringLiteral("23");
    g.g_SiteSSHUser[index] = shellUser();
    g.g_SiteUsername[index] = sftpUser();
    g.g_SitePassword[index] = sftpPassword();
    g.g_SiteHomedir[index] = homedir;
    g.g_SiteTailPbxFile[index] = QStringLiteral("COLL.LOG");
    g.g_SiteTailPmsFile[index] = QStringLiteral("pms_trn");
    g.g_SiteTailPbxTimeout[index] = QStringLiteral("0");
    g.g_SiteTailPmsTimeout[index] = QStringLiteral("0");
    if (g.g_SiteCount < index + 1) g.g_SiteCount = index + 1;
}

void SimServer::configureLegacySite(int index, const QString& homedir) {
    configureSite(index, homedir);
    if (index >= 0 && index < quillon::kMaxSites)
        quillon::G().g_SiteSSHPort[index] = QString::number(legacyPort());
}

void SimTest::SetUp() {
    if (!SimServer::isUp()) GTEST_SKIP() << kSimDownMessage;
    SimServer::lockForTest();
    SimServer::clearJournal();
    SimServer::clearKnobs();
}

void SimTest::TearDown() {
    SimServer::clearKnobs();
    const QStringList left = SimServer::leftovers();
    EXPECT_TRUE(left.isEmpty()) << "the test left fixtures in the stand-in's site folder "
                                << SimServer::siteDir().toStdString()
                                << "; remove them when the test ends: "
                                << left.join(QStringLiteral(", ")).toStdString();
    SimServer::undoWrites();
}

}  // namespace testsupport
