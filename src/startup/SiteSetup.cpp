/*
 * Checks a typed site entry, builds the site's local folder tree and configuration keys, and runs
 * the first-time set-up of its server over one shell. newSiteRefusal runs the entry checks (folder
 * name, Windows-1252 text, address, port, HomeDir, login) before the checks against the configured
 * sites. createSiteFolders builds the tree and removes what it made when a folder fails. The
 * configuration writers attempt every key, then restrict the file to its owner. setUpNewServer
 * opens the shell for runServerSetup, which refuses an unusable login or HomeDir before sending
 * anything, then runs the beforeButtons steps, the batched button-file queue and the afterButtons
 * steps, stopping at the first failure.
 */
#include "startup/SiteSetup.h"

#include "common/ConfigFile.h"
#include "common/ConfigNames.h"
#include "common/DebugLog.h"
#include "common/Globals.h"
#include "common/MD5.h"
#include "common/ShellQuote.h"
#include "common/SiteContext.h"
#include "common/SiteTargets.h"
#include "common/TextFormats.h"
#include "platform/FileLookup.h"
#include "platform/ProfileFile.h"
#include "remote/LineBatches.h"
#include "remote/ServerWork.h"
#include "remote/ShellControl.h"
#include "startup/ReportScripts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace quillon {

namespace {

// The number the default user's password is made from.
constexpr int kDefaultUserCode = 4817;

// Name of the button file on the server. buttonFileQueue writes it with echo lines and
// siteSetupLists removes it beforehand, but sets its owner afterwards by the literal name
// default_buttons, so the two spellings must stay equal.
const QString kButtonFile = QStringLiteral("default_buttons");

}  // namespace

// Trimming comes before siteFolderName, so blanks at the ends are dropped rather than carried into
// the folder name. newSiteRefusal and addNewSite both take the name from here, so the name that is
// checked is the one the folder and the section get.
QString newSiteName(const QString& typed) {
    return siteFolderName(blankTrimmed(typed));
}

// Compares after trimming and ignoring case, so " default " and "DEFAULT" are both reserved.
bool isReservedSiteName(const QString& name) {
    return blankTrimmed(name).compare(QStringLiteral("Default"), Qt::CaseInsensitive) == 0;
}

bool isSafeSiteFolderName(const QString& name) {
    if (name.isEmpty() || name.size() > 100) return false;
    if (name == QLatin1String(".") || name == QLatin1String("..")) return false;
    // The name is not empty here, so front() and back() have a character to return.
    const QChar first = name.front();
    const QChar last = name.back();
    if (first == QLatin1Char(' ') || last == QLatin1Char(' ') || last == QLatin1Char('.'))
        return false;
    for (const QChar c : name) {
        if (isControlCharacter(c)) return false;
        if (QStringLiteral("/\\:*?\"<>|").contains(c)) return false;
    }
    return true;
}

// Checks the eight fields in the list's order and returns the first message windows1252Problem
// gives, which carries the field's label. The pointers refer to e's own strings and are used only
// within this call.
std::optional<QString> siteTextProblem(const NewSiteEntry& e) {
    const QList<std::pair<QString, const QString*>> fields = {
        {QStringLiteral("Site Name"), &e.siteName}, {QStringLiteral("IP Address"), &e.ipAddress},
        {QStringLiteral("SSH Port"), &e.sshPort},   {QStringLiteral("Telnet Port"), &e.telnetPort},
        {QStringLiteral("User Name"), &e.userName}, {QStringLiteral("Password"), &e.password},
        {QStringLiteral("HomeDir"), &e.homedir},    {QStringLiteral("SSH Login"), &e.login},
    };
    for (const auto& [label, text] : fields)
        if (const QString p = windows1252Problem(label, *text); !p.isEmpty()) return p;
    return std::nullopt;
}

std::optional<QString> homedirTextProblem(const QString& homedir) {
    // Returns at the first character above 0x7f and names it: for "/home/café" the message names
    // é. A HomeDir of ASCII alone, the empty one included, gives nullopt.
    for (const QChar c : homedir)
        if (c.unicode() > 0x7f)
            return QStringLiteral(
                       "Invalid HomeDir.\r\nThe HomeDir may not hold \"%1\" or another character "
                       "beyond plain ASCII: the server's shell and its file transfer would take it "
                       "for different folders.")
                .arg(c);
    return std::nullopt;
}

// Each check returns at once, so only the first problem is told. The non-ASCII test runs before
// isSafeServerPath, so such a HomeDir is told with the message that names its character.
std::optional<QString> newSiteFieldProblem(const NewSiteEntry& e) {
    if (const auto problem = siteTextProblem(e)) return problem;
    if (blankTrimmed(e.ipAddress).isEmpty()) return QStringLiteral("Invalid IP Address.");
    if (!isValidPort(blankTrimmed(e.sshPort)))
        return QStringLiteral(
            "Invalid SSH Port.\r\nThe SSH Port must be a number from 1 to 65535.");
    if (const auto problem = homedirTextProblem(e.homedir)) return problem;
    if (!isSafeServerPath(e.homedir))
        return QStringLiteral(
            "Invalid HomeDir.\r\nThe HomeDir must be an absolute folder on the server, made of "
            "letters, digits and . _ / - only, without \"..\".");
    if (!isPlainAccountName(e.login))
        return QStringLiteral(
            "Invalid SSH Login.\r\nThe SSH Login must be an account name of lower-case letters, "
            "digits and _ . - that starts with a letter or _ (at most 32 characters).");
    return std::nullopt;
}

// Returns the first refusal in the order checked: a blank name or address, a name that cannot be a
// folder, a field problem, then a clash with a configured or reserved name, a full list, and an
// existing folder. Only the last three set afterQuestion, and only the last two set failure.
std::optional<NewSiteRefusal> newSiteRefusal(const NewSiteEntry& entry, const QStringList& sites,
                                             int siteCount, const QString& existingFolder) {
    // A refusal of the typed entry: afterQuestion and failure stay false, so it is told as a
    // warning before the user is asked to confirm.
    const auto typed = [](const QString& text) { return NewSiteRefusal{.text = text}; };
    // The blank name and address are tested before the folder-name test, so an empty name is told
    // as invalid rather than as an unusable folder name.
    if (blankTrimmed(entry.siteName).isEmpty()) return typed(QStringLiteral("Invalid Site Name."));
    if (blankTrimmed(entry.ipAddress).isEmpty())
        return typed(QStringLiteral("Invalid IP Address."));
    const QString name = newSiteName(entry.siteName);
    if (!isSafeSiteFolderName(name))
        return typed(QStringLiteral("Invalid Site Name.") + kCrLf +
                     QStringLiteral("A site name becomes a folder name: it may not hold / \\ : "
                                    "* ? \" < > | or end in a dot."));
    if (const auto problem = newSiteFieldProblem(entry)) return typed(*problem);

    // Folder names do not tell North_Wing from north_wing, so neither may the site list.
    bool clash = isReservedSiteName(name);
    // With sites {"North_Wing"}, the name "north_wing" clashes. "default" clashes through
    // isReservedSiteName and is told as an existing site.
    for (const QString& site : sites) clash = clash || site.compare(name, Qt::CaseInsensitive) == 0;
    if (clash)
        return NewSiteRefusal{.text = QStringLiteral("Site '") + name +
                                      QStringLiteral("' already exists.") + kCrLf +
                                      QStringLiteral("Please choose a different name."),
                              .afterQuestion = true};
    // Both checked before anything is written, so a refused site leaves no trace.
    if (siteCount >= kMaxSites)
        return NewSiteRefusal{
            .text = QStringLiteral("The site list is full: at most %1 sites can be configured.")
                        .arg(kMaxSites),
            .afterQuestion = true,
            .failure = true};
    // An empty existingFolder means no folder of that name was found. addNewSite passes one only
    // for a name isSafeSiteFolderName accepts.
    if (!existingFolder.isEmpty())
        return NewSiteRefusal{
            .text = QStringLiteral("The folder '%1' already exists.").arg(existingFolder),
            .afterQuestion = true,
            .failure = true};
    return std::nullopt;
}

// The empty entry, the site folder itself, comes first, and each parent precedes its children
// (download before download/errors), since createSiteFolders makes them one level at a time with
// mkdir.
QStringList newSiteFolders() {
    return {QString(), QStringLiteral("Bats"), QStringLiteral("download"),
            QStringLiteral("download/errors"), QStringLiteral("download/reports")};
}

// An empty sitePath means the name names no folder, which counts as not existing.
bool siteFolderExists(const QString& name) {
    const QString folder = sitePath(name);
    return !folder.isEmpty() && QFileInfo::exists(folder);
}

// created is emptied first, so it lists only this call's folders. On failure it is left empty,
// because the folders it named have been removed.
bool createSiteFolders(const QString& name, QString* error, QStringList* created) {
    created->clear();
    if (sitePath(name).isEmpty()) {
        if (error) *error = QStringLiteral("The name '%1' cannot name a folder.").arg(name);
        return false;
    }
    for (const QString& relative : newSiteFolders()) {
        const QString path = sitePath(name, relative);
        // Only the site folder itself is tested. An existing one is refused rather than filled, so
        // the rollback below never removes a folder this call did not make.
        if (relative.isEmpty() && QFileInfo::exists(path)) {
            if (error) *error = QStringLiteral("The folder '%1' already exists.").arg(path);
            return false;
        }
        // mkdir makes one level and fails when the folder exists or its parent is missing. The
        // folders made so far are then removed, deepest first, and the list is cleared.
        if (!QDir().mkdir(path)) {
            if (error) *error = QStringLiteral("The folder '%1' could not be created.").arg(path);
            removeCreatedSiteFolders(*created);
            created->clear();
            return false;
        }
        *created << path;
    }
    return true;
}

// Walks the list backwards: download/reports and download/errors go before download, and the site
// folder goes last. Each deleteFolderTree call thus finds its folder still there rather than
// already removed with its parent.
void removeCreatedSiteFolders(const QStringList& created) {
    for (auto it = created.crbegin(); it != created.crend(); ++it) deleteFolderTree(*it);
}

// With brevia set, the value is a shell pipeline: a log path built with `date +%m%d`, piped
// through grep for "IN". Otherwise it is the bare name COLL.LOG. writeNewSiteConfiguration stores
// it under kTailPbxFile.
QString newSiteTailPbxFile(bool brevia) {
    return brevia ? QStringLiteral("/usr/varnel/logs/kvsn_`date +%m%d`.txt|grep \"IN\"")
                  : QStringLiteral("COLL.LOG");
}

// Has the same form as newSiteTailPbxFile, with a grep for "OUT" or the name pms_trn, and is
// stored under kTailPmsFile.
QString newSiteTailPmsFile(bool brevia) {
    return brevia ? QStringLiteral("/usr/varnel/logs/kvsn_`date +%m%d`.txt|grep \"OUT\"")
                  : QStringLiteral("pms_trn");
}

// Sets owner read and write only. Both configuration writers call it after writing, whether or not
// every key was written.
void keepConfigurationPrivate() {
    QFile::setPermissions(configurationFilePath(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

namespace {

// A site's connection keys in the file's order: the name, then the boxes as typed (the address
// as given).
QList<std::pair<QString, QString>> siteKeys(const QString& name, const QString& ip,
                                            const NewSiteEntry& e) {
    // The list order is the order the keys are written. name and ip are separate parameters, so
    // writeNewSiteConfiguration can pass the trimmed address while writeModifiedSite passes
    // e.ipAddress as typed.
    return {
        {config::kName, name},           {config::kIPAddress, ip},
        {config::kSSHPort, e.sshPort},   {config::kTelnetPort, e.telnetPort},
        {config::kUserName, e.userName}, {config::kPassword, e.password},
        {config::kHomedir, e.homedir},   {config::kSSHUser, e.login},
    };
}

}  // namespace

// index is the zero-based table index, so entry 0 is written to section siteSection(1). The table
// is filled, with the address trimmed, only when every key was written.
bool writeModifiedSite(int index, const NewSiteEntry& e) {
    const platform::ProfileFile ini(configurationFilePath());
    const QString section = config::siteSection(index + 1);
    bool saved = true;
    for (const auto& [key, value] : siteKeys(e.siteName, e.ipAddress, e))
        saved = ini.write(section, key, value) && saved;
    keepConfigurationPrivate();
    if (saved) fillSiteTableEntry(index, blankTrimmed(e.ipAddress), e);
    return saved;
}

// siteNumber is one-based, the new site count. Num in the sites section is set to it, and the
// site's keys go to its section: the trimmed address, then two tail commands and two tail timeouts
// of 0.
bool writeNewSiteConfiguration(int siteNumber, const QString& name, const NewSiteEntry& e,
                               bool brevia) {
    const platform::ProfileFile ini(configurationFilePath());
    const QString section = config::siteSection(siteNumber);
    const QList<std::pair<QString, QString>> keys =
        siteKeys(name, blankTrimmed(e.ipAddress), e) +
        QList<std::pair<QString, QString>>{
            {config::kTailPbxFile, newSiteTailPbxFile(brevia)},
            {config::kTailPmsFile, newSiteTailPmsFile(brevia)},
            {config::kTailPbxTimeout, QStringLiteral("0")},
            {config::kTailPmsTimeout, QStringLiteral("0")},
        };
    bool ok = ini.write(config::kSites, config::kNum, siteNumber);
    // As in writeModifiedSite, the write is evaluated first, so a failed key does not stop the
    // rest.
    for (const auto& [key, value] : keys) ok = ini.write(section, key, value) && ok;
    keepConfigurationPrivate();
    return ok;
}

// An index outside 0 to kMaxSites-1 is ignored. Every value but ip is trimmed here; both callers
// pass ip already trimmed.
void fillSiteTableEntry(int index, const QString& ip, const NewSiteEntry& e) {
    if (index < 0 || index >= kMaxSites) return;
    Globals& g = G();
    g.g_SiteIPAddress[index] = ip;
    g.g_SiteSSHPort[index] = blankTrimmed(e.sshPort);
    g.g_SiteTelnetPort[index] = blankTrimmed(e.telnetPort);
    g.g_SiteUsername[index] = blankTrimmed(e.userName);
    g.g_SitePassword[index] = blankTrimmed(e.password);
    g.g_SiteHomedir[index] = blankTrimmed(e.homedir);
    g.g_SiteSSHUser[index] = blankTrimmed(e.login);
}

// Index 0 is never taken. Indexes 1 to 23 always are, 24 and 25 with express, and 26 with
// unusedReport, each only when not empty. For example, express false, unusedReport true and
// names[5] empty give 22 names from 1 to 23, plus names[26].
QStringList defaultButtonNames(const std::array<QString, 27>& names, bool express,
                               bool unusedReport) {
    QStringList out;
    auto take = [&](int i) {
        if (!names[i].isEmpty()) out << names[i];
    };
    for (int i = 1; i <= 23; ++i) take(i);
    if (express) {
        take(24);
        take(25);
    }
    if (unusedReport) take(26);
    return out;
}

// The remainder by 10000 keeps at most four digits, and the field is padded to four with zeros: a
// code of 42 would give "0042".
QString defaultUserPassword() {
    return QStringLiteral("%1").arg(kDefaultUserCode % 10000, 4, 10, QLatin1Char('0'));
}

// The hex digest of the default password, which siteSetupLists writes into default_user on the
// server.
QString defaultUserDigest() {
    return MD5().DigestStrToHexStr(defaultUserPassword());
}

// The first line creates or truncates the file with >, and each further line appends with >>. For
// names {"A", "B"} the queue is "echo ENABLED BUTTONS DO NOT REMOVE THIS LINE >default_buttons",
// "echo A >>default_buttons", "echo B >>default_buttons".
QStringList buttonFileQueue(const QStringList& names) {
    QStringList queue{QStringLiteral("echo ENABLED BUTTONS DO NOT REMOVE THIS LINE >") +
                      kButtonFile};
    for (const QString& name : names) {
        queue << QStringLiteral("echo ") + name + QStringLiteral(" >>") + kButtonFile;
        WriteDebugLog(QStringLiteral("adding ") + name);
    }
    WriteDebugLog(QStringLiteral("Item in list"));
    return queue;
}

// The steps depend on the shell's current folder. cd("ACL") is relative to homedir, entered just
// before it, and the first afterButtons lines work on relative names in the BUTTONS folder that
// beforeButtons ends in. Reordering lines therefore means moving the cd steps with them.
SiteSetupLists siteSetupLists(const QString& homedir, const QString& login,
                              const QString& userDigest) {
    // Each folder change is a bareFolder step carrying a message that names the folder, which the
    // failure reports when that folder is not reached.
    auto cd = [](const QString& folder) {
        return ServerStep::bareFolder(
            folder, QStringLiteral("The folder '%1' could not be reached on the server; the "
                                   "set-up was stopped there")
                        .arg(folder));
    };
    auto line = [](const QString& text) { return ServerStep::plain(text); };
    // Absolute and ending in a slash, so both the cd and the rm path built from it reach the
    // BUTTONS folder whatever the shell's current folder.
    const QString buttons = homedir + QStringLiteral("/ACL/BUTTONS/");
    return {
        .beforeButtons =
            {
                line(QString()),
                cd(homedir),
                line(QStringLiteral("sudo mkdir ACL ")),
                line(QStringLiteral("sudo chgrp users ORV* ")),
                line(QStringLiteral("sudo chmod 666 *.db ")),
                line(QStringLiteral("sudo chown root *.db ")),
                line(QStringLiteral("sudo chgrp users *.db ")),
                line(QStringLiteral("sudo chown ") + login + QStringLiteral(" ACL ")),
                line(QStringLiteral("sudo chgrp ") + login + QStringLiteral(" ACL ")),
                cd(QStringLiteral("ACL")),
                line(QStringLiteral("sudo mkdir USERS ")),
                line(QStringLiteral("sudo mkdir BUTTONS ")),
                line(QStringLiteral("sudo chmod 777 BUTTONS USERS ")),
                line(QStringLiteral("sudo chown ") + login + QStringLiteral(" * ")),
                line(QStringLiteral("sudo chgrp ") + login + QStringLiteral(" * ")),
                cd(buttons),
                line(QStringLiteral("sudo chown ") + login + QStringLiteral(" *.BUT ")),
                line(QStringLiteral("sudo chgrp ") + login + QStringLiteral(" *.BUT ")),
                line(QStringLiteral("sudo rm -f ") + buttons + kButtonFile),
            },
        .afterButtons =
            {
                line(QStringLiteral("sudo chmod 666 *.BUT")),
                line(QStringLiteral("sudo chown ") + login + QStringLiteral(" default_buttons")),
                line(QStringLiteral("sudo chgrp ") + login + QStringLiteral(" default_buttons")),
                cd(homedir + QStringLiteral("/ACL/USERS/")),
                line(QStringLiteral("echo ") + userDigest + QStringLiteral(" > default_user")),
                line(QStringLiteral("sudo chown ") + login + QStringLiteral(" * ")),
                line(QStringLiteral("sudo chgrp ") + login + QStringLiteral(" * ")),
                line(QStringLiteral("sudo chmod 666 *.USE ")),
                line(QStringLiteral("sudo chown ") + login + QStringLiteral(" default_user")),
                line(QStringLiteral("sudo chgrp ") + login + QStringLiteral(" default_user")),
            },
    };
}

// Checks the login and HomeDir first, then runs the three stages in order and returns the failed
// outcome of the first stage that fails. queue is replaced by the button-file lines just before
// they run.
Outcome runServerSetup(ServerShell& shell, const QString& homedir, const QString& login,
                       const QStringList& buttonNames, QStringList& queue) {
    const auto fail = [](const ServerFailure& failure) {
        return Outcome::failed(QStringLiteral("The set-up"), failure);
    };
    // The login and the folder go into the lines as they are: never send anything unsafe.
    if (!isPlainAccountName(login) || !isSafeServerPath(homedir))
        return Outcome::refused(QStringLiteral("The SSH Login or the HomeDir is not valid."));
    // The digest is computed only after the checks pass, and the whole step list is built before
    // any line goes to the server.
    const SiteSetupLists steps = siteSetupLists(homedir, login, defaultUserDigest());
    if (const StepsRun r = runServerSteps(shell, steps.beforeButtons); !r.ok())
        return fail(r.failure);

    // The button file's lines go as few checked shell lines (runBatched); `queue` keeps the
    // lines of the shell line that failed and those after it.
    queue = buttonFileQueue(buttonNames);
    // A copy of the full list is kept because runBatched changes queue. shortenedText and
    // batchLabel take written.failed together with this whole list to name the failed line.
    const QStringList given = queue;
    if (const BatchedRun written = runBatched(shell, queue); !written.ok()) {
        ServerFailure failure = written.result.failure;
        failure.text = shortenedText(failure.text, written.failed, given);
        failure.line = batchLabel(written.failed, given);
        return fail(failure);
    }
    WriteDebugLog(QStringLiteral("DONE RUNNING REPORT"));

    if (const StepsRun r = runServerSteps(shell, steps.afterButtons); !r.ok())
        return fail(r.failure);
    return Outcome::done();
}

// site is the zero-based site-table index; addNewSite passes siteNumber - 1.
NewServerSetup setUpNewServer(int site, const QString& homedir, const QString& login,
                              const QStringList& buttonNames) {
    ServerFailure failure;
    const std::unique_ptr<ServerShell> wodSSH1 = ServerWork::instance().openShell(
        shellRequestForSite(site, SiteFolder::Login, kShellControl), failure);
    // When no shell opens, the outcome carries the session's failure and unsent is left empty.
    if (!wodSSH1) return {Outcome::failed(QStringLiteral("The set-up"), failure), {}};
    NewServerSetup setUp;
    setUp.outcome = runServerSetup(*wodSSH1, homedir, login, buttonNames, setUp.unsent);
    // The shell is closed after the set-up whatever its outcome, and the unique_ptr frees it at
    // return.
    wodSSH1->close();
    return setUp;
}

}  // namespace quillon
