#pragma once
// The server work of the user-administration windows, without a window: listing a site's
// users, adding a user, rewriting a user's grants, changing a password and deleting a user.
// Each takes the site and the values and returns what the user is to be told.
#include "access/AccessFiles.h"
#include "remote/Outcome.h"

#include <QString>
#include <QStringList>

namespace quillon {

// What each piece of work ends in: done (the work was seen on the server; the window closes),
// refused by the server's answer (a taken name, a wrong old password; told without an icon), or
// failed (nothing is claimed; a name the rules refuse too). Cancelled, the work is "The change".

// ---- the user list --------------------------------------------------------------------------

struct UserList {
    QStringList names;    // in the order the server listed them
    QStringList leftOut;  // user files listed under a name not in upper case (alice.USE)
    Outcome outcome;      // done when the list came
};
// The names of a listing, one file name per line (ALICE.USE): each line less its ".USE". A line
// that is no user file, or whose name isValidUserName refuses ("[A].USE"), is skipped and
// logged: such a name never reaches a shell line. A name not in upper case is no login's (the
// login looks for the upper-case file), and the windows would address it in two spellings: it
// goes to `leftOut`, when given, for the user to be told.
QStringList parseUserList(const QByteArray& listing, QStringList* leftOut = nullptr);
// The checked line that writes UNAME.TXT anew in the user folder: the names of its *.USE
// files, one a line, readable by the file-transfer login; a folder without users gives an
// empty list. Its exit status alone tells whether the list was written.
QString userListingLine();
// Lists the site's user files into UNAME.TXT on the server and reads the fetched copy,
// usernames.use and usernameunix.use in localFolder (the old copies are deleted first).
UserList listSiteUsers(int site, const QString& localFolder);

// ---- adding a user --------------------------------------------------------------------------

// Adds the user: the name-exists test, then the button file with the granted catalogue names
// (in the order given), then the user file with the password's digest, both checked on the
// server. A name isValidUserName refuses is refused before anything is sent. Once the user
// file may have been moved in place, a failure is told as "may not have been added".
Outcome addUser(int site, const QString& typed, const QString& password,
                const QStringList& grantedNames);

// ---- grants, passwords, deletion ------------------------------------------------------------

// A user's grants for the rights editor, fetched into localFolder (the copies stay). A user
// without a button file has none; any other failure is a problem, so that a save can never
// take away grants that could not be read.
struct GrantsRead {
    QList<ButtonFile::Grant> grants;
    QStringList unshown;  // the file's other lines after the header, to be kept by a save
    Outcome outcome;      // done when the grants were read (none for a user without a button file)
};
GrantsRead readGrants(int site, const QString& localFolder, const QString& user);

// Rewrites the user's button file with the header, the granted lines and then the lines the
// editor did not show, in order.
Outcome writeGrants(int site, const QString& user, const QStringList& grantedLines,
                    const QStringList& unshownLines = {});

// The logged-in user's own password: the stored digest is fetched into localFolder and must
// match the old password before the new one is written (owner root, group users, mode 666).
// A password is told changed only once the file-transfer login reads the new digest back.
Outcome changeOwnPassword(int site, const QString& localFolder, const QString& user,
                          const QString& oldPassword, const QString& newPassword);
// An administrator's change of any user's password (group users).
Outcome setUserPassword(int site, const QString& localFolder, const QString& user,
                        const QString& newPassword);

// Removes the user's user file and button file, the name as listed. A name whose user file
// the server does not list (a name from a broken listing) is not deleted, and told.
Outcome deleteUser(int site, const QString& user);

}  // namespace quillon
