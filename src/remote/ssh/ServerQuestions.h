#pragma once
// The questions a server may ask that the program never answers but its login's password: the
// one list of the words that name a secret, for the keyboard-interactive login and for every
// line alike. A word is added here once (HACKING.md, "A server question").
#include <QByteArrayView>
#include <QString>

namespace quillon {

// Whether a keyboard-interactive question of the server's asks for the login's password (not
// echoed, naming a password, and no new, repeated or one-time one): the one question the
// password answers. A current or old password is the login's own too.
bool isPasswordQuestion(const QString& prompt, bool echo);

// The question a line's output stops at, trimmed: its last line names a password or a second
// factor and ends in a colon ("[sudo] password for varneltail: ", "Passwort:", "Verification
// code: ", "Enter PIN for 'PIV Card Holder pin': "), or it is sudo's own question in any
// language ("[sudo] ..."). Empty when the text does not end in one: output that merely holds
// the word goes on, and one line of more than 200 bytes is no question.
QString trailingQuestion(QByteArrayView text);

// sudo's own question, "[sudo] " and its words in the server's language: sudo asks it before it
// runs the command it was given.
bool isSudoQuestion(const QString& question);

}  // namespace quillon
