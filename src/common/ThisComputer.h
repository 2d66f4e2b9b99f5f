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
// The computer's name as one plain word (letters, digits, "_" and "-", at most 64; "_" for
// none): what names files and goes bare into shell lines.
QString plainComputerWord(const QString& pc);
// "<computer name as a plain word>_<run token>": this running copy in a file name.
QString thisRunName();
// "<computer name>_<run token>_<n>", n counting this copy's calls from 1: a name of one piece of
// work alone (a listing the server writes for it, its copies here), so that two at once, from
// two copies or two computers, never read each other's file cut short. Plain word characters.
QString freshRunName();
// Tests: another running copy (empty: this run's own token again), whose fresh names count
// from 1 again, as a copy just started does.
void setRunTokenOverride(const QString& token);

// There is no registry here: both answer "Not Found".
QString RegReadString(const QString& rootKey, const QString& subKey, const QString& valueName);
QString GetProgramFilesDir();

}  // namespace quillon
