#include "platform/DocumentViewer.h"

#include "support/StandInViewer.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <optional>

using testsupport::StandInViewer;

namespace {

struct VerdictCase {
    const char* name;
    QByteArray script;  // the viewer command's script; its path is the file
    bool opened;
    QString reason;  // the reason's beginning, when not opened
    bool answeredWhileRunning = false;
};

std::ostream& operator<<(std::ostream& os, const VerdictCase& c) {
    return os << c.name;
}

class ViewerVerdicts : public ::testing::TestWithParam<VerdictCase> {};

// The verdict is the viewer's: its exit status, its words; one still running after the patience
// has opened the file, and the window was never held up meanwhile. The patience leaves a viewer
// that ends at once room to start and end on a busy machine; the one that runs on waits for
// the test's word, not for a time.
TEST_P(ViewerVerdicts, AreTheViewersOwn) {
    const VerdictCase& c = GetParam();
    StandInViewer viewer(StandInViewer::Outcome::Opens, 3000);
    viewer.writeScript(c.script);
    std::optional<platform::ViewerVerdict> verdict;
    platform::DocumentViewer::instance().open(
        QStringLiteral("/tmp/x.rtf"),
        [&verdict](const platform::ViewerVerdict& v) { verdict = v; });
    EXPECT_FALSE(verdict.has_value());  // nothing waits for the viewer
    ASSERT_TRUE(testsupport::waitFor([&] { return verdict.has_value(); }, 10000));
    EXPECT_EQ(verdict->opened, c.opened);
    EXPECT_EQ(platform::DesktopViewer::running() > 0, c.answeredWhileRunning);
    if (!c.opened)
        EXPECT_TRUE(verdict->reason.startsWith(c.reason)) << verdict->reason.toStdString();
    EXPECT_FALSE(verdict->reason.contains(QLatin1String("not found")))
        << verdict->reason.toStdString();
    viewer.release();
    EXPECT_TRUE(viewer.settle());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ViewerVerdicts,
    ::testing::Values(
        VerdictCase{"ExitZeroOpened", "#!/bin/sh\nexit 0\n", true, {}},
        VerdictCase{"FailureWithItsWords", "#!/bin/sh\necho \"no method for $1\" >&2\nexit 3\n",
                    false, QStringLiteral("no method for /tmp/x.rtf")},
        VerdictCase{"KilledViewer", "#!/bin/sh\nkill -9 $$\n", false,
                    QStringLiteral("/")},  // "<the command> ended abnormally."
        VerdictCase{"StillRunningOpened",
                    // Also ends once its folder is gone, should the test stop first.
                    "#!/bin/sh\nwhile [ -e \"$0\" ] && [ ! -e \"$(dirname \"$0\")/released\" ]; "
                    "do sleep 0.05; done\nexit 5\n",
                    true,
                    {},
                    true},
        VerdictCase{"NotAProgram", "not a script", false, QStringLiteral("/")},
        // xdg-open hands the file to a program its desktop entry names (a terminal for a text
        // editor); when that is missing, the shell's words name a line of the script.
        VerdictCase{"MissingHandlerUnderSh", "#!/bin/sh\nquillon-missing-terminal -e \"$1\"\n",
                    false,
                    QStringLiteral("The program set to open it, quillon-missing-terminal, is not "
                                   "installed on this computer.")},
        VerdictCase{"MissingHandlerUnderBash",
                    "#!/bin/bash\necho opening >&2\nquillon-missing-terminal -e \"$1\"\n", false,
                    QStringLiteral("The program set to open it, quillon-missing-terminal, is not "
                                   "installed on this computer.")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DesktopViewer, SilentFailureSaysTheStatus) {
    StandInViewer viewer(StandInViewer::Outcome::Opens);
    viewer.writeScript("#!/bin/sh\nexit 4\n");
    QString reason;
    platform::DocumentViewer::instance().open(
        QStringLiteral("/tmp/x.rtf"),
        [&reason](const platform::ViewerVerdict& v) { reason = v.reason; });
    ASSERT_TRUE(viewer.settle());
    EXPECT_TRUE(reason.endsWith(QStringLiteral("/viewer ended with exit status 4.")))
        << reason.toStdString();
}

TEST(DesktopViewer, AMissingViewerIsNotOpened) {
    StandInViewer viewer(StandInViewer::Outcome::Opens);
    qputenv("QUILLON_VIEWER", "/nonexistent/viewer --flag");
    std::optional<platform::ViewerVerdict> verdict;
    platform::DocumentViewer::instance().open(
        QStringLiteral("/tmp/x.rtf"),
        [&verdict](const platform::ViewerVerdict& v) { verdict = v; });
    ASSERT_TRUE(viewer.settle());
    ASSERT_TRUE(verdict.has_value());
    EXPECT_FALSE(verdict->opened);
    EXPECT_TRUE(
        verdict->reason.startsWith(QStringLiteral("/nonexistent/viewer could not be started")))
        << verdict->reason.toStdString();
}

}  // namespace
