#include "access/AccessFiles.h"

#include "common/DebugLog.h"
#include "common/Globals.h"
#include "common/LocalFiles.h"
#include "common/MD5.h"
#include "common/ShellQuote.h"
#include "common/SiteContext.h"
#include "common/TextFiles.h"
#include "platform/FileLookup.h"
#include "platform/SystemInfo.h"
#include "platform/TextCodec.h"
#include "remote/LineBatches.h"
#include "remote/ServerWork.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>

namespace quillon {

namespace {

QString siteFolder(int site) {
    if (site < 0 || site >= kMaxSites) return QString();
    return G().g_SiteHomedir[site];
}

// The values of the write lines, each bare when its validator admits it.
QString fileWord(const QString& name) {
    return plainOrQuoted(name, isSafeFileName(name, kMaxServerFileName));
}
QString loginWord(const QString& login) {
    return plainOrQuoted(login, isPlainAccountName(login));
}
// The temporary file as the lines after its creation name it.
QString tempWord() {
    return QStringLiteral("\"$%1\"").arg(QLatin1String(kTempVariable));
}
// Makes the temporary file: hidden, so no listing of user files (*.USE) ever shows it, never a
// user's own file (no user name begins with '.'), and new, so no link or leftover file under
// a name known beforehand is written through. The shell removes it when the session ends
// (a Cancel, a time-out's close, a dropped connection), whether or not it was moved: its
// removal goes before the EXIT trap the login may have set, which still runs after it. The
// trap in place is read through the new file (`trap` in a command substitution shows none in
// some shells) and the file emptied again; a removal already in place is not added twice.
QString createLine(const QString& stem) {
    const QString pattern = QLatin1Char('.') + stem + QStringLiteral(".XXXXXX");
    const QString var = QLatin1String(kTempVariable);
    return QStringLiteral(
               "quillon_keep_exit_trap() { trap >|\"$1\"; eval \"set -- $(sed -n '/ EXIT$/p' "
               "\"$1\")\" 2>/dev/null || set --; case ${3-} in 'rm -f \"$%1\"'*) ;; *) trap "
               "-- \"rm -f \\\"\\$%1\\\"${3:+; $3}\" EXIT ;; esac; }; %1=$(mktemp %2) && "
               "quillon_keep_exit_trap %3 && : >|%3")
        .arg(var, plainOrQuoted(pattern, isSafeFileName(stem, kMaxServerFileName)), tempWord());
}
// "echo <text>" into the temporary file, the first one starting it.
QString echoLine(const QString& text, bool first) {
    return QStringLiteral("echo %1 %2%3").arg(text, first ? ">" : ">>", tempWord());
}
// A line of a button file appended exactly as it stands: printf, not echo, which takes "-n" or
// "-e" for options and, on some shells, backslashes for escapes. A control character (a tab)
// cannot be typed into the shell line; such a line goes as printf's format with the character
// as an octal escape.
QString appendLine(const QString& line) {
    if (std::none_of(line.begin(), line.end(), isControlCharacter))
        return QStringLiteral("printf '%s\\n' %1 >>%2")
            .arg(plainOrQuoted(line, isSafeFileName(line, kMaxServerFileName)), tempWord());
    QString format;
    for (const QChar c : line) {
        if (c == QLatin1Char('\\'))
            format += QStringLiteral("\\\\");
        else if (c == QLatin1Char('%'))
            format += QStringLiteral("%%");
        // A format that starts with '-' would be read as an option.
        else if (isControlCharacter(c) || (format.isEmpty() && c == QLatin1Char('-')))
            format += QStringLiteral("\\%1").arg(uint(uchar(platform::toCp1252(QString(c)).at(0))),
                                                 3, 8, QLatin1Char('0'));
        else
            format += c;
    }
    return QStringLiteral("printf %1 >>%2")
        .arg(shellQuote(format + QStringLiteral("\\n")), tempWord());
}
// The file's write without its access lines: content into the temporary file, then moved.
FileWrite fileWrite(const QString& stem, const QString& name, const QStringList& content) {
    return {name,
            createLine(stem),
            content,
            {},
            {},
            QStringLiteral("mv -f %1 %2").arg(tempWord(), fileWord(name)),
            QStringLiteral("ls -1 ") + fileWord(name),
            QStringLiteral("rm -f ") + tempWord()};
}
// Mode and owner as the given values, on the temporary file, and its group (the stand-in and
// some servers have no group of the shell login's name: only logged).
void setAccess(FileWrite& write, const QString& owner, const QString& group) {
    write.access = {QStringLiteral("sudo chmod 666 ") + tempWord(),
                    QStringLiteral("sudo chown %1 %2").arg(owner, tempWord())};
    write.kept = {QStringLiteral("sudo chgrp %1 %2").arg(group, tempWord())};
}
// Mode and owner of the file being replaced, on the temporary file. 666 first, so that a file
// that was not there yet (no reference) still becomes one the transfer login can read.
void keepAccess(FileWrite& write) {
    const QString reference = QStringLiteral("--reference=") + fileWord(write.file);
    write.access = {QStringLiteral("sudo chmod 666 ") + tempWord()};
    write.kept = {QStringLiteral("sudo chmod %1 %2").arg(reference, tempWord()),
                  QStringLiteral("sudo chown %1 %2").arg(reference, tempWord())};
}
QString digestWord(const QString& digest) {
    static const QRegularExpression hex(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9A-F]{32}")));
    return plainOrQuoted(digest, hex.match(digest).hasMatch());
}

QByteArray readWholeFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// As long as .<USER>.USE.tmp, once the temporary name, may be: the longest made from it now,
// mktemp's .<USER>.XXXXXX, is shorter.
int maxUserName() {
    return kMaxServerFileName - int(qstrlen(".") + qstrlen(UserFileKind::suffix) + qstrlen(".tmp"));
}

}  // namespace

bool isValidUserName(const QString& typed) {
    return isSafeFileName(typed, maxUserName());
}

QString userNameRule() {
    // A name too long is refused by this rule too, so the rule names the length.
    return QStringLiteral(
               "The user name may hold only the letters A to Z, digits, '_', '-' and '.', may not "
               "begin with '.' or '-', and may be at most %1 characters long.")
        .arg(maxUserName());
}

QString userFileStem(const QString& typed) {
    return typed.toUpper();
}

QStringList readTextLines(const QByteArray& bytes) {
    return splitTextLines(platform::fromCp1252(bytes));
}

// ---- names and fetching, alike for both files ----------------------------------------------

template <class Kind>
QString AccessFile<Kind>::folder(int site) {
    return siteFolder(site) + QLatin1String(Kind::folder);
}

template <class Kind>
QString AccessFile<Kind>::fileName(const QString& user) {
    return userFileStem(user) + QLatin1String(Kind::suffix);
}

template <class Kind>
QString AccessFile<Kind>::remotePath(int site, const QString& user) {
    return folder(site) + QLatin1Char('/') + fileName(user);
}

template <class Kind>
QString AccessFile<Kind>::fetchedCopy(const QString& localFolder, const QString& user) {
    return localFolder + QLatin1Char('/') + userFileStem(user) + QLatin1String(Kind::fetched);
}

template <class Kind>
QString AccessFile<Kind>::readCopy(const QString& localFolder, const QString& user) {
    return localFolder + QLatin1Char('/') + userFileStem(user) + QLatin1String(Kind::read);
}

template <class Kind>
void AccessFile<Kind>::deleteLocalCopies(const QString& localFolder, const QString& user) {
    DeleteFileIfExists(fetchedCopy(localFolder, user));
    DeleteFileIfExists(readCopy(localFolder, user));
}

// Old copies go first, so a failed fetch can never be answered from an earlier one.
template <class Kind>
std::optional<QByteArray> AccessFile<Kind>::fetchReadCopy(ServerFiles& files, int site,
                                                          const QString& localFolder,
                                                          const QString& user,
                                                          ServerFailure* failure) {
    deleteLocalCopies(localFolder, user);
    const FileToFetch file = fetchOf(site, localFolder, user);
    return readFetched(site, localFolder, user, files.fetch(file.remotePath, file.localPath),
                       failure);
}

template <class Kind>
FileToFetch AccessFile<Kind>::fetchOf(int site, const QString& localFolder, const QString& user) {
    return {remotePath(site, user), fetchedCopy(localFolder, user)};
}

template <class Kind>
std::optional<QByteArray> AccessFile<Kind>::readFetched(int site, const QString& localFolder,
                                                        const QString& user, ServerFailure why,
                                                        ServerFailure* failure) {
    const QString remote = remotePath(site, user);
    const QString fetched = fetchedCopy(localFolder, user);
    const QString converted = readCopy(localFolder, user);
    if (!why.ok()) WriteDebugLog(QStringLiteral("Could not fetch %1: %2").arg(remote, why.text));
    std::optional<QByteArray> bytes;
    if (FileExists(fetched)) {
        ConvertUnixFile(fetched, converted);
        if (FileExists(converted)) bytes = readWholeFile(converted);
    }
    if (!bytes && why.ok())
        why = {kSessionFailed,
               QStringLiteral("The copy %1 of %2 could not be written.").arg(converted, remote),
               QString()};
    if (failure) *failure = bytes ? ServerFailure{} : why;
    return bytes;
}

template class AccessFile<UserFileKind>;
template class AccessFile<ButtonFileKind>;

// ---- user file ------------------------------------------------------------------------------

QString UserFile::digestOf(const QString& password) {
    MD5 md5;
    return md5.DigestStrToHexStr(password);
}

QString UserFile::parseDigest(const QByteArray& content) {
    const QStringList lines = readTextLines(content);
    return lines.isEmpty() ? QString() : lines.first();
}

bool UserFile::passwordMatches(const QString& password, const QString& storedDigest) {
    return digestOf(password) == storedDigest;
}

std::optional<QString> UserFile::fetchDigest(ServerFiles& files, int site,
                                             const QString& localFolder, const QString& user,
                                             ServerFailure* failure) {
    const auto bytes = fetchReadCopy(files, site, localFolder, user, failure);
    if (!bytes) return std::nullopt;
    return parseDigest(*bytes);
}

FileWrite UserFile::writeLines(const QString& user, const QString& digest, Writer writer,
                               const QString& sshUser) {
    FileWrite write =
        fileWrite(userFileStem(user), fileName(user), {echoLine(digestWord(digest), true)});
    switch (writer) {
        case Writer::AddUser:
            setAccess(write, loginWord(sshUser), loginWord(sshUser));
            break;
        case Writer::OwnPassword:
            setAccess(write, QStringLiteral("root"), QStringLiteral("users"));
            break;
        case Writer::AdminPassword:
            keepAccess(write);
            write.kept << QStringLiteral("sudo chgrp users ") + tempWord();
            break;
    }
    return write;
}

// ---- button file ----------------------------------------------------------------------------

QStringList ButtonFile::parseEntries(const QByteArray& content) {
    QStringList entries;
    for (const QString& line : readTextLines(content)) entries << line.mid(3);
    return entries;
}

QStringList ButtonFile::grantedNames(const QStringList& entries) {
    QStringList names;
    for (qsizetype i = 1; i < entries.size(); ++i) {
        const QString& name = entries.at(i);
        if (name.isEmpty() || names.contains(name, Qt::CaseInsensitive)) continue;
        names << name;
    }
    return names;
}

bool ButtonFile::grants(const QStringList& entries, const QString& controlName) {
    if (controlName.isEmpty()) return false;
    for (qsizetype i = 1; i < entries.size(); ++i)
        if (entries.at(i).compare(controlName, Qt::CaseInsensitive) == 0) return true;
    return false;
}

QList<ButtonFile::Grant> ButtonFile::grants(const QByteArray& content) {
    QList<Grant> out;
    for (const QString& line : readTextLines(content)) {
        const QString digits = line.left(2);
        if (digits.size() != 2 || !digits.at(0).isDigit() || !digits.at(1).isDigit()) continue;
        const int row = digits.toInt();
        if (row < 1 || row > kButtonCount || line.size() < 4) {
            WriteDebugLog(QStringLiteral("Skipping button line that names no function: ") + line);
            continue;
        }
        out << Grant{row, line};
    }
    return out;
}

QStringList ButtonFile::unshownLines(const QByteArray& content) {
    const QList<Grant> shown = grants(content);
    QStringList lines = readTextLines(content);
    if (!lines.isEmpty()) lines.removeFirst();  // the header's place
    QStringList unshown;
    for (const QString& line : lines) {
        const bool isShown = std::any_of(shown.begin(), shown.end(),
                                         [&line](const Grant& g) { return g.line == line; });
        if (!isShown) unshown << line;
    }
    return unshown;
}

std::optional<QStringList> ButtonFile::fetchEntries(ServerFiles& files, int site,
                                                    const QString& localFolder, const QString& user,
                                                    ServerFailure* failure) {
    const auto bytes = fetchReadCopy(files, site, localFolder, user, failure);
    if (!bytes) return std::nullopt;
    return parseEntries(*bytes);
}

std::optional<QByteArray> ButtonFile::fetchContent(ServerFiles& files, int site,
                                                   const QString& localFolder, const QString& user,
                                                   ServerFailure* failure) {
    return fetchReadCopy(files, site, localFolder, user, failure);
}

FileWrite ButtonFile::writeLines(int site, const QString& user, const QStringList& grantedLines,
                                 bool addUser, const QString& sshUser) {
    QStringList content{echoLine(QLatin1String(kHeader), true)};
    for (const QString& line : grantedLines) content << appendLine(line);
    FileWrite write = fileWrite(userFileStem(user), fileName(user), content);
    if (addUser) {
        const QString path = remotePath(site, user);
        write.content.prepend(QStringLiteral("sudo rm -f ") +
                              plainOrQuoted(path, isSafeServerPath(path)));
        setAccess(write, loginWord(sshUser), loginWord(sshUser));
    } else {
        keepAccess(write);
    }
    return write;
}

ServerFailure runFileWrite(ServerShell& shell, const FileWrite& write, bool* mayHaveMoved) {
    bool moved = false;
    bool created = false;
    const auto fail = [&](const LineResult& r) {
        // A temporary file left by a line that ended with a failing status, or at a password
        // question (the shell is back at its prompt), is removed; after a time-out or a lost
        // session the shell takes no more lines, and removes it itself when the session ends.
        const bool atPrompt = r.status || r.failure.code == kSessionPasswordAsked;
        if (created && !moved && atPrompt && shell.isOpen()) shell.run(write.discard);
        if (mayHaveMoved) *mayHaveMoved = moved;
        return r.failure;
    };
    const LineResult made = shell.runChecked(write.create);
    if (!made.ok()) return fail(made);
    created = true;
    // The file stands in place only with its mode and owner: a refused mode or owner line
    // stops the write before the move.
    // The content lines go as few shell lines (runBatched: the sudo lines alone).
    QStringList checkedLines = write.content + write.access;
    const QStringList given = checkedLines;
    if (const BatchedRun r = runBatched(shell, checkedLines); !r.ok()) {
        // Told with the shell line's first and last line, not all of it.
        LineResult told = r.result;
        told.failure.text = shortenedText(told.failure.text, r.failed, given);
        told.failure.line = batchLabel(r.failed, given);
        return fail(told);
    }
    for (const QString& line : write.kept) {
        const LineResult r = shell.run(line);
        if (!r.ok()) return fail(r);
        if (!r.reply.trimmed().isEmpty())
            WriteDebugLog(QStringLiteral("%1: %2").arg(line, r.reply.trimmed()));
    }
    const LineResult mv = shell.runChecked(write.move);
    // Only a move that ended with a failing status surely left the old file.
    moved = !mv.status || *mv.status == 0;
    if (!mv.ok()) return fail(mv);
    LineResult listed = shell.runChecked(write.verify);
    if (listed.ok() && listed.reply.trimmed() != write.file)
        listed.failure = {kSessionFailed,
                          QStringLiteral("The server does not list %1 after writing it: %2")
                              .arg(write.file, listed.reply.trimmed()),
                          write.verify};
    if (!listed.ok()) return fail(listed);
    return {};
}

QString newPasswordProblem(const QString& password) {
    if (const QString p = windows1252Problem(QStringLiteral("password"), password); !p.isEmpty())
        return p;
    if (password.size() > kMaxPasswordLength)
        return QStringLiteral(
                   "The password may be at most %1 characters long; this one has %2, and the "
                   "characters after the %1th would not count.")
            .arg(kMaxPasswordLength)
            .arg(password.size());
    return QString();
}

}  // namespace quillon
