// RUN in a report window with ALL ticked, on 5,000, 20,000 and 60,000 extensions, against the
// stand-in server on the loopback (a site folder of the bench's own): how long after the click
// the window serves events again (its Cancel clickable), the connect is asked for (the whole
// selection taken) and the first request line is sent (connect, login and the run's claim
// included). The run is ended right after that line. Goal: the selection taken in under 0.1 s
// at 60,000 items. Several rounds, medians. Run as root (sim/mksite).
#include "BenchSupport.h"
#include "common/SiteContext.h"
#include "common/TableMirror.h"
#include "platform/Prompter.h"
#include "remote/ServerWork.h"
#include "remote/ssh/RealServerWork.h"
#include "reports/common/ReportRun.h"
#include "reports/selection/fDetailReport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <vector>

using namespace quillon;
using namespace quillon::bench;

namespace {

constexpr int kRounds = 5;
constexpr int kSite = 1;
const QString kSiteName = QStringLiteral("Bench");

// Answers every box at once: the run ends in a Cancel the bench makes.
class SilentPrompter : public platform::Prompter {
public:
    platform::Answer message(const QString&, const QString&, platform::Icon,
                             platform::Buttons) override {
        return platform::Answer::Ok;
    }
    std::optional<QString> input(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    std::optional<QString> saveFile(const platform::FileDialogRequest&) override {
        return std::nullopt;
    }
    std::optional<QString> openFile(const platform::FileDialogRequest&) override {
        return std::nullopt;
    }
};

// The real server work, timed: when the first shell was asked for and when the first request
// line went out. The claim's lines come before it and go through untimed, as does its release
// (from another shell once the run's own has ended), so no claim is left for the next round.
// Every other line after the first request line ends as a Cancel would, unsent.
struct Marks {
    QElapsedTimer clock;
    double shellAsked = -1;
    double firstLine = -1;
};

// A line of the run's claim names its claim file (ReportRun::claimPath).
bool isClaimLine(const QString& line) {
    return line.contains(ReportRun::claimPath(QString(), QString()));
}

class TimedShell : public ServerShell {
public:
    TimedShell(std::unique_ptr<ServerShell> real, Marks& marks)
        : m_real(std::move(real)), m_marks(marks) {}
    LineResult run(const QString& line, int deadlineSec) override {
        if (isClaimLine(line)) return m_real->run(line, deadlineSec);
        if (m_marks.firstLine >= 0) {
            m_real->close();
            return {{kSessionCancelled, cancelledWaitText(QStringLiteral("The report")), line},
                    QString(),
                    std::nullopt};
        }
        m_marks.firstLine = m_marks.clock.nsecsElapsed() / 1e6;
        return m_real->run(line, deadlineSec);
    }
    bool isOpen() const override { return m_real->isOpen(); }
    void close() override { m_real->close(); }
    void cancel() override { m_real->cancel(); }

private:
    std::unique_ptr<ServerShell> m_real;
    Marks& m_marks;
};

class TimedServerWork : public ServerWork {
public:
    explicit TimedServerWork(Marks& marks) : m_marks(marks) {}
    std::unique_ptr<ServerShell> openShell(const ShellRequest& request,
                                           ServerFailure& failure) override {
        if (m_marks.shellAsked < 0) m_marks.shellAsked = m_marks.clock.nsecsElapsed() / 1e6;
        std::unique_ptr<ServerShell> shell = m_real.openShell(request, failure);
        if (!shell) return nullptr;
        return std::make_unique<TimedShell>(std::move(shell), m_marks);
    }
    std::unique_ptr<ServerFiles> openFiles(const FilesRequest& request,
                                           ServerFailure& failure) override {
        return m_real.openFiles(request, failure);
    }

private:
    RealServerWork m_real;
    Marks& m_marks;
};

struct RunTimes {
    double answered = -1;  // the first event served after the click
    double shellAsked = -1;
    double firstLine = -1;  // the first request line sent
};

RunTimes timeRun(int items) {
    QByteArray ext;
    for (int i = 0; i < items; ++i)
        ext += QByteArray::number(100000 + i) + ",Room " + QByteArray::number(i) + "\r\n";
    writeFile(siteTableFolder(kSiteName) + QStringLiteral("/ext.csv"), ext);

    fDetailReport w;
    w.show();
    w.findChild<QRadioButton*>(QStringLiteral("Optreporttype_1"))->click();
    w.findChild<QCheckBox*>(QStringLiteral("chkext"))->click();
    QCoreApplication::processEvents();

    Marks marks;
    TimedServerWork work(marks);
    ServerWork::install(&work);
    RunTimes times;
    QTimer::singleShot(0, &w, [&] { times.answered = marks.clock.nsecsElapsed() / 1e6; });
    marks.clock.start();
    w.Command1->click();
    ServerWork::install(nullptr);
    times.shellAsked = marks.shellAsked;
    times.firstLine = marks.firstLine;
    return times;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    quillon::installRealServerWork();
    if (!standInRunning("bench_reportrun")) return 0;
    const auto tmpDir = temporaryProgramFolder();
    const QString site = makeOwnSite(tmpDir->path());
    if (site.isEmpty()) {
        std::printf(
            "bench_reportrun: a site folder of its own could not be made (sim/mksite needs "
            "root); nothing measured.\n");
        return 0;
    }
    configureSite(kSite, simPort(), site);
    chooseSite(kSite, kSiteName);
    QDir().mkpath(siteTableFolder(kSiteName));
    SilentPrompter prompter;
    platform::Prompter::setInstance(&prompter);
    std::printf("bench_reportrun: RUN with ALL ticked, site %s\n", qPrintable(site));

    for (const int items : {5000, 20000, 60000}) {
        std::vector<double> answered, asked, first;
        for (int round = 0; round < kRounds; ++round) {
            const RunTimes t = timeRun(items);
            answered.push_back(t.answered);
            asked.push_back(t.shellAsked);
            first.push_back(t.firstLine);
        }
        const QString what = QStringLiteral("%1 items: RUN to ").arg(items);
        reportOurs(kLoopback, what + QStringLiteral("the window answering"), median(answered));
        reportOurs(kLoopback, what + QStringLiteral("the selection taken"), median(asked));
        reportOurs(kLoopback, what + QStringLiteral("the first request line sent"), median(first));
    }
    platform::Prompter::setInstance(nullptr);
    return 0;
}
