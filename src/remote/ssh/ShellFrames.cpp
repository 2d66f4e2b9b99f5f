#include "remote/ssh/ShellFrames.h"

#include "remote/ShellLines.h"
#include "remote/ssh/ServerQuestions.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>

namespace quillon {

namespace {

constexpr char kRs = '\x1e';
// The longest mark after its token: "E" and a line number, a status and a flag, with room.
constexpr qsizetype kLongestMarkTail = 48;

// A shell's prompt ends in one of $ % @ # > and a blank (the old pattern of the system).
bool endsAsPrompt(QByteArrayView shownLine) {
    static const QRegularExpression prompt(QStringLiteral("[$%@#>] $"));
    return shownLine.size() <= 200 && QString::fromLatin1(shownLine.toByteArray()).contains(prompt);
}

bool allDigits(QByteArrayView text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// What may stand between a mark's token and its closing separator: R<limit>:<shell>,
// S<line>, E<line>:<status>:<1 or nothing>.
bool isMarkBody(QByteArrayView body) {
    if (body.isEmpty()) return false;
    const QList<QByteArray> fields = body.sliced(1).toByteArray().split(':');
    switch (body[0]) {
        case 'R':
            return fields.size() == 2 && allDigits(fields[0]);
        case 'S':
            return fields.size() == 1 && !fields[0].isEmpty() && allDigits(fields[0]);
        case 'E':
            return fields.size() == 3 && !fields[0].isEmpty() && allDigits(fields[0]) &&
                   !fields[1].isEmpty() && allDigits(fields[1]) &&
                   (fields[2].isEmpty() || fields[2] == "1");
        default:
            return false;
    }
}

// A whole line that is only a prompt, as a trimmed line reads.
bool isPromptLine(const QByteArray& trimmed) {
    return !trimmed.isEmpty() && trimmed.size() <= 80 &&
           QByteArray("$%@#>").contains(trimmed.back());
}

}  // namespace

QByteArray newShellToken() {
    return "Q" +
           QByteArray::number(QRandomGenerator::global()->generate64() & 0xFFFFFFFFFFFFull, 16)
               .rightJustified(12, '0');
}

QByteArray ownShellLine(const QByteArray& token) {
    // Stage one, in the login's `sh`: the login's TMOUT read, what would steer a POSIX shell
    // or the commands away from what they print by themselves dropped (CDPATH makes cd print,
    // a colour TERM makes some programs print escapes), then a shell that has $(...) and $((...))
    // (a Bourne /bin/sh has neither) runs the loop. Nothing here may hold a single quote.
    const QByteArray stageOne =
        "t=${TMOUT-}; unset TMOUT CDPATH ENV BASH_ENV MAIL MAILPATH GREP_OPTIONS; TERM=dumb; "
        "export TERM; for s in sh /usr/xpg4/bin/sh ksh bash; do if $s -c \"x=\\$(echo 1); "
        "test \\$((x+1)) = 2\" 2>/dev/null; then exec $s -c \"$1\" \"$s\" \"$t\"; fi; done; "
        "echo \"The server has no POSIX shell for the program (tried sh, /usr/xpg4/bin/sh, ksh, "
        "bash).\"";
    // The loop: options a login may export through the environment off, no echo; a hang-up (the
    // session's end) exits, so that an EXIT trap a line set still runs, and the second hang-up
    // the login's shell passes on reaches neither it nor what it runs (ignored, not caught, so
    // its commands ignore it too); each line read whole and
    // run by eval in a function, so that a Ctrl-C (its trap returns from the function) ends the
    // line and the shell goes on, and a syntax error is only the line's. A line reads nothing
    // from the terminal: a command that asks (gzip over a file that is there, cp -i) gets no
    // answer and ends at once instead of waiting for one, and never takes the next line for it.
    // What the lines make, the file-transfer login and the server's programs must read (sudo
    // joins its own umask to this one): read and search are let through whatever the login's
    // umask, writing stays as the login has it. A glob that matches nothing stays as written,
    // as in a plain shell, also where the login's bash options (nullglob, failglob) reached it.
    const QByteArray mark = "printf \"\\036" + token;
    const QByteArray loop =
        "set +e +u +x +v +f +a +C 2>/dev/null; umask go+rx 2>/dev/null; shopt -u nullglob "
        "failglob 2>/dev/null; stty -echo 2>/dev/null; trap \"trap \\\"\\\" HUP "
        "TERM; exit 129\" HUP; trap \"trap \\\"\\\" HUP TERM; exit 143\" TERM; __qi=; trap "
        "\"__qi=1\" INT; __qn=0; __qq() { trap \"__qi=1; "
        "return 130\" INT; command eval \"$__ql\" </dev/null; }; " +
        mark +
        "R%s:%s\\036\\n\" \"$1\" \"$0\"; while :; do if IFS= read -r __ql; then :; elif [ -n "
        "\"$__qi\" ]; then __qi=; continue; else exit; fi; __qn=$((__qn+1)); " +
        mark + "S%s\\036\\n\" \"$__qn\"; __qi=; __qq; __qr=$?; trap \"__qi=1\" INT; " + mark +
        "E%s:%s:%s\\036\\n\" \"$__qn\" \"$__qr\" \"$__qi\"; done";
    return "sh -c '" + stageOne + "' sh '" + loop + "'; exit";
}

QByteArray withoutEscapes(QByteArrayView text) {
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\x1b') {
            out.append(c);
            continue;
        }
        if (i + 1 >= text.size()) break;
        const char kind = text[i + 1];
        qsizetype j = i + 2;
        if (kind == '[') {
            // CSI: parameters, then one final byte from @ to ~.
            while (j < text.size() && (uchar(text[j]) < 0x40 || uchar(text[j]) > 0x7e)) ++j;
        } else if (kind == ']') {
            // OSC (a window title): up to BEL or ESC backslash.
            while (j < text.size() && text[j] != '\a' &&
                   !(text[j] == '\x1b' && j + 1 < text.size() && text[j + 1] == '\\'))
                ++j;
            if (j < text.size() && text[j] == '\x1b') ++j;
        } else if (kind != '(' && kind != ')') {
            j = i + 1;  // a two-byte escape; a character set's three end at j
        }
        i = j;  // the escape's last byte, which the loop steps over
    }
    return out;
}

// --- the login ------------------------------------------------------------------------------

namespace {

// One terminal line as it shows: a CR returns to its start, a backspace steps back, and what
// follows writes over what was there. A line editor clears its line by blanks and backspaces
// (ksh93 redraws its prompt so), which leaves its prompt before the cursor.
struct ShownLine {
    QByteArray cells;
    qsizetype cursor = 0;
};

ShownLine shownLine(QByteArrayView bytes) {
    ShownLine line;
    for (const char c : bytes) {
        if (c == '\r') {
            line.cursor = 0;
        } else if (c == '\b') {
            if (line.cursor > 0) --line.cursor;
        } else {
            if (line.cursor < line.cells.size())
                line.cells[line.cursor] = c;
            else
                line.cells.append(c);
            ++line.cursor;
        }
    }
    return line;
}

}  // namespace

LoginWatch::LoginWatch(QByteArray token) : m_token(std::move(token)) {}

void LoginWatch::add(QByteArrayView chunk) {
    if (m_ready) {
        m_afterReady.append(chunk);
        return;
    }
    m_buf.append(chunk);
    const QByteArray start = kRs + m_token + 'R';
    const qsizetype at = m_buf.indexOf(start);
    if (at >= 0) {
        const qsizetype end = m_buf.indexOf(kRs, at + start.size());
        if (end < 0) return;  // the rest of the mark is on its way
        const QByteArray said = m_buf.mid(at + start.size(), end - at - start.size());
        const qsizetype colon = said.indexOf(':');
        m_idleLimitSec = std::max(0, said.left(colon).trimmed().toInt());
        m_shell = QString::fromLatin1(said.mid(colon + 1));
        m_ready = true;
        m_afterReady = m_buf.mid(end + 1);
        m_buf.truncate(at);
        return;
    }
    // A banner may be long; what it ends with is what counts.
    if (m_buf.size() > 128 * 1024) {
        const qsizetype cut = m_buf.size() - 64 * 1024;
        m_buf.remove(0, cut);
        if (m_typedAt >= 0) m_typedAt = std::max<qsizetype>(0, m_typedAt - cut);
    }
}

bool LoginWatch::atPrompt() const {
    const QByteArray shown = withoutEscapes(m_buf);
    // What the terminal's last line shows before the cursor. What it shows after is left alone:
    // with the escapes gone, a line editor's clearing of the rest of its line is gone too.
    const ShownLine last = shownLine(QByteArrayView(shown).sliced(shown.lastIndexOf('\n') + 1));
    return endsAsPrompt(QByteArrayView(last.cells).first(last.cursor));
}

bool LoginWatch::backAtPrompt() const {
    if (m_typedAt < 0) return false;
    // The echo of the typed line ends with its line end; a prompt after that is a new one.
    const qsizetype echoEnd = m_buf.indexOf('\n', std::min(m_typedAt, m_buf.size()));
    return echoEnd >= 0 && atPrompt();
}

bool LoginWatch::printedAnything() const {
    return !withoutEscapes(m_buf).trimmed().isEmpty();
}

QString LoginWatch::lastLine() const {
    QList<QByteArray> lines;
    for (QByteArray line : withoutEscapes(m_buf).split('\n')) {
        // Written over from its start after a CR; blanks and backspaces after that are an
        // editor's clearing.
        if (line.endsWith('\r')) line.chop(1);
        line = shownLine(QByteArrayView(line).sliced(line.lastIndexOf('\r') + 1)).cells.trimmed();
        // The program's own line, as the login echoed it, is none of the login's words.
        if (!line.isEmpty() && !line.contains(m_token)) lines << line;
    }
    if (lines.isEmpty()) return {};
    const QByteArray last = lines.takeLast();
    QString text = serverWords(decodeServerText(last));
    if (isPromptLine(last) && !lines.isEmpty())
        text = serverWords(decodeServerText(lines.last())) + QStringLiteral(" / ") + text;
    return text;
}

// --- the frames -----------------------------------------------------------------------------

ShellFrames::ShellFrames(QByteArray token) : m_token(std::move(token)) {}

void ShellFrames::add(QByteArrayView chunk) {
    m_pending.append(chunk);
    parse();
}

void ShellFrames::outside(QByteArrayView bytes) {
    if (bytes.isEmpty()) return;
    if (m_inLine)
        m_output.append(bytes);
    else if (m_outside.size() < 64 * 1024)
        m_outside.append(bytes);
}

void ShellFrames::parse() {
    qsizetype at = 0;
    const QByteArray head = kRs + m_token;
    while (at < m_pending.size()) {
        if (m_lineEndDue) {
            // A mark's own line end is no output; a CR alone may be the first half of it.
            if (m_pending.at(at) == '\n') {
                ++at;
            } else if (m_pending.at(at) == '\r') {
                if (at + 1 >= m_pending.size()) break;
                if (m_pending.at(at + 1) == '\n') at += 2;
            }
            m_lineEndDue = false;
            continue;
        }
        const qsizetype rs = m_pending.indexOf(kRs, at);
        if (rs < 0) {
            outside(QByteArrayView(m_pending).sliced(at));
            at = m_pending.size();
            break;
        }
        outside(QByteArrayView(m_pending).sliced(at, rs - at));
        at = rs;
        const QByteArrayView rest = QByteArrayView(m_pending).sliced(rs);
        // Not this session's mark: the byte is output like any other.
        const qsizetype compared = std::min(rest.size(), head.size());
        if (rest.first(compared) != QByteArrayView(head).first(compared)) {
            outside(rest.first(1));
            ++at;
            continue;
        }
        // A mark ends within its longest length; a separator further on, or a body that is no
        // mark's, makes this byte output like any other (however the bytes were cut).
        const qsizetype limit = head.size() + kLongestMarkTail;
        const qsizetype close =
            rest.size() > 1 ? rest.first(std::min(rest.size(), limit)).indexOf(kRs, 1) : -1;
        if (close < 0) {
            if (rest.size() < limit) break;  // the rest is on its way
            outside(rest.first(1));
            ++at;
            continue;
        }
        const QByteArrayView body = rest.sliced(head.size(), close - head.size());
        if (!isMarkBody(body)) {
            outside(rest.first(1));
            ++at;
            continue;
        }
        at += close + 1;
        const char kind = body[0];
        const QList<QByteArray> fields = body.sliced(1).toByteArray().split(':');
        if (kind == 'S') {
            m_started = fields.value(0).toInt();
            m_output.clear();
            m_inLine = true;
            m_lineEndDue = true;
        } else if (kind == 'E') {
            m_ended = fields.value(0).toInt();
            m_status = fields.value(1).toInt();
            m_interrupted = !fields.value(2).isEmpty();
            m_inLine = false;
            m_lineEndDue = true;
        } else {
            m_lineEndDue = true;  // the ready mark again: nothing to keep
        }
    }
    m_pending.remove(0, at);
}

const QByteArray& ShellFrames::output(int n) const {
    static const QByteArray none;
    return n == m_started ? m_output : none;
}

QByteArray ShellFrames::takeOutput(int n) {
    if (n != m_started) return {};
    QByteArray taken;
    taken.swap(m_output);
    return taken;
}

QString ShellFrames::reply(int n) const {
    QString text = decodeServerText(output(n));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

QString ShellFrames::question(int n) const {
    if (n != m_started || !m_inLine) return {};
    return trailingQuestion(m_output);
}

bool ShellFrames::printedBefore(int n, const QString& question) const {
    if (question.isEmpty()) return false;
    const QByteArray& out = output(n);
    // The question is what shows on the last line: after its last CR, as trailingQuestion reads
    // it. A progress count it wrote over is output too.
    const qsizetype shownFrom = std::max(out.lastIndexOf('\n'), out.lastIndexOf('\r')) + 1;
    return !out.left(shownFrom).trimmed().isEmpty();
}

QByteArray ShellFrames::takeOutside() {
    QByteArray taken;
    taken.swap(m_outside);
    return taken;
}

}  // namespace quillon
