#include "FakeServer.h"

#include "remote/SessionTexts.h"

#include "common/Globals.h"
#include "remote/CheckedLines.h"
#include "remote/ServerWaits.h"
#include "remote/ShellLines.h"

#include <QEventLoop>
#include <QFile>
#include <QSaveFile>
#include <QTimer>

namespace testsupport {

using quillon::FilesRequest;
using quillon::LineResult;
using quillon::ServerFailure;
using quillon::ShellRequest;

// An exact pattern must equal the whole line; otherwise the regular expression only needs to match
// somewhere in the line, unless it is anchored.
bool LinePattern::matches(const QString& line) const {
    if (exact_) return line == *exact_;
    return re_.match(line).hasMatch();
}

// A scripted answer to a line: kind picks the outcome, action runs first with the bare line, and
// status is the exit code reported after a checked line, or no report at all when it is reset.
struct FakeServer::Rule {
    LinePattern pattern;
    QString reply;
    std::optional<int> status = 0;
    enum class Kind { Reply, TimesOut, Drops, Blocks, AsksPassword } kind = Kind::Reply;
    std::function<void(const QString&)> action;
};

namespace {

// A scripted open failure: kind Any applies to shell and file sessions alike, and times Next is
// used up by its first match.
struct OpenFailure {
    int code;
    QString text;
    FakeServer::Times times;
    FakeServer::Kind kind;
};

// A scripted fetch outcome for one remote path: blocks waits until cancel or deadline, otherwise
// code and text are returned.
struct FetchRule {
    int code = quillon::kSessionOk;
    QString text;
    bool blocks = false;
};

}  // namespace

// Every per-session vector is indexed by the session number, so shellOpen[i] belongs to
// shellRequests[i] and filesOpen[i] to filesRequests[i].
struct FakeServer::State {
    std::vector<std::shared_ptr<Rule>> rules;
    std::vector<OpenFailure> openFailures;
    std::map<QString, QByteArray> files;
    std::map<QString, FetchRule> fetchRules;
    std::map<QString, std::function<void()>> fetchActions;
    std::vector<ShellRequest> shellRequests;
    std::vector<FilesRequest> filesRequests;
    std::vector<SentLine> sent;
    std::vector<Fetch> fetches;
    std::vector<AheadBegun> filesAhead;
    std::vector<bool> shellOpen;
    std::vector<bool> filesOpen;

    // Searched newest first, so a later on() overrides an earlier rule for the same line; the bare
    // line is tried before the line with its exit-status check.
    std::shared_ptr<Rule> ruleFor(const QString& bare, const QString& line) const {
        for (auto it = rules.rbegin(); it != rules.rend(); ++it)
            if ((*it)->pattern.matches(bare) || (*it)->pattern.matches(line)) return *it;
        return nullptr;
    }
    // Why an open of that kind fails: as scripted, or as the real side would (a refused
    // target, no address).
    std::optional<ServerFailure> openRefusal(Kind kind, const quillon::SessionTarget& target);
};

namespace {

// What a fake session shares with the waits of its calls: a call in progress, the loop a
// blocking rule waits in, and whether cancel() came during the call.
struct Wait {
    bool busy = false;
    bool cancelled = false;
    QEventLoop* loop = nullptr;

    // A cancel with no call in progress is ignored, so it never leaks into the session's next
    // call.
    void cancel() {
        if (!busy) return;
        cancelled = true;
        if (loop) loop->quit();
    }
    // Serves events until cancel() or the deadline; true when cancelled.
    bool untilCancel(int seconds) {
        // A cancel that came earlier in the same call, such as from a rule's action, ends the wait
        // at once; a deadline of 0 seconds fires at the first turn of the loop.
        if (cancelled) return true;
        QEventLoop wait;
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, &wait, &QEventLoop::quit);
        deadline.start(seconds * 1000);
        // Published so that cancel() can quit this loop; cleared before returning so a later
        // cancel never touches a finished loop.
        loop = &wait;
        wait.exec();
        loop = nullptr;
        return cancelled;
    }
};

// Held for one call; it keeps the wait alive should the session go during the call.
class Busy {
public:
    // Marks the wait busy and clears any stale cancel; the cancel handler holds its own pointer to
    // the wait, so it still works if the session is destroyed while the call runs.
    explicit Busy(std::shared_ptr<Wait> w)
        : w_(std::move(w)), cancellable_([wait = w_] { wait->cancel(); }) {
        w_->busy = true;
        w_->cancelled = false;
    }
    ~Busy() { w_->busy = false; }

private:
    std::shared_ptr<Wait> w_;
    // While a line or a fetch is answered the program waits, as it does on a real server, and
    // the user may end the wait.
    quillon::ServerWaits::Scope waiting_;
    quillon::ServerWaits::Cancellable cancellable_;
};

// The real side's messages, so a window shows what it would show with a real server.
QString noAddressText() {
    return quillon::sessiontexts::noServerAddress();
}
QString notConnectedText() {
    return quillon::sessiontexts::notConnected();
}
QString closedMeanwhileText() {
    return quillon::sessiontexts::closedWhileWaiting();
}

// A shell session whose lines are answered from the shared rules; it reports closed when its flag
// in the shared state is cleared.
class FakeShell : public quillon::ServerShell {
public:
    FakeShell(std::shared_ptr<FakeServer::State> s, int index, int lineTimeoutSec)
        : s_(std::move(s)), index_(index), lineTimeoutSec_(lineTimeoutSec) {}
    ~FakeShell() override { *alive_ = false; }

    // The refusals come in order: a line the program's rules reject, a line sent while another is
    // still running (as from a rule's action), then a closed session; none of these is recorded as
    // sent.
    LineResult run(const QString& given, int deadlineSec) override {
        const QString line = quillon::typedLine(given);
        auto fail = [&line](int code, const QString& text) {
            return LineResult{{code, text, line}, QString(), {}};
        };
        if (const auto refusal = quillon::lineRefusal(line))
            return fail(quillon::kSessionFailed, *refusal);
        if (wait_->busy)
            return fail(quillon::kSessionFailed, quillon::sessiontexts::busyWithLine());
        if (!isOpen()) return fail(quillon::kSessionFailed, notConnectedText());
        // The deadline the line is held to: 0 stands for the request's line deadline.
        const int seconds = quillon::lineDeadlineSec(deadlineSec, lineTimeoutSec_);
        // Recorded before any rule applies, so a line that times out, drops or is cancelled still
        // shows in sent().
        s_->sent.push_back({index_, line, seconds});

        // The exit-status check is the suffix withExitStatus adds to an empty line; a line ending
        // with it is matched and reported on without that suffix.
        const QString check = quillon::withExitStatus(QString());
        const bool checked = line.endsWith(check);
        const QString bare = checked ? line.chopped(check.size()) : line;
        const std::shared_ptr<FakeServer::Rule> rule = s_->ruleFor(bare, line);
        // Copies of the shared flags, so a destruction of this shell by the rule's action or a
        // nested event is noticed after it returns.
        const std::shared_ptr<bool> alive = alive_;
        const std::shared_ptr<Wait> wait = wait_;
        Busy busy(wait);
        using Kind = FakeServer::Rule::Kind;
        if (rule && rule->action) rule->action(bare);
        if (!*alive) return fail(quillon::kSessionFailed, closedMeanwhileText());
        if (rule && rule->kind == Kind::Blocks) wait->untilCancel(seconds);
        if (!*alive) return fail(quillon::kSessionFailed, closedMeanwhileText());
        // A cancel ends the session as well, so the next line finds it closed.
        if (wait->cancelled) {
            close();
            return fail(quillon::kSessionCancelled, quillon::sessiontexts::lineCancelled());
        }
        // A blocking rule that reached its deadline without a cancel reports the same time-out as
        // a rule that times out.
        if (rule && (rule->kind == Kind::TimesOut || rule->kind == Kind::Blocks))
            return fail(quillon::kSessionTimedOut,
                        quillon::sessiontexts::lineTimedOut(seconds, line));
        if (rule && rule->kind == Kind::AsksPassword)
            return fail(quillon::kSessionPasswordAsked, quillon::sessiontexts::passwordAsked(bare));
        if (rule && rule->kind == Kind::Drops) {
            close();
            return fail(quillon::kSessionFailed, quillon::sessiontexts::droppedWhileRunning(line));
        }
        QString reply = rule ? rule->reply : QString();
        const std::optional<int> status = rule ? rule->status : 0;
        // Only checked lines get the status line; for example status 2 adds "rc=2\n" to the reply,
        // and a line with no rule gives an empty reply plus "rc=0\n".
        if (checked && status) reply += QStringLiteral("rc=%1\n").arg(*status);
        return {{}, reply, {}};
    }
    bool isOpen() const override { return s_->shellOpen[index_]; }
    void close() override { s_->shellOpen[index_] = false; }
    void cancel() override { wait_->cancel(); }

private:
    std::shared_ptr<FakeServer::State> s_;
    const int index_;
    const int lineTimeoutSec_;
    std::shared_ptr<Wait> wait_ = std::make_shared<Wait>();
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// A file session that copies stored files to local paths, with scripted failures and blocks per
// remote path.
class FakeFiles : public quillon::ServerFiles {
public:
    FakeFiles(std::shared_ptr<FakeServer::State> s, int index, int timeoutSec)
        : s_(std::move(s)), index_(index), timeoutSec_(timeoutSec) {}
    ~FakeFiles() override { *alive_ = false; }

    ServerFailure fetch(const QString& remotePath, const QString& localPath,
                        int deadlineSec) override {
        // As the real side: a failed fetch leaves no file at localPath, old copies included.
        auto fail = [&localPath](int code, const QString& text) {
            QFile::remove(localPath);
            return ServerFailure{code, text, QString()};
        };
        // This refusal leaves localPath as it is, unlike the other failures.
        if (wait_->busy)
            return {quillon::kSessionFailed, quillon::sessiontexts::busyWithTransfer(), QString()};
        if (!isOpen()) return fail(quillon::kSessionFailed, notConnectedText());
        s_->fetches.push_back({index_, remotePath, localPath});
        // The fetch action runs under Busy, so it can cancel or close this session, and is checked
        // before any fetch rule applies.
        if (const auto action = s_->fetchActions.find(remotePath);
            action != s_->fetchActions.end()) {
            const std::shared_ptr<bool> alive = alive_;
            const std::function<void()> run = action->second;
            Busy busy(wait_);
            run();
            if (!*alive) return fail(quillon::kSessionFailed, closedMeanwhileText());
        }
        // The deadline is the call's own when positive, else the session's, else the program
        // default; for example deadline 0 and session timeout 15 give 15 seconds.
        const int seconds = deadlineSec > 0
                                ? deadlineSec
                                : (timeoutSec_ > 0 ? timeoutSec_ : quillon::kServerTimeoutSec);
        const auto timedOut = [&] {
            close();
            return fail(quillon::kSessionTimedOut,
                        quillon::sessiontexts::fetchStalled(seconds, remotePath));
        };
        if (const auto rule = s_->fetchRules.find(remotePath); rule != s_->fetchRules.end()) {
            const FetchRule r = rule->second;
            if (r.blocks) {
                const std::shared_ptr<bool> alive = alive_;
                const std::shared_ptr<Wait> wait = wait_;
                Busy busy(wait);
                const bool cancelled = wait->untilCancel(seconds);
                if (!*alive) return fail(quillon::kSessionFailed, closedMeanwhileText());
                if (!cancelled) return timedOut();
                close();
                return fail(quillon::kSessionCancelled,
                            quillon::sessiontexts::fetchCancelled(remotePath));
            }
            // A scripted time-out without text gives the stall message; with text it still closes
            // the session, while other scripted codes leave it open.
            if (r.code == quillon::kSessionTimedOut && r.text.isEmpty()) return timedOut();
            if (r.code == quillon::kSessionTimedOut) close();
            return fail(r.code, r.text.isEmpty()
                                    ? quillon::sessiontexts::fetchFailed(
                                          remotePath, quillon::sessiontexts::transferBrokeOff())
                                    : r.text);
        }
        const auto file = s_->files.find(remotePath);
        if (file == s_->files.end())
            return fail(quillon::kSessionNoSuchFile, quillon::noSuchRemoteFileText(remotePath));
        // QSaveFile writes to a temporary file and renames it on commit, and with the direct-write
        // fallback off a failed write never leaves a partial file at localPath.
        QSaveFile out(localPath);
        out.setDirectWriteFallback(false);
        if (!out.open(QIODevice::WriteOnly) || out.write(file->second) != file->second.size() ||
            !out.commit())
            return fail(
                quillon::kSessionFailed,
                quillon::sessiontexts::fetchFailed(remotePath, quillon::sessiontexts::couldNotWrite(
                                                                   localPath, out.errorString())));
        return {};
    }
    bool isOpen() const override { return s_->filesOpen[index_]; }
    void close() override { s_->filesOpen[index_] = false; }
    void cancel() override { wait_->cancel(); }

private:
    std::shared_ptr<FakeServer::State> s_;
    const int index_;
    const int timeoutSec_;
    std::shared_ptr<Wait> wait_ = std::make_shared<Wait>();
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace

// Scripted failures are tried in the order they were added, ahead of the target's own refusal and
// the missing-host check; a Next failure is removed after its one use, any other stays.
std::optional<ServerFailure> FakeServer::State::openRefusal(Kind kind,
                                                            const quillon::SessionTarget& target) {
    for (auto it = openFailures.begin(); it != openFailures.end(); ++it) {
        if (it->kind != Kind::Any && it->kind != kind) continue;
        const ServerFailure f{it->code, it->text, QString()};
        if (it->times == Times::Next) openFailures.erase(it);
        return f;
    }
    if (!target.refusal.isEmpty())
        return ServerFailure{quillon::kSessionFailed, target.refusal, {}};
    if (target.host.isEmpty()) return ServerFailure{quillon::kSessionFailed, noAddressText(), {}};
    return std::nullopt;
}

// An index outside the site table is ignored; the site count only grows, so configuring site 2
// with a count of 1 makes it 3.
void configureFakeSite(int index, const QString& homedir) {
    auto& g = quillon::G();
    if (index < 0 || index >= quillon::kMaxSites) return;
    g.g_SiteIPAddress[index] = QStringLiteral("10.0.0.9");
    g.g_SiteSSHPort[index] = QStringLiteral("22");
    g.g_SiteSSHUser[index] = QStringLiteral("varneltail");
    g.g_SiteUsername[index] = QStringLiteral("varnel");
    g.g_SitePassword[index] = QStringLiteral("v");
    g.g_SiteHomedir[index] = homedir;
    if (g.g_SiteCount < index + 1) g.g_SiteCount = index + 1;
}

// --- rules ----------------------------------------------------------------------------------

FakeServer::RuleHandle& FakeServer::RuleHandle::reply(const QString& text) {
    rule_->reply = text;
    return *this;
}
FakeServer::RuleHandle& FakeServer::RuleHandle::status(int exitStatus) {
    rule_->status = exitStatus;
    return *this;
}
// The checked line then gets no "rc=" line at all, as when the shell printed no status.
FakeServer::RuleHandle& FakeServer::RuleHandle::withoutStatus() {
    rule_->status.reset();
    return *this;
}
FakeServer::RuleHandle& FakeServer::RuleHandle::timesOut() {
    rule_->kind = Rule::Kind::TimesOut;
    return *this;
}
FakeServer::RuleHandle& FakeServer::RuleHandle::dropsSession() {
    rule_->kind = Rule::Kind::Drops;
    return *this;
}
FakeServer::RuleHandle& FakeServer::RuleHandle::asksPassword() {
    rule_->kind = Rule::Kind::AsksPassword;
    return *this;
}
FakeServer::RuleHandle& FakeServer::RuleHandle::blocksUntilCancel() {
    rule_->kind = Rule::Kind::Blocks;
    return *this;
}
// The action receives the bare line and runs before the rule's kind decides the outcome, so it can
// change files or close sessions first.
FakeServer::RuleHandle& FakeServer::RuleHandle::then(std::function<void(const QString&)> action) {
    rule_->action = std::move(action);
    return *this;
}

// --- the server -----------------------------------------------------------------------------

FakeServer::FakeServer() : s_(std::make_shared<State>()) {
    // The destructor installs nothing again, so only one fake server should live at a time.
    quillon::ServerWork::install(this);
}

FakeServer::~FakeServer() {
    quillon::ServerWork::install(nullptr);
}

FakeServer::RuleHandle FakeServer::on(const LinePattern& pattern) {
    // A new rule answers with an empty reply and exit status 0 until its handle says otherwise.
    auto rule = std::make_shared<Rule>(Rule{pattern, QString(), 0, Rule::Kind::Reply, {}});
    s_->rules.push_back(rule);
    return RuleHandle(rule);
}

FakeServer& FakeServer::failOpen(int code, const QString& text, Times times, Kind kind) {
    s_->openFailures.push_back({code, text, times, kind});
    return *this;
}

FakeServer& FakeServer::addFile(const QString& remotePath, const QByteArray& bytes) {
    s_->files[remotePath] = bytes;
    return *this;
}
FakeServer& FakeServer::removeFile(const QString& remotePath) {
    s_->files.erase(remotePath);
    return *this;
}
bool FakeServer::hasFile(const QString& remotePath) const {
    return s_->files.count(remotePath) > 0;
}
FakeServer& FakeServer::failFetch(const QString& remotePath, int code, const QString& text) {
    // Replaces any earlier fetch rule for the same path, as blockFetchUntilCancel does.
    s_->fetchRules[remotePath] = {code, text, false};
    return *this;
}
FakeServer& FakeServer::blockFetchUntilCancel(const QString& remotePath) {
    s_->fetchRules[remotePath] = {quillon::kSessionOk, QString(), true};
    return *this;
}
FakeServer& FakeServer::onFetch(const QString& remotePath, std::function<void()> action) {
    s_->fetchActions[remotePath] = std::move(action);
    return *this;
}

const std::vector<ShellRequest>& FakeServer::shellRequests() const {
    return s_->shellRequests;
}
const std::vector<FilesRequest>& FakeServer::filesRequests() const {
    return s_->filesRequests;
}
const std::vector<FakeServer::AheadBegun>& FakeServer::filesAhead() const {
    return s_->filesAhead;
}
// Records how many shell sessions and lines had been asked for when the early file session began,
// so a test can check its order, then leaves the opening to the base behaviour.
std::unique_ptr<quillon::FilesAhead> FakeServer::openFilesAhead(const FilesRequest& request) {
    s_->filesAhead.push_back({s_->shellRequests.size(), s_->sent.size()});
    return quillon::ServerWork::openFilesAhead(request);
}
const std::vector<FakeServer::SentLine>& FakeServer::sent() const {
    return s_->sent;
}
QStringList FakeServer::lines() const {
    QStringList out;
    for (const SentLine& l : s_->sent) out << l.line;
    return out;
}
QStringList FakeServer::linesOf(int shell) const {
    QStringList out;
    for (const SentLine& l : s_->sent)
        if (l.shell == shell) out << l.line;
    return out;
}
const std::vector<FakeServer::Fetch>& FakeServer::fetches() const {
    return s_->fetches;
}
// An unknown session number reads as closed rather than indexing past the vector.
bool FakeServer::isShellOpen(int shell) const {
    return shell >= 0 && shell < int(s_->shellOpen.size()) && s_->shellOpen[shell];
}
bool FakeServer::isFilesOpen(int files) const {
    return files >= 0 && files < int(s_->filesOpen.size()) && s_->filesOpen[files];
}

std::unique_ptr<quillon::ServerShell> FakeServer::openShell(const ShellRequest& request,
                                                            ServerFailure& failure) {
    // The number and the record are taken before any refusal, so a refused open still counts as a
    // request with a closed flag.
    const int index = int(s_->shellRequests.size());
    s_->shellRequests.push_back(request);
    s_->shellOpen.push_back(false);
    if (const auto refused = s_->openRefusal(Kind::Shell, request.target)) {
        failure = *refused;
        return nullptr;
    }
    auto shell = std::make_unique<FakeShell>(s_, index, request.lineTimeoutSec);
    s_->shellOpen[index] = true;
    // The change of folder goes through the shell's own run, so it appears among the sent lines
    // and can be scripted like any other line; its failure closes the shell and becomes the open's
    // failure.
    if (request.folder) {
        const LineResult cd = shell->changeFolder(*request.folder);
        if (!cd.ok()) {
            shell->close();
            failure = cd.failure;
            return nullptr;
        }
    }
    failure = {};
    return shell;
}

std::unique_ptr<quillon::ServerFiles> FakeServer::openFiles(const FilesRequest& request,
                                                            ServerFailure& failure) {
    const int index = int(s_->filesRequests.size());
    s_->filesRequests.push_back(request);
    s_->filesOpen.push_back(false);
    if (const auto refused = s_->openRefusal(Kind::Files, request.target)) {
        failure = *refused;
        return nullptr;
    }
    auto files = std::make_unique<FakeFiles>(s_, index, request.timeoutSec);
    s_->filesOpen[index] = true;
    failure = {};
    return files;
}

// Scripts a command whose output is redirected into a file: the pattern takes the command, an
// optional space around ">" and one non-space target, and the action stores the bytes as
// folder/target; for example "cat x > out.txt" adds folder/out.txt, then calls meanwhile with the
// line.
FakeServer::RuleHandle writesByRedirection(FakeServer& server, const QString& command,
                                           const QString& folder, const QByteArray& bytes,
                                           std::function<void(const QString& line)> meanwhile) {
    const QRegularExpression written(QStringLiteral("^") + QRegularExpression::escape(command) +
                                     QStringLiteral(" ?> ?(\\S+)$"));
    return server.on(written).then(
        [&server, written, folder, bytes, meanwhile = std::move(meanwhile)](const QString& line) {
            server.addFile(folder + QLatin1Char('/') + written.match(line).captured(1), bytes);
            if (meanwhile) meanwhile(line);
        });
}

}  // namespace testsupport
