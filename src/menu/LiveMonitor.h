#pragma once
// The state machine of one live monitor (call log or PMS), without widgets or sessions: what is
// sent once the tail session is connected, which part of each received chunk is shown, and the
// stamp label's text. Its state and buffer are the process-wide values g_CallLogState and
// g_CallLogBuffer (g_PmsState, g_PmsBuffer for the PMS twin), so the connecting window sees them.
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace quillon {

class LiveMonitor {
public:
    enum class Kind { CallLog, Pms };

    // Text kept in a monitor's box and in its buffer, newest last; older text is dropped.
    static constexpr int kDefaultCap = 1024 * 1024;

    explicit LiveMonitor(Kind kind, int cap = kDefaultCap);

    Kind kind() const { return m_kind; }
    QString& state() const;
    QString& buffer() const;
    int cap() const { return m_cap; }

    // The followed file of the current site: a file name or a shell expression, as configured.
    QString followedFile() const;
    // "tail -f " and the followed file: the line the session runs, and its echo on a partner
    // server.
    QString tailCommand() const;

    // Before a session is opened: waits for the tail to start again.
    void beginReconnect();
    // The session's tail has started: what it prints from now on is shown.
    void tailStarted();
    // The lines the session runs before it is ready, each a line of its own: cd to the site's
    // server folder and the keep-alive's definition of `tail`. Whatever they print (a shell's
    // complaint) is never shown as a record.
    QStringList setupCommands(int patienceSec = kKeepAlivePatienceSec) const;
    // The line run once the session is ready: the tail command.
    QString startLine() const;

    // The keep-alive. A tail -f notices a gone PC only when it writes, and a link that drops
    // without a close leaves sshd waiting, so a quiet log would be followed for ever: while a
    // monitor runs, the PC types kKeepAliveKey every kKeepAliveIntervalSec, and the server ends
    // the tail, its pipeline and the session once none has come for the patience.
    static constexpr int kKeepAliveIntervalSec = 5;
    static constexpr int kKeepAlivePatienceSec = 30;
    static inline const QString kKeepAliveKey = QStringLiteral(" ");
    // One shell line defining `tail` for the tail command: the real tail in the background,
    // and in the foreground a silent read of the keys, so none is echoed. The followed file may
    // be a pipeline; the reader's end kills the tail, and the session's shell, which ends the
    // rest of the line. POSIX only, for the program's own shell: the terminal gives the read
    // its time limit (stty time, in tenths of a second up to 25.5 s, so the patience is counted
    // in rounds), and dd takes one key at a time.
    static QString keepAliveDefinition(int patienceSec = kKeepAlivePatienceSec);
    // The connect failed; `why` is the session's own words (which step failed and how).
    QString connectFailureMessage(const QString& why = QString()) const;
    // The server ended the session after it had connected; `why` is the session's own words
    // when it knows more (a link that stopped answering).
    QString lostMessage(const QString& why = QString()) const;
    // The tail has not started within `seconds` of its line.
    QString startOverdueMessage(int seconds) const;

    // One received chunk: the text to append to the box, or nothing when the chunk is not shown.
    // In partner mode (Brevia) everything is shown from the first chunk, the tail's echo too.
    std::optional<QString> receive(const QString& chunk);

    QString stampText() const;
    // The stamp label after a change of the box: with the time only while the state is "PRINT".
    QString stampLabel(const QDateTime& now) const;

    // Received text as a text box shows it: the PTY's CR of each line end left out (a box
    // would take it for a second line end).
    static QString forDisplay(const QString& text);

    // Where to cut text that has grown past `cap` so that the newest text stays: the number of
    // leading characters to drop (0 when it fits). Cuts at a line start when one is near.
    static qsizetype excessToDrop(const QString& text, int cap);
    // The same for text of `size` characters held elsewhere (a text box's document):
    // `lineEndFrom(p)` gives the place of the first line end at or after p, or -1.
    static qsizetype excessToDrop(qsizetype size, int cap,
                                  const std::function<qsizetype(qsizetype)>& lineEndFrom);

    static inline const QString kReconnecting = QStringLiteral("RECONNECTING");
    static inline const QString kPrint = QStringLiteral("PRINT");

private:
    void capBuffer();
    QString traceName() const;

    Kind m_kind;
    int m_cap;
};

}  // namespace quillon
