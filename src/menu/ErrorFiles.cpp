#include "menu/ErrorFiles.h"

#include "common/Globals.h"
#include "common/LocalFiles.h"
#include "common/ReentryGuard.h"
#include "common/ShellQuote.h"
#include "common/SiteContext.h"
#include "common/TextFormats.h"
#include "platform/FileLookup.h"
#include "platform/SystemInfo.h"
#include "remote/CheckedLines.h"
#include "remote/ServerWork.h"
#include "remote/ShellControl.h"

#include <QDir>
#include <QFileInfo>

namespace quillon {

namespace {

ReentryGuard g_pull;

}  // namespace

const QStringList& serverErrorFiles() {
    static const QStringList files{QStringLiteral("ERROR.COM"), QStringLiteral("ERROR.LOG"),
                                   QStringLiteral("ERROR.PMS"), QStringLiteral("ERROR.NEW"),
                                   QStringLiteral("ERROR.911")};
    return files;
}

QString errorCopyName(const QString& serverFile) {
    return serverFile + QStringLiteral(".RTF");
}

QString serverFileOfCopy(const QString& entry) {
    for (const QString& file : serverErrorFiles())
        if (entry.compare(errorCopyName(file), Qt::CaseInsensitive) == 0) return file;
    return QString();
}

QString errorFolder(const QString& site) {
    return sitePath(site, QStringLiteral("Download/ERRORS"));
}

QStringList listErrorFiles(const QString& folder) {
    if (folder.isEmpty()) return {};
    QDir dir(folder);
    dir.setNameFilters({QStringLiteral("error*")});
    dir.setFilter(QDir::Files | QDir::Hidden);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    // QDir matches name filters without regard to case unless told otherwise.
    return dir.entryList();
}

QStringList removalLines(const QStringList& entries) {
    QStringList lines;
    for (const QString& entry : entries) {
        const QString file = serverFileOfCopy(entry);
        if (file.isEmpty()) continue;
        const QString line = QStringLiteral("sudo rm -f ") + file;
        if (!lines.contains(line)) lines << line;
    }
    return lines;
}

QString savedCopyName(const QDateTime& when, const QString& entry) {
    return when.toString(QStringLiteral("MM-dd-yy")) + QLatin1Char('_') +
           when.toString(QStringLiteral("hh-mm")) + QLatin1Char('_') + entry;
}

bool isUsableCopyName(const QString& name) {
    if (name.trimmed().isEmpty()) return false;
    if (name == QLatin1String(".") || name == QLatin1String("..")) return false;
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || isControlCharacter(c)) return false;
    return true;
}

bool errorPullRunning() {
    return g_pull.running();
}

ErrorPullResult pullErrorFiles(const FilesRequest& request, const QString& folder,
                               const std::function<void(const QString&)>& log) {
    ErrorPullResult result;
    const ReentryGuard::Entry running = g_pull.enter();
    if (!running) {
        result.skipped = true;
        return result;
    }
    const auto say = [&log](const QString& text) {
        if (log) log(text);
    };
    const QString work = QStringLiteral("Fetching the error files");
    const auto fail = [&](const ServerFailure& failure, const QString& text) {
        result.outcome = Outcome::failed(work, failure, text);
        say(QStringLiteral("FTP FOR ERRORS FAILED: ") + text);
        return result;
    };
    if (folder.isEmpty()) {
        result.outcome = Outcome::refused(QStringLiteral("No site is selected."));
        return result;
    }

    // The copies go first, in whatever case their names are spelt (the list shows them all): a
    // file the server no longer has must not be shown any more.
    QStringList copies;
    for (const QString& file : serverErrorFiles()) copies << errorCopyName(file);
    removeEverySpelling(folder, copies);
    say(QStringLiteral("STARTING FTP FOR ERRORS"));

    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
        return fail(ServerFailure{},
                    QStringLiteral("The folder %1 could not be created.").arg(folder));
    }
    ServerFailure failure;
    const std::unique_ptr<ServerFiles> files = ServerWork::instance().openFiles(request, failure);
    if (!files) {
        return fail(failure, failure.text);
    }
    ServerFailure unfetched;  // the first file the server has and did not send
    QStringList unfetchedTexts;
    // All of them at once over the one session, each fetched as it stands, without line-end
    // conversion.
    std::vector<FileToFetch> wanted;
    for (const QString& file : serverErrorFiles())
        wanted.push_back({file, folder + QLatin1Char('/') + errorCopyName(file)});
    const FetchedFiles all = files->fetchAll(wanted);
    for (qsizetype i = 0; i < serverErrorFiles().size(); ++i) {
        const QString& file = serverErrorFiles()[i];
        const ServerFailure& fetched = all.files[size_t(i)];
        if (fetched.ok()) {
            result.fetched << file;
            continue;
        }
        // A file the server lacks leaves the session as it was; anything that closed the
        // session ends the pull.
        if (!all.ended.ok() && fetched.code == all.ended.code && fetched.text == all.ended.text) {
            return fail(fetched, fetched.text);
        }
        // A file the server has but could not send is no absent file: its errors are unseen.
        if (!isMissingRemoteFile(fetched)) {
            if (unfetched.ok()) unfetched = fetched;
            unfetchedTexts << fetched.text;
            say(QStringLiteral("FTP FOR ERRORS FAILED: ") + fetched.text);
        }
    }
    files->close();
    result.completed = true;
    if (!unfetched.ok())
        result.outcome = Outcome::failed(work, unfetched, unfetchedTexts.join(kCrLf));
    say(QStringLiteral("CLOSING FTP FOR ERRORS"));
    return result;
}

ErrorRemoval removeServerErrorFiles(int site, const QStringList& entries) {
    ErrorRemoval out;
    const QStringList lines = removalLines(entries);
    // With no known copy listed there is nothing to remove, and no server to wait for.
    if (lines.isEmpty()) return out;
    const CheckedRun run =
        runCheckedLines(shellRequestForSite(site, SiteFolder::Login, kShellControl), lines);
    // The file a removal line names is its last word.
    const auto fileOf = [&](int i) { return run.lines[i].line.section(QLatin1Char(' '), -1); };
    for (int i = 0; i < run.lines.size(); ++i)
        if (run.lines[i].ok) out.removed.insert(fileOf(i));
    const QString removal = QStringLiteral("The removal");
    if (!run.unsent.ok())
        out.outcome =
            Outcome::failed(removal, run.unsent,
                            QStringLiteral("The error files were not removed from the server.") +
                                kCrLf + kCrLf + run.unsent.text);
    else if (!run.allOk())
        out.outcome = Outcome::failed(
            removal, run.failure,
            QStringLiteral("These error files could not be removed from the server:") + kCrLf +
                failureLines(run, fileOf));
    return out;
}

}  // namespace quillon
