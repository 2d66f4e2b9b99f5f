#include "remote/ssh/PromptMatcher.h"

#include <QRegularExpression>

#include <algorithm>

namespace quillon {

PromptMatcher PromptMatcher::forLine(const QByteArray& line, const ShellEnd& end) {
    PromptMatcher m;
    m.m_echo = line;
    m.m_end = end;
    return m;
}

PromptMatcher PromptMatcher::withoutEcho(const ShellEnd& end) {
    PromptMatcher m;
    m.m_end = end;
    return m;
}

PromptMatcher PromptMatcher::afterLine(const QByteArray& text) {
    PromptMatcher m;
    m.m_echo = text;
    m.m_strict = true;
    return m;
}

void PromptMatcher::add(QByteArrayView chunk) {
    static const QByteArray on("\x1b[?2004h");
    static const QByteArray off("\x1b[?2004l");
    if (m_held.isEmpty() && !chunk.contains('\x1b')) {
        m_buf.append(chunk);
    } else {
        QByteArray text = m_held + chunk.toByteArray();
        m_held.clear();
        text.replace(on, QByteArray()).replace(off, QByteArray());
        // An escape cut in two by the read: hold its start until the rest has come.
        for (qsizetype n = std::min<qsizetype>(on.size() - 1, text.size()); n > 0; --n) {
            const QByteArrayView tail(text.constData() + text.size() - n, n);
            if (on.startsWith(tail) || off.startsWith(tail)) {
                m_held = tail.toByteArray();
                text.chop(n);
                break;
            }
        }
        m_buf.append(text);
    }
    if (m_echo) scan();
}

// The reply starts after the line's own echo and its line end: output that came before the
// echo (a background job's, say) is not the line's. An echo that does not read back as typed
// ends at the first line end. A marker (afterLine) is the whole rest of its line wherever the
// line starts: typed quoted, its echo never reads as it.
void PromptMatcher::scan() {
    if (m_firstLineEnd < 0) {
        const qsizetype nl = m_buf.indexOf('\n', m_lineScan);
        m_lineScan = m_buf.size();
        if (nl >= 0) m_firstLineEnd = nl + 1;
    }
    if (m_echoEnd >= 0) return;
    const QByteArray& echo = *m_echo;
    for (qsizetype at = m_buf.indexOf(echo, m_echoScan); at >= 0;
         at = m_buf.indexOf(echo, at + 1)) {
        // Not at the start of a line. A marker may follow prompts on its line: a shell without
        // a line editor prints one for each line typed ahead, after the terminal echoed them all.
        if (!m_strict && at > 0 && m_buf.at(at - 1) != '\n') continue;
        const qsizetype end = at + echo.size();
        if (end >= m_buf.size() || (m_buf.at(end) == '\r' && end + 1 >= m_buf.size())) {
            m_echoScan = at;  // its line end is still on the way
            return;
        }
        if (m_buf.at(end) == '\n') {
            m_echoEnd = end + 1;
            return;
        }
        if (m_buf.at(end) == '\r' && m_buf.at(end + 1) == '\n') {
            m_echoEnd = end + 2;
            return;
        }
    }
    m_echoScan = std::max<qsizetype>(0, m_buf.size() - echo.size());
}

qsizetype PromptMatcher::echoEnd() const {
    if (!m_echo) return 0;
    if (m_strict) return m_echoEnd;
    return m_echoEnd >= 0 ? m_echoEnd : m_firstLineEnd;
}

// Where the prompt starts when the text from `from` on ends in it, else -1.
qsizetype PromptMatcher::promptStart(qsizetype from) const {
    static const QRegularExpression re(QString::fromLatin1(kPromptPattern));
    if (from < 0) return -1;
    const qsizetype start = std::max(from, m_buf.size() - 64);
    if (start >= m_buf.size()) return -1;
    const QString tail = QString::fromLatin1(m_buf.constData() + start, m_buf.size() - start);
    const auto m = re.match(tail);
    // '$' would also match before a final newline; the prompt must end the text.
    if (!m.hasMatch() || m.capturedEnd() != tail.size()) return -1;
    return start + m.capturedStart();
}

// The first mark after the echo, else -1; the search goes on where it stopped.
qsizetype PromptMatcher::markStart() const {
    const qsizetype from = echoEnd();
    if (m_end.mark.isEmpty() || from < 0) return -1;
    if (m_markAt >= from) return m_markAt;
    const qsizetype at = m_buf.indexOf(m_end.mark, std::max(from, m_markScan));
    if (at >= 0)
        m_markAt = at;
    else
        m_markScan = std::max(from, m_buf.size() - m_end.mark.size() + 1);
    return at;
}

// Where the line's own output ends once the line is complete, else -1.
qsizetype PromptMatcher::replyEnd() const {
    const qsizetype from = echoEnd();
    if (from < 0) return -1;
    if (!m_end.mark.isEmpty()) {
        const qsizetype mark = markStart();
        if (mark >= 0) return promptStart(mark + m_end.mark.size()) >= 0 ? mark : -1;
        // No prompt command runs before the continuation prompt.
        const QByteArrayView rest(m_buf.constData() + from, m_buf.size() - from);
        return rest == QByteArrayView(kContinuationPrompt) ? from : -1;
    }
    const qsizetype prompt = promptStart(from);
    if (prompt < 0 || m_end.prompt.isEmpty()) return prompt;
    if (m_buf.endsWith(m_end.prompt) && m_buf.size() - m_end.prompt.size() >= from)
        return m_buf.size() - m_end.prompt.size();
    return std::max(from, m_buf.lastIndexOf('\n') + 1);
}

bool PromptMatcher::complete() const {
    return replyEnd() >= 0;
}

QByteArray PromptMatcher::afterEcho() const {
    const qsizetype from = echoEnd();
    return from < 0 ? QByteArray() : m_buf.mid(from);
}

// Only the last line counts, and only once the line's echo came: a question is what the line
// waits at. Output that merely holds the word goes on and is not one. sudo's own question starts
// "[sudo] " in any language; a PAM module's or a translated one names the password in its
// words ("LDAP Password: ", "Password for a@EXAMPLE.COM: ", "Passwort: ", "Mot de passe : "),
// a second factor its code ("Verification code: ", "Enter PIN for 'PIV Card Holder pin': ",
// "Enter PASSCODE:", "OTP: "), and a line that ends in a colon without such a word is output
// that goes on. One that names one and goes on after a pause is the reader's to wait out.
bool PromptMatcher::asksPassword() const {
    return !question().isEmpty();
}

QString PromptMatcher::question() const {
    static const QRegularExpression asked(
        QStringLiteral("^(\\[sudo\\] [^\\r\\n]*|[^\\r\\n]*(passw|passphrase|kennwort|mot de passe|"
                       "contrase|senha|wachtwoord|adgangskode|senord|salasana|heslo|jelsz|"
                       "parola|lozinka|geslo|verification code|one[- ]time|\\botp\\b|passcode|"
                       "\\bpin\\b|\\btoken\\b|security code|authenticat|yubikey|second factor)"
                       "[^\\r\\n]*) ?: ?$"),
        QRegularExpression::CaseInsensitiveOption);
    if (!m_echo || m_echoEnd < 0) return {};
    const qsizetype lineStart = std::max(m_echoEnd, m_buf.lastIndexOf('\n') + 1);
    if (m_buf.size() - lineStart > 200) return {};
    const QString last = decodeServerText(m_buf.mid(lineStart));
    return asked.match(last).hasMatch() ? last.trimmed() : QString();
}

QString PromptMatcher::reply() const {
    const qsizetype from = std::max<qsizetype>(0, echoEnd());
    const qsizetype end = replyEnd();
    QString text = decodeServerText(m_buf.mid(from, (end < 0 ? m_buf.size() : end) - from));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

QByteArray PromptMatcher::promptShown() const {
    if (!m_end.mark.isEmpty() || m_end.prompt.isEmpty()) return {};
    const qsizetype end = replyEnd();
    const qsizetype from = std::max<qsizetype>(0, echoEnd());
    if (end < 0 || (end > from && m_buf.at(end - 1) != '\n')) return {};
    // Output that did not end its line and the prompt after it read as one last line: a prompt
    // that changed keeps at least half of the known one's start (the login and the host).
    const QByteArray shown = m_buf.mid(end);
    qsizetype same = 0;
    while (same < shown.size() && same < m_end.prompt.size() &&
           shown.at(same) == m_end.prompt.at(same))
        ++same;
    return same * 2 >= m_end.prompt.size() ? shown : QByteArray();
}

QString PromptMatcher::notices() const {
    const qsizetype mark = complete() ? markStart() : -1;
    if (mark < 0) return QString();
    const qsizetype after = mark + m_end.mark.size();
    const qsizetype promptLine = std::max(after, m_buf.lastIndexOf('\n') + 1);
    QString text = decodeServerText(m_buf.mid(after, promptLine - after));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text.trimmed();
}

}  // namespace quillon
