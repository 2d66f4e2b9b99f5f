#pragma once
// What the benchmarks against the stand-in server share: reaching it, a site folder of their
// own, the site table entry that points the program at it, OpenSSH's clients run beside ours,
// and the lines that print the figures.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace quillon::bench {

inline const QString kHost = QStringLiteral("127.0.0.1");
inline const QString kState = QStringLiteral("/var/lib/quillon-sim");
// The link of figures taken straight against the stand-in, as report() names it.
inline const QString kLoopback = QStringLiteral("loopback");

// The stand-in's port: $QUILLON_SIM_PORT, else 2222.
int simPort();
bool simIsUp();
// Whether the stand-in is running; when it is not, `bench` says so (it then measures nothing).
bool standInRunning(const char* bench);
// A temporary folder made the program folder for the bench's run.
std::unique_ptr<QTemporaryDir> temporaryProgramFolder();

bool writeFile(const QString& path, const QByteArray& bytes, QFile::Permissions perms = {});
QByteArray readFile(const QString& path);
double median(std::vector<double> v);

// A site folder of the bench's own under `tmp` (sim/mksite, which needs root), so what the
// bench makes there never lands where tests look; empty when it cannot be made.
QString makeOwnSite(const QString& tmp);
// Site `site` of the site table: the stand-in's logins on 127.0.0.1 at `port`, server folder
// `folder`.
void configureSite(int site, int port, const QString& folder);

// SSH_ASKPASS scripts in `tmp` answering the passwords of the two logins.
struct AskPass {
    QString files;  // varnel, the file-transfer login
    QString shell;  // varneltail, the shell login
};
AskPass writeAskPass(const QString& tmp);

// OpenSSH's options every run shares: no configuration read, host keys in the bench's own
// temporary folder, passwords only.
QStringList openSshCommon(const QString& tmp);
// `sftp -b` fetching the 13 tables of `serverFolder` into `localFolder` (as <t>unix.csv) in
// one session at `port`; its batch file is written in `tmp`.
QStringList sftpTableArgs(const QString& tmp, int port, const QString& serverFolder,
                          const QString& localFolder);

// Output of an OpenSSH client to watch for while it runs: `atMs`, counted from just before
// the client starts, is when `text` first came (-1: never).
struct OpenSshMark {
    QByteArray text;
    double atMs = -1;
};
// Runs an OpenSSH client fed `input`; false with its output on failure.
bool runOpenSsh(const QString& program, const QStringList& args, const QByteArray& input,
                const QString& askpass, QByteArray* output, OpenSshMark* mark = nullptr);

// One line of figures: the link ("loopback", "relay, 100 ms round trip"), what was timed, our
// figure, OpenSSH's and their ratio against the goal (at most that many times OpenSSH's time).
void report(const QString& link, const QString& what, double ours, double theirs,
            double goal = 1.3);
// The same for work OpenSSH has no counterpart of: our figure alone.
void reportOurs(const QString& link, const QString& what, double ours);

}  // namespace quillon::bench
