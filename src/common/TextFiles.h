#pragma once
// Text files between the server's LF line ends and this computer's CR LF.
#include <QString>
#include <QStringList>

namespace quillon {

// Copies an LF-ended text file to target with CR LF line ends; a last line without LF is kept
// (ended with CR LF). A missing source leaves the target as it is (and is no failure). False,
// with the target as it was, when the source cannot be read or the target cannot be written.
bool ConvertUnixFile(const QString& source, const QString& target);

// Splits a text file's content into its lines (CR LF, LF or CR ends); a last line without an
// end counts, an empty content has no lines.
QStringList splitTextLines(const QString& content);

}  // namespace quillon
