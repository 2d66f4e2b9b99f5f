// A live monitor at its cap beside an empty one, as the main window shows them: call records
// arrive one line a chunk, each followed by the window's repaint. Both boxes are fed the same
// lines in alternating rounds; the full one is first filled past its 1 MB cap. Printed: the CPU
// time per line of each, their ratio, and the share of a core each takes at 20 lines a second.
// Goal: the full monitor within 1.5 times the empty one, and under 5 % of a core.
#include "common/Globals.h"
#include "menu/LiveMonitor.h"
#include "menu/MonitorPane.h"
#include "remote/ssh/RealServerWork.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace quillon;

namespace {

constexpr int kRounds = 9;
constexpr int kLinesPerRound = 200;
constexpr double kLinesPerSecond = 20;
constexpr double kGoalRatio = 1.5;
constexpr double kGoalCorePercent = 5;

double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A call record as the server's log writes it, with the PTY's CR LF; numbered so that no two
// lines are alike.
QString callLine(int n) {
    return QStringLiteral("%1 12/09/26 14:%2 00:03:%3 T012 4165550%4 LOCAL       0.00  ROOM %5\r\n")
        .arg(100 + n % 900)
        .arg(n % 60, 2, 10, QLatin1Char('0'))
        .arg(n % 60, 2, 10, QLatin1Char('0'))
        .arg(n % 1000, 3, 10, QLatin1Char('0'))
        .arg(n, 7, 10, QLatin1Char('0'));
}

qsizetype shownSize(const MonitorPane& pane) {
    if (const auto* plain = pane.findChild<QPlainTextEdit*>())
        return plain->document()->characterCount() - 1;
    if (const auto* rich = pane.findChild<QTextEdit*>())
        return rich->document()->characterCount() - 1;
    return -1;
}

// CPU time of `lines` lines fed one a chunk, each followed by the window's events (its repaint).
double feed(MonitorPane& pane, int& next, int lines) {
    const double start = cpuMs();
    for (int i = 0; i < lines; ++i) {
        pane.session_Data(callLine(next++));
        QApplication::processEvents();
    }
    return cpuMs() - start;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    quillon::installRealServerWork();
    G().g_CallLogState = LiveMonitor::kPrint;

    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* full = new MonitorPane(LiveMonitor::Kind::CallLog);
    layout->addWidget(full);
    window.resize(1000, 300);
    window.show();
    QApplication::processEvents();

    // Past the cap in chunks of many lines, as a backlog arrives; the box is then cut at a
    // line start a little below the cap.
    int next = 0;
    const int cap = full->monitor().cap();
    for (qsizetype fed = 0; fed < cap + cap / 10;) {
        QString chunk;
        for (int i = 0; i < 500; ++i) chunk += callLine(next++);
        full->session_Data(chunk);
        fed += chunk.size();
    }
    QApplication::processEvents();
    std::printf(
        "bench_monitor: full box %lld characters (cap %d), %d rounds of %d lines, "
        "medians of CPU time\n",
        static_cast<long long>(shownSize(*full)), cap, kRounds, kLinesPerRound);

    std::vector<double> fullMs, emptyMs;
    for (int round = 0; round < kRounds; ++round) {
        // A fresh empty monitor each round, beside the full one.
        auto empty = std::make_unique<MonitorPane>(LiveMonitor::Kind::CallLog);
        layout->addWidget(empty.get());
        QApplication::processEvents();
        emptyMs.push_back(feed(*empty, next, kLinesPerRound));
        fullMs.push_back(feed(*full, next, kLinesPerRound));
        layout->removeWidget(empty.get());
    }
    if (shownSize(*full) > cap) {
        std::printf("bench_monitor: the full box holds %lld characters, more than its cap\n",
                    static_cast<long long>(shownSize(*full)));
        return 1;
    }

    const double perFull = median(fullMs) / kLinesPerRound;
    const double perEmpty = median(emptyMs) / kLinesPerRound;
    const double ratio = perFull / perEmpty;
    // ms per line times lines a second is ms of CPU a second: a tenth of that is per cent.
    const double coreFull = perFull * kLinesPerSecond / 10;
    const double coreEmpty = perEmpty * kLinesPerSecond / 10;
    std::printf("empty monitor  %8.3f ms a line   %6.2f %% of a core at 20 lines a second\n",
                perEmpty, coreEmpty);
    std::printf("full monitor   %8.3f ms a line   %6.2f %% of a core at 20 lines a second\n",
                perFull, coreFull);
    const bool met = ratio < kGoalRatio && coreFull < kGoalCorePercent;
    std::printf("full / empty   %8.2f   %s\n", ratio, met ? "goal met" : "GOAL MISSED");
    std::printf("%s\n", met ? "bench_monitor: every goal met" : "bench_monitor: goals missed");
    return 0;
}
