#pragma once
// The main window's ExecCmd: runs a local command line and waits for it, with the run shown in
// the status bar.
#include <QString>

class QStatusBar;

namespace quillon {

// Text as one word of ExecCmd's command line, whatever blanks or quotes it holds.
QString commandLineWord(const QString& text);

// Runs a local command line and waits for it, with "Running  Report..." and then "Done." in
// `status` (the main window's status bar).
void ExecCmd(QStatusBar& status, const QString& cmdline);

}  // namespace quillon
