#include "access/LoginCheck.h"

#include "access/AccessFiles.h"
#include "common/DebugLog.h"
#include "common/ShellQuote.h"
#include "common/SiteContext.h"
#include "common/SiteTargets.h"
#include "remote/ShellControl.h"

#include <memory>

namespace quillon {

namespace {

LoginCheck refusedAs(LoginCheck::Kind kind, const QString& text,
                     platform::Icon icon = platform::Icon::Exclamation) {
    LoginCheck check;
    check.kind = kind;
    check.outcome = Outcome::refused(text, icon);
    return check;
}

}  // namespace

QString invalidLoginText() {
    return QStringLiteral("Invalid Login or Password, try again!");
}

namespace {

using Kind = LoginCheck::Kind;

LoginCheck unreachable(const QString& siteName, const ServerFailure& failure) {
    WriteDebugLog(QStringLiteral("Login: server not reached: ") + failure.text);
    LoginCheck check;
    check.kind = Kind::Unreachable;
    check.outcome = Outcome::failed(
        QStringLiteral("The login"), failure,
        QStringLiteral("Could not reach the server of site %1: %2").arg(siteName, failure.text));
    return check;
}

LoginCheck noSuchUser() {
    return refusedAs(Kind::Refused, invalidLoginText(), platform::Icon::None);
}

// What is refused before the server hears of it: no password is tried, so none costs a try.
std::optional<LoginCheck> refusedUnasked(int site, const QString& typed, const QString& password) {
    // The users are in the site's server folder: without one the server is not asked (its root
    // holds no users).
    if (siteServerFolder(site).isEmpty()) {
        WriteDebugLog(QStringLiteral("Login refused, the site has no server folder"));
        return refusedAs(Kind::NoServerFolder, noServerFolderText());
    }
    // The name becomes a file name in a shell line: anything a file name may not hold is
    // refused.
    if (!isValidUserName(typed)) {
        WriteDebugLog(QStringLiteral("Login refused, user name not allowed: ") + typed);
        return refusedAs(Kind::NameRefused, userNameRule());
    }
    // The stored digest is over Windows-1252 bytes: a character without one would be taken
    // for another ("?"), so such a password matches none.
    if (const QString p = windows1252Problem(QStringLiteral("password"), password); !p.isEmpty()) {
        WriteDebugLog(QStringLiteral("Login refused, password not allowed"));
        return refusedAs(Kind::PasswordRefused, p);
    }
    return std::nullopt;
}

// The shell's part: whether the user has a file in the site's user folder. Nothing when it has;
// else how the check ends.
std::optional<LoginCheck> userNotListed(int site, const QString& siteName, const QString& typed) {
    ServerFailure failure;
    const std::unique_ptr<ServerShell> ssh = ServerWork::instance().openShell(
        shellRequestForSite(site, SiteFolder::Login, kShellControl), failure);
    if (!ssh) return unreachable(siteName, failure);
    // The lines that wake the shell answer nothing the login reads, but a session they lost
    // (the user's Cancel among them) ends the check with their own reason.
    const auto lost = [&](const LineResult& woke) {
        if (woke.ok() || ssh->isOpen()) return false;
        ssh->close();
        return true;
    };
    if (const LineResult woke = ssh->run(QString()); lost(woke))
        return unreachable(siteName, woke.failure);
    if (const LineResult cd =
            changeFolderAsWritten(*ssh, UserFile::folder(site) + QLatin1Char('/'));
        !cd.ok()) {
        const bool dropped = !ssh->isOpen();
        ssh->close();
        // Without a user folder there is no such user.
        return dropped ? unreachable(siteName, cd.failure) : noSuchUser();
    }
    if (const LineResult woke = ssh->run(QString()); lost(woke))
        return unreachable(siteName, woke.failure);
    // The name passed isValidUserName, so the file name goes as the system writes it. test's
    // status tells, not what ls would say: its words are in the server's language.
    const FileLookup user = lookUpFile(*ssh, UserFile::fileName(typed));
    ssh->close();
    if (!user.ok()) return unreachable(siteName, user.failure);
    if (!user.there) {
        WriteDebugLog(QStringLiteral("Login: no user file for ") + userFileStem(typed));
        return noSuchUser();
    }
    return std::nullopt;
}

// The file transfer's part, once the user exists: the password against the user file, then
// the buttons. A transfer that fails checked no password, so it is told as the connection
// failure it is and costs no try.
LoginCheck passwordAndButtons(int site, const QString& siteName, const QString& typed,
                              const QString& password, FilesAhead& files) {
    const QString localFolder = siteDownloadFolder(siteName);
    ServerFailure failure;
    const std::unique_ptr<ServerFiles> sftp = files.take(failure);
    if (!sftp) {
        WriteDebugLog(QStringLiteral("Login: no file transfer: ") + failure.text);
        return unreachable(siteName, failure);
    }
    // Both of the user's files at once, over the one session; the buttons are read only once
    // the password matched, and neither copy stays on this computer under any outcome.
    UserFile::deleteLocalCopies(localFolder, typed);
    ButtonFile::deleteLocalCopies(localFolder, typed);
    const FetchedFiles both = sftp->fetchAll({UserFile::fetchOf(site, localFolder, typed),
                                              ButtonFile::fetchOf(site, localFolder, typed)});
    const std::optional<QByteArray> userFile =
        UserFile::readFetched(site, localFolder, typed, both.files[0], &failure);
    UserFile::deleteLocalCopies(localFolder, typed);
    if (!userFile || !UserFile::passwordMatches(password, UserFile::parseDigest(*userFile))) {
        ButtonFile::deleteLocalCopies(localFolder, typed);
        sftp->close();
        if (!userFile) return unreachable(siteName, failure);
        return refusedAs(Kind::WrongPassword, invalidLoginText(), platform::Icon::None);
    }

    ServerFailure lostOn;
    const std::optional<QByteArray> buttonFile =
        ButtonFile::readFetched(site, localFolder, typed, both.files[1], &lostOn);
    const std::optional<QStringList> entries =
        buttonFile ? std::optional<QStringList>(ButtonFile::parseEntries(*buttonFile))
                   : std::nullopt;
    ButtonFile::deleteLocalCopies(localFolder, typed);
    // Logging in without the user's buttons because the transfer was cut off would look like a
    // login granted none.
    if (!entries && !sftp->isOpen()) {
        return unreachable(siteName, {lostOn.code,
                                      QStringLiteral("The connection was lost while the user's "
                                                     "buttons were read."),
                                      lostOn.line});
    }
    sftp->close();
    LoginCheck check;
    check.kind = Kind::Granted;
    check.outcome = Outcome::done();
    if (entries) check.grants = *entries;
    return check;
}

}  // namespace

LoginCheck checkLogin(int site, const QString& siteName, const QString& typed,
                      const QString& password) {
    if (std::optional<LoginCheck> refused = refusedUnasked(site, typed, password)) return *refused;
    WriteDebugLog(QStringLiteral("Login: checking user ") + userFileStem(typed));
    // The file transfer connects while the shell looks for the user's file: its round trips
    // overlap the shell's. Closed unused when there is no such user.
    const std::unique_ptr<FilesAhead> files =
        ServerWork::instance().openFilesAhead(filesRequestForSite(site));
    if (std::optional<LoginCheck> ended = userNotListed(site, siteName, typed)) return *ended;
    return passwordAndButtons(site, siteName, typed, password, *files);
}

void startTablesAfterLogin(int site) {
    ServerFailure failure;
    const std::unique_ptr<ServerShell> ssh = ServerWork::instance().openShell(
        shellRequestForSite(site, SiteFolder::Login, kShellControl), failure);
    if (!ssh) {
        WriteDebugLog(QStringLiteral("Login: could not run do_csv.sh: ") + failure.text);
        return;
    }
    ssh->run(QString());
    if (changeFolderAsWritten(*ssh, siteServerFolder(site)).ok())
        ssh->run(QStringLiteral("sudo ./do_csv.sh"));
    ssh->close();
}

}  // namespace quillon
