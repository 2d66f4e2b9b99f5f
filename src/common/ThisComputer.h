#pragma once
// What this computer tells: today's date as the system writes it, its name as it goes into
// server file names, and the registry readings the system asks for (none here).
#include <QString>

namespace quillon {

// Today's date as "mm/dd/yyyy".
QString TodayString();
// The computer's name as it goes into server file names; never empty.
QString GetPCName();
// This running copy of the program: eight upper-case hex digits drawn once per run. One
// computer name may stand for several copies at once (a terminal server's users, the program
// started twice), so a name on the server that must be this copy's alone carries it too.
QString ThisRunToken();
// Tests: another running copy (empty: this run's own token again).
void setRunTokenOverride(const QString& token);

// There is no registry here: both answer "Not Found".
QString RegReadString(const QString& rootKey, const QString& subKey, const QString& valueName);
QString GetProgramFilesDir();

}  // namespace quillon
