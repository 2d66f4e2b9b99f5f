#pragma once
// The login's server work without a window: whether the typed name and password let the user
// in on a site, and with which grants; and the table regeneration a good login starts.
#include "remote/Outcome.h"

#include <QString>
#include <QStringList>

namespace quillon {

struct LoginCheck {
    enum class Kind {
        Granted,          // the user may log in with `grants`
        NoServerFolder,   // the site has no server folder: nothing was asked, no try spent
        NameRefused,      // the name may not become a file name: nothing was asked
        PasswordRefused,  // the password holds a character the digest cannot: `text`
        Refused,          // no such user (or no user folder): no try spent
        WrongPassword,    // the user exists and the password is not theirs: one try spent
        Unreachable,      // the server was not reached or the session was lost: `failure`
    };
    Kind kind = Kind::Unreachable;
    // Granted: the grant lines of the user's button file, each less its first three
    // characters; none when the user has no button file.
    QStringList grants;
    // What the user is told: done when granted; refused with the reason; failed with the
    // failure ("Could not reach the server of site ..."), or the login's wait cancelled.
    Outcome outcome;
    bool granted() const { return kind == Kind::Granted; }
};

// The one answer to an unknown user and a wrong password alike.
QString invalidLoginText();

// Checks `typed` and `password` on site `site` named `siteName`: the user file listed in the
// site's user folder over one shell, then the stored digest and the button file fetched into the
// site's download folder over one file transfer (the local copies are deleted again). A name
// isValidUserName refuses, and a password without Windows-1252 bytes, are refused before the
// server hears of them.
LoginCheck checkLogin(int site, const QString& siteName, const QString& typed,
                      const QString& password);

// After a good login the server regenerates its table copies for the main window's table pull
// (sudo ./do_csv.sh in the site's server folder); what it answers is not looked at.
void startTablesAfterLogin(int site);

}  // namespace quillon
