#pragma once
// What this computer tells: today's date as the system writes it, its name as it goes into
// server file names, and the registry readings the system asks for (none here).
#include <QString>

namespace quillon {

// Today's date as "mm/dd/yyyy".
QString TodayString();
// The computer's name as it goes into server file names; never empty.
QString GetPCName();

// There is no registry here: both answer "Not Found".
QString RegReadString(const QString& rootKey, const QString& subKey, const QString& valueName);
QString GetProgramFilesDir();

}  // namespace quillon
