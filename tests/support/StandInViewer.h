#pragma once
// The desktop viewer with a stand-in command in QUILLON_VIEWER: a script that adds the path it
// is given to a list and ends at once, opening it or, as xdg-open does when no program opens
// the file, with its words on the error output and exit status 3. Installed for its lifetime
// (in place of a RecordingViewer).
#include "platform/DocumentViewer.h"
#include "support/ScriptedPrompter.h"
#include "support/Wait.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

namespace testsupport {

class StandInViewer {
public:
    enum class Outcome { Opens, OpensNothing };

    explicit StandInViewer(Outcome outcome, int patienceMs = platform::DesktopViewer::kPatienceMs)
        : m_outcome(outcome),
          m_desktop(patienceMs),
          m_old(qgetenv("QUILLON_VIEWER")),
          m_hadOld(qEnvironmentVariableIsSet("QUILLON_VIEWER")) {
        const QByteArray end = outcome == Outcome::Opens
                                   ? QByteArray("exit 0\n")
                                   : QByteArray(
                                         "echo \"xdg-open: no method available for opening "
                                         "'$1'\" >&2\nexit 3\n");
        writeScript("#!/bin/sh\nprintf '%s\\n' \"$1\" >>\"$(dirname \"$0\")/opened\"\n" + end);
        platform::DocumentViewer::setInstance(&m_desktop);
    }
    ~StandInViewer() {
        settle();
        platform::DocumentViewer::setInstance(nullptr);
        if (m_hadOld)
            qputenv("QUILLON_VIEWER", m_old);
        else
            qunsetenv("QUILLON_VIEWER");
    }
    // Replaces the command by one of the caller's (the script's text).
    void writeScript(const QByteArray& script) {
        const QString path = m_dir.filePath(QStringLiteral("viewer"));
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(script);
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("QUILLON_VIEWER", QFile::encodeName(path));
    }
    // Serves events until every verdict is in and every viewer has ended.
    bool settle(int timeoutMs = 10000) const {
        const bool settled = waitFor(
            [] {
                return platform::DesktopViewer::unanswered() == 0 &&
                       platform::DesktopViewer::running() == 0;
            },
            timeoutMs);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return settled;
    }
    // Makes the file "released" beside the command, which a script of the caller's may wait
    // for: a viewer that runs until the test has seen what it wanted.
    void release() {
        QFile f(m_dir.filePath(QStringLiteral("released")));
        f.open(QIODevice::WriteOnly);
    }
    // The paths the command was given, in order.
    QStringList opened() const {
        QFile f(m_dir.filePath(QStringLiteral("opened")));
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromLocal8Bit(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // The words the failing command writes for a path.
    static QString nothingOpensWords(const QString& path) {
        return QStringLiteral("xdg-open: no method available for opening '%1'").arg(path);
    }
    // What the user is told of `path`, `notOpened` and the command's words: nothing when the
    // command opens it.
    QStringList told(const QString& notOpened, const QString& path) const {
        if (m_outcome == Outcome::Opens) return {};
        return {notOpened + QStringLiteral("\r\n\r\n") + nothingOpensWords(path)};
    }
    // The OK of that message, when there is one.
    void scriptAnswer(ScriptedPrompter& prompter) const {
        if (m_outcome == Outcome::OpensNothing) prompter.ok();
    }

private:
    Outcome m_outcome;
    QTemporaryDir m_dir;
    platform::DesktopViewer m_desktop;
    QByteArray m_old;
    bool m_hadOld;
};

// Both outcomes, for a test that shows a file each way.
inline constexpr StandInViewer::Outcome kViewerOutcomes[] = {StandInViewer::Outcome::Opens,
                                                             StandInViewer::Outcome::OpensNothing};
}  // namespace testsupport
