#include "remote/TablePull.h"

#include "common/LocalFiles.h"
#include "common/ReentryGuard.h"
#include "common/SiteContext.h"
#include "common/TextFiles.h"
#include "remote/ServerWork.h"
#include "remote/ShellLines.h"

#include <QDir>

#include <functional>
#include <memory>
#include <vector>

namespace quillon {

namespace {

// Every window's pull goes through one file-transfer session at a time; a second pull that a
// timer or a nested event loop starts meanwhile would delete the files the first is writing.
ReentryGuard g_pull;

using OpenFiles = std::function<std::unique_ptr<ServerFiles>(ServerFailure&)>;

TableMirrorResult pullTables(const QString& siteName, const OpenFiles& open,
                             const QString& serverFolder) {
    TableMirrorResult result;
    const QString work = QStringLiteral("The table pull");
    // The checks before anything is sent refuse the pull.
    const auto refuse = [&](const QString& text) {
        result.outcome = Outcome::refused(text);
        return result;
    };
    const ReentryGuard::Entry pulling = g_pull.enter();
    if (!pulling) return refuse(QStringLiteral("A table pull is already running"));

    const QString folder = siteTableFolder(siteName);
    if (folder.isEmpty()) return refuse(unusableSiteText(siteName, -1));
    QDir().mkpath(folder);
    auto working = [&](const QString& t) { return folder + QLatin1Char('/') + t + ".csv"; };
    auto scratch = [&](const QString& t) { return folder + QLatin1Char('/') + t + "unix.csv"; };

    QStringList mirrorFiles;
    for (const QString& t : mirrorTables()) mirrorFiles << t + ".csv" << t + "unix.csv";
    // "/<table>.csv" would be fetched from the server's root. A site without a server folder
    // has no tables: copies of an earlier pull go.
    if (serverFolder.isEmpty()) {
        removeEverySpelling(folder, mirrorFiles);
        result.missing = mirrorTables();
        return refuse(noFolderText());
    }

    QStringList failures;
    QStringList arrived;
    ServerFailure failure;  // the open's; else the first fetch's, or the user's Cancel
    // The session first: a pull that cannot reach the server leaves the tables of the last
    // one as they are, told as not fetched.
    const std::unique_ptr<ServerFiles> session = open(failure);
    QString error = failure.text;
    if (!session) {
        for (const QString& t : mirrorTables())
            if (!FileExists(working(t))) result.missing << t;
        if (result.missing.size() < mirrorTables().size())
            error += QStringLiteral(" The tables fetched before were kept.");
        result.outcome = Outcome::failed(work, failure, error);
        return result;
    }
    // No copy from an earlier pull may survive one that fetches: a table that does not arrive
    // has no file.
    removeEverySpelling(folder, mirrorFiles);
    // All 13 in flight at once over the one session.
    std::vector<FileToFetch> wanted;
    for (const QString& t : mirrorTables())
        wanted.push_back({serverFolder + QLatin1Char('/') + t + ".csv", scratch(t)});
    const FetchedFiles fetched = session->fetchAll(wanted);
    bool endTold = false;
    for (qsizetype i = 0; i < mirrorTables().size(); ++i) {
        const ServerFailure& f = fetched.files[size_t(i)];
        if (f.ok()) {
            arrived << mirrorTables()[i];
            continue;
        }
        // What closed the session (a time-out, a Cancel) is told once: the rest could not come.
        const bool ofTheEnd =
            !fetched.ended.ok() && f.code == fetched.ended.code && f.text == fetched.ended.text;
        if (ofTheEnd && endTold) continue;
        endTold = endTold || ofTheEnd;
        failures << f.text;
        // The first failure stands, but a wait the user ended is what the pull is told as.
        if (failure.ok() || f.code == kSessionCancelled) failure = f;
    }
    session->close();

    for (const QString& t : mirrorTables()) {
        const bool came = arrived.contains(t);
        const bool written = came && ConvertUnixFile(scratch(t), working(t));
        if (came && !written)
            failures << QStringLiteral("%1 could not be written.").arg(working(t));
        // Only a table fetched and written now counts: whatever else stands under its name
        // (a file that could not be removed, a folder) is no table of this pull.
        if (!written || !FileExists(working(t))) result.missing << t;
    }

    if (error.isEmpty() && !result.missing.isEmpty()) {
        error = QStringLiteral("The server did not send the table(s) %1.")
                    .arg(result.missing.join(QStringLiteral(", ")));
        if (!failures.isEmpty()) error += QLatin1Char(' ') + failures.first();
    }
    result.ok = error.isEmpty();
    if (!result.ok) result.outcome = Outcome::failed(work, failure, error);
    return result;
}

}  // namespace

TableMirrorResult RefreshSiteTables(const QString& siteName, const FilesRequest& files,
                                    const QString& serverFolder) {
    return pullTables(
        siteName,
        [&files](ServerFailure& failure) {
            return ServerWork::instance().openFiles(files, failure);
        },
        serverFolder);
}

TableMirrorResult RefreshSiteTables(const QString& siteName, FilesAhead& files,
                                    const QString& serverFolder) {
    return pullTables(
        siteName, [&files](ServerFailure& failure) { return files.take(failure); }, serverFolder);
}

}  // namespace quillon
