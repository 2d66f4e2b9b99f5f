#pragma once
// The pull of the server's 13 tables into the site's table mirror (common/TableMirror.h).
#include "common/SiteTargets.h"
#include "common/TableMirror.h"
#include "remote/Outcome.h"
#include "remote/ServerWork.h"

#include <QString>

namespace quillon {

struct TableMirrorResult {
    bool ok = false;
    QStringList missing;  // tables this pull did not leave a working file of
    // Why not every table came, for the caller to tell the user; a fetch the user ended makes
    // it cancelled ("The table pull").
    Outcome outcome;
};

// Opens one file session of ServerWork (files: its login and the deadline of the connect and of
// the transfer); once it stands, deletes every working and scratch file of the mirror (in any
// spelling), fetches <serverFolder>/<t>.csv, all 13 at once (ServerFiles::fetchAll), into
// <t>unix.csv and converts each into <t>.csv. A session that cannot be opened leaves the mirror
// as it was. Only one pull runs at a time; a second one started meanwhile fails at once.
TableMirrorResult RefreshSiteTables(const QString& siteName, const FilesRequest& files,
                                    const QString& serverFolder);
// The same over a session begun ahead (ServerWork::openFilesAhead), taken before the mirror's
// old files go.
TableMirrorResult RefreshSiteTables(const QString& siteName, FilesAhead& files,
                                    const QString& serverFolder);

}  // namespace quillon
