/*
 * Checks that ExecCmd hands the recording viewer the command line with the quotes around a spaced
 * path removed and the argument kept, and leaves the finished report message in the status bar.
 */
#include "menu/ExecCmd.h"

#include "RecordingViewer.h"
#include "ScriptedPrompter.h"
#include "TempHome.h"

#include <gtest/gtest.h>

#include <QStatusBar>

using namespace quillon;

namespace {

TEST(ExecCmd, RunsTheLineAndShowsItInTheStatusBar) {
    testsupport::TempHome home;
    testsupport::ScriptedPrompter prompter;
    testsupport::RecordingViewer viewer;
    QStatusBar status;
    ExecCmd(status, QStringLiteral("\"/opt/my tools/0update.bat\" now"));
    EXPECT_EQ(viewer.ran, QStringList{QStringLiteral("/opt/my tools/0update.bat now")});
    EXPECT_EQ(status.currentMessage(), QStringLiteral("Running  Report...Done."));
}

}  // namespace
