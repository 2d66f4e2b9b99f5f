#include "platform/DocumentViewer.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QTimer>

#include <memory>

namespace platform {

namespace {

DocumentViewer* g_installed = nullptr;
int g_unanswered = 0;
int g_running = 0;

// As much of a viewer's error output as a message can show.
constexpr qsizetype kWordsKept = 2000;

// The program a viewer's script could not find to hand the file on to: its shell's words
// ("/usr/bin/xdg-open: 882: x-terminal-emulator: not found", bash's "line 882: ...: command not
// found") name a line of the script, which tells the user nothing; the program's name does.
QString missingHandler(const QString& said) {
    static const QRegularExpression notFound(
        QStringLiteral("([^\\s:]+): (?:command )?not found\\s*$"),
        QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = notFound.match(said);
    return m.hasMatch() ? m.captured(1) : QString();
}

// One viewer run: answered once, by its end or by the patience running out.
struct ViewerRun {
    ViewerAnswer answer;
    QString program;
    QByteArray words;
    bool answered = false;

    void give(const ViewerVerdict& verdict) {
        if (answered) return;
        answered = true;
        --g_unanswered;
        if (answer) answer(verdict);
    }
    QString failure(int exitCode, QProcess::ExitStatus status) const {
        const QString said = QString::fromLocal8Bit(words).trimmed();
        if (const QString handler = missingHandler(said); !handler.isEmpty())
            return QStringLiteral(
                       "The program set to open it, %1, is not installed on this computer.")
                .arg(handler);
        if (!said.isEmpty()) return said;
        if (status != QProcess::NormalExit)
            return QStringLiteral("%1 ended abnormally.").arg(program);
        return QStringLiteral("%1 ended with exit status %2.").arg(program).arg(exitCode);
    }
};

QStringList viewerCommand() {
    QString viewer =
        QProcessEnvironment::systemEnvironment().value(QStringLiteral("QUILLON_VIEWER"));
    if (viewer.isEmpty()) viewer = QStringLiteral("xdg-open");
    return QProcess::splitCommand(viewer);
}

}  // namespace

DocumentViewer& DocumentViewer::instance() {
    static DesktopViewer desktop;
    return g_installed ? *g_installed : desktop;
}

void DocumentViewer::setInstance(DocumentViewer* viewer) {
    g_installed = viewer;
}

int DesktopViewer::unanswered() {
    return g_unanswered;
}

int DesktopViewer::running() {
    return g_running;
}

void DesktopViewer::open(const QString& path, ViewerAnswer answer) {
    QStringList arguments = viewerCommand();
    if (arguments.isEmpty()) {
        if (answer)
            answer({.opened = false,
                    .reason = QStringLiteral("No viewer command is set (QUILLON_VIEWER).")});
        return;
    }
    auto run = std::make_shared<ViewerRun>();
    run->answer = std::move(answer);
    run->program = arguments.takeFirst();
    arguments << path;
    ++g_unanswered;

    // Not parented and never deleted while it runs: deleting a QProcess kills its program,
    // and a viewer the user still reads must outlive the window, and the program.
    auto* process = new QProcess;
    ++g_running;
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    // Its words go to a file, not a pipe: a viewer that writes after the program has ended
    // must not die of a closed pipe. The file's name is gone once the viewer holds it open.
    auto* words = new QTemporaryFile(process);
    if (words->open()) {
        process->setStandardErrorFile(words->fileName());
        QObject::connect(process, &QProcess::started, words,
                         [words] { QFile::remove(words->fileName()); });
    } else {
        process->setStandardErrorFile(QProcess::nullDevice());
    }
    QObject::connect(process, &QProcess::finished, process,
                     [process, run, words](int exitCode, QProcess::ExitStatus status) {
                         --g_running;
                         if (words->isOpen() && words->seek(0))
                             run->words = words->read(kWordsKept);
                         if (status == QProcess::NormalExit && exitCode == 0)
                             run->give({});
                         else
                             run->give({.opened = false, .reason = run->failure(exitCode, status)});
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, run](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart) return;
                         --g_running;
                         run->give({.opened = false,
                                    .reason = QStringLiteral("%1 could not be started: %2")
                                                  .arg(run->program, process->errorString())});
                         process->deleteLater();
                     });
    auto* patience = new QTimer(process);
    patience->setSingleShot(true);
    QObject::connect(patience, &QTimer::timeout, process, [run] { run->give({}); });
    patience->start(m_patienceMs);
    process->start(run->program, arguments);
}

int DesktopViewer::runAndWait(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted()) return -1;
    process.waitForFinished(-1);
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

}  // namespace platform
