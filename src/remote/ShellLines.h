#pragma once
// What may be typed at the server's shell, and the line that changes its folder: the same
// rules for the real sessions and for the fakes of the tests.
// Bytes above 0x7F go to the shell as they are: bash 5 inserts them literally, also in the C
// locale. An older readline with convert-meta on and input-meta off takes them for Meta keys
// (0xE4, a with umlaut, as Meta-d: kill-word) and edits the line before bash reads it, inside
// quotes too; such a server needs set input-meta on, set convert-meta off and set output-meta on in
// the login's ~/.inputrc. Names sent over SFTP go as UTF-8; every name the program fetches is
// ASCII.
#include <QByteArray>
#include <QString>

#include <optional>

namespace quillon {

// Text on the server's shell is Windows-1252, as the system's files are: each byte one
// character, both ways.
QString decodeServerText(const QByteArray& bytes);
QByteArray encodeServerText(const QString& text);
// Words the server said (a command's complaint, a question), as decodeServerText read them,
// for the user: a server in a UTF-8 locale says them in UTF-8, which would show as
// "nicht mÃ¶glich". Their bytes are read as UTF-8 where they are valid UTF-8 and hold
// something beyond ASCII, else the text stays as it was. Only for showing: a name read from
// a reply and sent back goes through decodeServerText and encodeServerText unchanged.
QString serverWords(const QString& decoded);

// The most bytes one line may take as the session types it, its final LF included: a pty in
// canonical mode keeps at most 4,095 bytes of a line and cuts the rest, so a line as typed
// stays strictly under 4,096.
inline constexpr qsizetype kMaxTypedLineBytes = 4095;

// The line as it is typed: one final LF is the line's own end and is dropped.
QString typedLine(const QString& line);
// Why a typed line cannot go to the shell (a line break, another control character, a
// character that has no Windows-1252 byte, more bytes than kMaxTypedLineBytes with its LF), or
// nullopt when it can.
std::optional<QString> lineRefusal(const QString& line);

// "cd " + shellQuote(folder).
QString changeFolderLine(const QString& folder);
// Why the shell did not get to folder, from the reply to changeFolderLine (cd prints nothing
// when it got there); empty when it did.
QString changeFolderProblem(const QString& folder, const QString& reply);
// The refusal of an empty folder: a site without a server folder.
QString noFolderText();

}  // namespace quillon
