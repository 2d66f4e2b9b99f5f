#pragma once
// The debug log: its time stamps, opening it, and one line per message while debug mode is on.
#include <QString>
#include <QStringList>

class QDateTime;

namespace quillon {

// A debug-log time as "mmm-dd-yy hh:mm:ss" (English month, 24-hour clock), e.g.
// "Dec-09-08 14:05:33"; for every log the program writes in this form.
QString LogTimeStamp(const QDateTime& when);

// Stores the path; when debug mode is on, truncates the file and writes "OPENED".
// Returns G().g_DebugMode. The caller creates the folder first.
bool OpenDebugLog(const QString& path);
// Appends "mmm-dd-yy hh:mm:ss <message>" CR LF when debug mode is on; nothing otherwise.
void WriteDebugLog(const QString& message);
// Whether debug mode writes the log: a caller with many messages builds them only then.
bool DebugLogOn();
// The same for many messages at once, the file opened once (a request's item lines).
void WriteDebugLogLines(const QStringList& messages);

}  // namespace quillon
