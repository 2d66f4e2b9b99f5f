// The program's own shell and how its replies are read: the line that starts it, in every shell
// a login may have; the login's bytes until it is ready; the frames of each line, cut across
// reads anywhere; and the questions a line may stop at.
#include "remote/ssh/ShellFrames.h"

#include "platform/TextCodec.h"
#include "remote/ShellLines.h"
#include "remote/ssh/ServerQuestions.h"
#include "support/OwnShellTerminal.h"
#include "support/TerminalShell.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <ostream>

using namespace quillon;

namespace {

const QByteArray kToken = "Q00c0ffee0042";

QByteArray start(int n) {
    return "\x1e" + kToken + "S" + QByteArray::number(n) + "\x1e\r\n";
}
QByteArray end(int n, int status, bool interrupted = false) {
    return "\x1e" + kToken + "E" + QByteArray::number(n) + ":" + QByteArray::number(status) + ":" +
           (interrupted ? "1" : "") + "\x1e\r\n";
}

// --- the frames -----------------------------------------------------------------------------

struct FrameCase {
    const char* name;
    QByteArray received;  // after the ready mark
    int line;
    bool started;
    bool ended;
    int status;
    const char* reply;
};

void PrintTo(const FrameCase& c, std::ostream* os) {
    *os << c.name;
}

class Frames : public ::testing::TestWithParam<FrameCase> {};

// Whole, and cut into two reads at every place: the same marks, the same reply.
TEST_P(Frames, AreReadAlikeWholeOrCutAnywhere) {
    const FrameCase& c = GetParam();
    for (qsizetype cut = 0; cut <= c.received.size(); ++cut) {
        ShellFrames f(kToken);
        f.add(c.received.left(cut));
        f.add(c.received.mid(cut));
        SCOPED_TRACE(cut);
        EXPECT_EQ(f.started(c.line), c.started);
        EXPECT_EQ(f.ended(c.line), c.ended);
        if (c.ended) EXPECT_EQ(f.status(), c.status);
        EXPECT_EQ(f.reply(c.line), QString::fromUtf8(c.reply));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Frames,
    ::testing::Values(
        FrameCase{"Plain", start(1) + "one\r\ntwo\r\n" + end(1, 0), 1, true, true, 0, "one\ntwo\n"},
        FrameCase{"NothingPrinted", start(1) + end(1, 0), 1, true, true, 0, ""},
        FrameCase{"OutputWithoutLineEnd", start(1) + "abc" + end(1, 3), 1, true, true, 3, "abc"},
        FrameCase{"NotStartedYet", "noise\r\n", 1, false, false, 0, ""},
        FrameCase{"StartedOnly", start(1) + "half", 1, true, false, 0, "half"},
        // What comes between lines (a background job's, a notice) is no line's.
        FrameCase{"NoiseAround", "job done\r\n" + start(1) + "x\r\n" + end(1, 0) + "late\r\n", 1,
                  true, true, 0, "x\n"},
        // The second line after the first: the first one's output is not the second's.
        FrameCase{"SecondLine", start(1) + "a\r\n" + end(1, 0) + start(2) + "b\r\n" + end(2, 1), 2,
                  true, true, 1, "b\n"},
        FrameCase{"EarlierLineOnly", start(1) + "a\r\n" + end(1, 0), 2, false, false, 0, ""},
        // A mark's own line end is the mark's; a blank line the line printed is its own.
        FrameCase{"LeadingBlankLine", start(1) + "\r\nx" + end(1, 0), 1, true, true, 0, "\nx"},
        FrameCase{"BareLineEnds", "\x1e" + kToken + "S1\x1e\nx\n\x1e" + kToken + "E1:0:\x1e\n", 1,
                  true, true, 0, "x\n"},
        FrameCase{"LeadingBlankLineAfterBareLineEnds",
                  "\x1e" + kToken + "S1\x1e\n\nx\x1e" + kToken + "E1:0:\x1e\n", 1, true, true, 0,
                  "\nx"},
        // The record separator in output, and another session's mark, are output.
        FrameCase{"ForeignSeparator", start(1) + "a\x1e" + "b\r\n" + end(1, 0), 1, true, true, 0,
                  "a\x1e"
                  "b\n"},
        // A separator after this session's token that ends no mark (too far on, or around words
        // that are no mark's) is output too, however the reads cut it.
        FrameCase{
            "NoMarkAfterTheToken",
            start(1) + "\x1e" + kToken + "Zoo\x1e" + "\x1e" + kToken + "R:s" + QByteArray(60, 'x') +
                "\x1e" + end(1, 0),
            1, true, true, 0,
            "\x1eQ00c0ffee0042Zoo\x1e\x1eQ00c0ffee0042R:sxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
            "xxxxxxxxxxxxxxxxxxx\x1e"},
        // The ready mark again is nothing to keep, its line end included; a body that is no
        // ready mark's (no limit, a limit that is no number, a field too many or too few, none
        // at all) is output.
        FrameCase{"ReadyMarkAgain",
                  start(1) + "a\x1e" + kToken + "R600:bash\x1e\r\nb" + "\x1e" + kToken +
                      "R600\x1e" + "\x1e" + kToken + "R600:bash:x\x1e" + "\x1e" + kToken +
                      "Rx:600\x1e" + "\x1e" + kToken + "\x1e" + end(1, 0),
                  1, true, true, 0,
                  "ab\x1eQ00c0ffee0042R600\x1e\x1eQ00c0ffee0042R600:bash:x\x1e"
                  "\x1eQ00c0ffee0042Rx:600\x1e\x1eQ00c0ffee0042\x1e"},
        // An end mark's body needs a line number, a status, and a flag that is 1 or nothing.
        FrameCase{"NoEndMarkBody",
                  start(1) + "a\x1e" + kToken + "E:0:\x1e" + "\x1e" + kToken + "Ex:0:\x1e" +
                      "\x1e" + kToken + "E1::\x1e" + "\x1e" + kToken + "E1:x:\x1e" + "\x1e" +
                      kToken + "E1:0:2\x1e" + "\x1e" + kToken + "E1:0\x1e" + "b" + end(1, 0),
                  1, true, true, 0,
                  "a\x1eQ00c0ffee0042E:0:\x1e\x1eQ00c0ffee0042Ex:0:\x1e\x1eQ00c0ffee0042E1::\x1e"
                  "\x1eQ00c0ffee0042E1:x:\x1e\x1eQ00c0ffee0042E1:0:2\x1e\x1eQ00c0ffee0042E1:0\x1e"
                  "b"},
        FrameCase{"OtherToken", start(1) + "\x1eQ111111111111E1:0:\x1e" + end(1, 2), 1, true, true,
                  2, "\x1eQ111111111111E1:0:\x1e"},
        // Windows-1252 both ways, also where the bytes would read as UTF-8.
        FrameCase{"Windows1252", start(1) + "\x80 \x93q\x94 caf\xe9 \xc3\xa9\r\n" + end(1, 0), 1,
                  true, true, 0, "\u20ac \u201cq\u201d caf\u00e9 \u00c3\u00a9\n"},
        FrameCase{"Interrupted", start(1) + "[sudo] password for x: ^C\r\n" + end(1, 130, true), 1,
                  true, true, 130, "[sudo] password for x: ^C\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FramesOfALine, TellAnInterruptOfTheirOwnAndHandTheirOutputOverOnce) {
    ShellFrames f(kToken);
    f.add(start(1) + "rec 1\r\n");
    EXPECT_EQ(f.takeOutput(1), "rec 1\r\n");
    f.add("rec 2\r\n");
    // The next line's output is none before its start mark.
    EXPECT_EQ(f.takeOutput(2), QByteArray());
    EXPECT_EQ(f.takeOutput(1), "rec 2\r\n");
    f.add(end(1, 130, true) + "after\r\n");
    EXPECT_TRUE(f.ended(1));
    EXPECT_TRUE(f.interrupted());
    EXPECT_EQ(f.takeOutside(), "after\r\n");
    EXPECT_EQ(f.takeOutside(), QByteArray());
    // The next line that fails on its own was not interrupted.
    f.add(start(2) + end(2, 1));
    EXPECT_TRUE(f.ended(2));
    EXPECT_EQ(f.status(), 1);
    EXPECT_FALSE(f.interrupted());
}

// A line may hold every character that has a Windows-1252 byte, sent as that byte; one without
// is refused rather than sent as another byte.
TEST(ServerText, ALineHoldsOnlyWhatWindows1252Can) {
    QByteArray high;
    for (int b = 0x80; b <= 0xFF; ++b) high.append(static_cast<char>(b));
    EXPECT_EQ(lineRefusal("echo '" + platform::fromCp1252(high) + "'"), std::nullopt);
    EXPECT_EQ(encodeServerText(QString::fromUtf8("\u20ac caf\u00e9")), QByteArray("\x80 caf\xe9"));
    for (const char* text : {"\u0151", "\u20ac\u0100", "\U0001F600", "\u0080"}) {
        const auto refusal = lineRefusal("echo '" + QString::fromUtf8(text) + "' >x");
        ASSERT_TRUE(refusal) << text;
        EXPECT_TRUE(refusal->contains("no Windows-1252 code")) << refusal->toStdString();
    }
}

// --- the questions --------------------------------------------------------------------------

// A line that stops at a question waits for an answer nobody types; output that only holds the
// word, or goes on after it, is no question.
struct QuestionCase {
    const char* name;
    const char* printed;  // by the line, after its start mark
    bool asks;
    bool sudo = false;
    bool afterOutput = false;
};

void PrintTo(const QuestionCase& c, std::ostream* os) {
    *os << c.name;
}

class Questions : public ::testing::TestWithParam<QuestionCase> {};

TEST_P(Questions, AreTheLastLineOfTheLinesOutput) {
    const QuestionCase& c = GetParam();
    ShellFrames f(kToken);
    f.add("Password: \r\n" + start(1) + c.printed);
    const QString q = f.question(1);
    EXPECT_EQ(!q.isEmpty(), c.asks) << q.toStdString();
    EXPECT_EQ(isSudoQuestion(q), c.sudo);
    EXPECT_EQ(f.printedBefore(1, q), c.afterOutput);
    // Once the line ended, nothing waits.
    f.add(end(1, 1));
    EXPECT_TRUE(f.question(1).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Tails, Questions,
    ::testing::Values(
        QuestionCase{"Sudo", "[sudo] password for varneltail: ", true, true},
        QuestionCase{"OldSudo", "Password:", true},
        QuestionCase{"OldSudoWithBlank", "Password: ", true},
        QuestionCase{"AfterOutput", "starting\r\nPassword:", true, false, true},
        QuestionCase{"SudoAfterOutput", "copied\r\n[sudo] password for x: ", true, true, true},
        QuestionCase{"OutputGoesOn", "Password: reset\r\n", false},
        QuestionCase{"WordInALine", "the Password: field", false},
        QuestionCase{"OtherQuestion", "Overwrite? ", false},
        // A sudo in another language, a PAM module's, a Kerberos realm's.
        QuestionCase{"TranslatedSudo", "[sudo] Passwort f\xc3\xbcr varneltail:", true, true},
        QuestionCase{"TranslatedSudoWithoutColon", "[sudo] Mot de passe de x ", true, true},
        QuestionCase{"LdapModule", "LDAP Password: ", true},
        QuestionCase{"KerberosRealm", "Password for varneltail@EXAMPLE.COM: ", true},
        QuestionCase{"FrenchModule", "Mot de passe : ", true},
        QuestionCase{"SwedishModule", "L\xf6senord: ", true},
        // A second factor's question, and a smart card's.
        QuestionCase{"VerificationCode", "Verification code: ", true},
        QuestionCase{"SmartCardPin", "Enter PIN for 'PIV Card Holder pin': ", true},
        QuestionCase{"Passcode", "Enter PASSCODE:", true},
        QuestionCase{"OneTimePassword", "OTP: ", true},
        QuestionCase{"WordsThatOnlyHoldThem", "Copying spin-offs, options and tokens to:", false},
        // A line that ends in a colon and names no password is output going on.
        QuestionCase{"WorkThatPausesAtAColon", "Copying tables:", false},
        QuestionCase{"ProgressPassword", "Checking passwords: ", true},
        QuestionCase{"TranslatedSudoOutputGoesOn", "[sudo] Passwort: x\r\ndone", false},
        // A line written over from its start (a progress count, then the question): what shows
        // is the question alone, sudo's told as sudo's.
        QuestionCase{"SudoOverAProgressCount", "copied 50%\r[sudo] password for x: ", true, true,
                     true},
        QuestionCase{"TranslatedSudoOverAProgressCount", "copied 50%\r[sudo] Mot de passe de x ",
                     true, true, true},
        QuestionCase{"LongLine",
                     "xyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy"
                     "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy"
                     "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy password: ",
                     false}),
    [](const auto& info) { return std::string(info.param.name); });

// A last line of up to 200 bytes may be a question; a longer one is output going on.
TEST(QuestionLength, IsTwoHundredBytesAtMost) {
    for (const auto& [size, asks] : {std::pair{200, true}, std::pair{201, false}}) {
        const QByteArray line = QByteArray(size - 11, 'x') + " Password: ";
        ASSERT_EQ(line.size(), size);
        EXPECT_EQ(!trailingQuestion("done\n" + line).isEmpty(), asks) << size;
    }
}

// What a terminal escape leaves of a text: nothing of the escape, each kind ended where it
// ends, and every byte of the text around it.
TEST(TerminalEscapes, AreTakenOutWholeAndNothingElse) {
    const struct {
        QByteArray text;
        QByteArray left;
    } cases[] = {
        {"plain $ ", "plain $ "},
        {"\x1b[01;32mpbx\x1b[00m$ \x1b[?2004h", "pbx$ "},
        // A control sequence ends at its first byte from @ to ~, those two included.
        {"a\x1b[2@b\x1b[3~c", "abc"},
        {"a\x1b[?2004hb", "ab"},
        // A title ends at BEL or at ESC backslash; an ESC without the backslash does not end it.
        {"\x1b]0;pbx\ax", "x"},
        {"\x1b]0;pbx\x1b\\x", "x"},
        {"\x1b]0;a\x1b"
         "b\ax",
         "x"},
        {"\x1b]0;cut", ""},
        {"\x1b]0;cut\x1b", ""},
        // A character set takes one more byte (tput sgr0 gives ESC ( B before ESC [ m); any
        // other escape is two bytes.
        {"\x1b(Bx\x1b)0y", "xy"},
        {"pbx\x1b(B\x1b[m$ ", "pbx$ "},
        {"\x1b=x\x1b"
         "7y",
         "xy"},
        {"abc\x1b", "abc"},
        {"abc\x1b[", "abc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(withoutEscapes(c.text), c.left) << c.text.toPercentEncoding().toStdString();
}

// --- the login ------------------------------------------------------------------------------

struct LoginCase {
    const char* name;
    QByteArray printed;
    bool atPrompt;
    const char* lastLine;
};

void PrintTo(const LoginCase& c, std::ostream* os) {
    *os << c.name;
}

class Login : public ::testing::TestWithParam<LoginCase> {};

TEST_P(Login, ShowsAPromptOrTellsWhereItStopped) {
    const LoginCase& c = GetParam();
    LoginWatch w(kToken);
    w.add(c.printed);
    EXPECT_EQ(w.atPrompt(), c.atPrompt);
    EXPECT_EQ(w.lastLine(), QString::fromUtf8(c.lastLine));
    EXPECT_FALSE(w.ready());
}

INSTANTIATE_TEST_SUITE_P(
    Logins, Login,
    ::testing::Values(
        LoginCase{"BarePrompt", "$ ", true, "$"},
        LoginCase{"Debian", "Linux pbx 4.9\r\n\r\nvarneltail@pbx:~$ ", true,
                  "Linux pbx 4.9 / varneltail@pbx:~$"},
        LoginCase{"ZshPercent", "pbx% ", true, "pbx%"},
        LoginCase{"TcshAngle", "pbx:~> ", true, "pbx:~>"},
        LoginCase{"Root", "[root@pbx ~]# ", true, "[root@pbx ~]#"},
        // busybox asks the terminal where its cursor is after the prompt.
        LoginCase{"BusyboxCursorQuery", "~ $ \x1b[6n", true, "~ $"},
        // tput sgr0's reset: a character set's escape, then a colour's.
        LoginCase{"ResetBeforeThePrompt", "\x1b(B\x1b[m$ ", true, "$"},
        LoginCase{"ColouredPrompt", "\x1b]0;pbx\x07\x1b[01;32mpbx\x1b[00m$ \x1b[?2004h", true,
                  "pbx$"},
        // ksh93's line editor redraws its prompt: back to the line's start, blanks over the
        // whole width, and back again.
        LoginCase{"PromptRedrawnByItsEditor",
                  "$ \r\r$ " + QByteArray(3998, ' ') + QByteArray(3998, '\b'), true, "$"},
        // A line written over after a CR shows the prompt before the cursor; backspaces at a
        // line's start go nowhere.
        LoginCase{"PromptOverAProgressLine", "Loading profile...\r$ ", true, "$"},
        LoginCase{"BackspacesAtTheStart", "\b\bx\b$ ", true, "$"},
        // A CR returns to the line's start: nothing is before the cursor yet.
        LoginCase{"ReturnedToTheLinesStart", "Welcome $ \r", false, "Welcome $"},
        LoginCase{"PressEnter", "Authorised use only.\r\n\r\nPress Enter to continue...", false,
                  "Press Enter to continue..."},
        LoginCase{"Menu", "1) Reports\r\n2) Shell\r\n--- Type one of the keys ---\r\n", false,
                  "--- Type one of the keys ---"},
        LoginCase{"PromptLikeMotdLineEnded", "Welcome $ \r\nLast login: today\r\n", false,
                  "Last login: today"},
        // The program's own line, echoed by the login, is none of the login's words.
        LoginCase{"RestrictedShell",
                  "$ sh -c '\\036" + kToken + "R' ; exit\r\nrbash: sh: restricted\r\n$ ", true,
                  "rbash: sh: restricted / $"},
        LoginCase{"Nothing", "", false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A prompt is a short line: up to 200 characters before the cursor, counted from the line's
// start or from a CR that wrote over a progress line. Where the login stopped, a last line of
// up to 80 that ends as a prompt does is told after the line before it.
TEST(LoginPromptLength, IsTwoHundredCharactersAtMost) {
    for (const QByteArray over : {QByteArray(), QByteArray("Loading profile...\r")}) {
        for (const auto& [size, atPrompt] : {std::pair{200, true}, std::pair{201, false}}) {
            LoginWatch w(kToken);
            w.add("motd\r\n" + over + QByteArray(size - 2, 'x') + "$ ");
            EXPECT_EQ(w.atPrompt(), atPrompt) << size << over.toStdString();
        }
    }
    for (const auto& [size, withLineBefore] : {std::pair{80, true}, std::pair{81, false}}) {
        LoginWatch w(kToken);
        const QByteArray last = QByteArray(size - 1, 'x') + "$";
        w.add("motd\r\n" + last + "\r\n");
        EXPECT_EQ(w.lastLine(), (withLineBefore ? "motd / " : "") + QString::fromLatin1(last))
            << size;
    }
}

TEST(LoginReady, TellsTheIdleLimitAndTheShellAndKeepsWhatFollows) {
    const QByteArray ready = "\x1e" + kToken + "R600:/usr/xpg4/bin/sh\x1e\r\n";
    for (qsizetype cut = 0; cut <= ready.size(); ++cut) {
        LoginWatch w(kToken);
        w.add("motd\r\n$ " + ready.left(cut));
        w.add(ready.mid(cut) + start(1).left(4));
        SCOPED_TRACE(cut);
        ASSERT_TRUE(w.ready());
        EXPECT_EQ(w.idleLimitSec(), 600);
        EXPECT_EQ(w.shellName(), QStringLiteral("/usr/xpg4/bin/sh"));
        // What followed the mark is the frames', whole.
        ShellFrames f(kToken);
        f.add(w.afterReady());
        f.add(start(1).mid(4) + "x" + end(1, 0));
        EXPECT_EQ(f.reply(1), QStringLiteral("x"));
        EXPECT_EQ(f.takeOutside().trimmed(), QByteArray());
    }
    // The mark as the first bytes the login brought; no idle limit.
    LoginWatch none(kToken);
    none.add("\x1e" + kToken + "R:sh\x1e\n");
    EXPECT_TRUE(none.ready());
    EXPECT_EQ(none.shellName(), QStringLiteral("sh"));
    EXPECT_EQ(none.idleLimitSec(), 0);
}

// The typed line did not start the program's shell when the login shows a prompt again after
// its echo's line end; before that, or before the line was typed, it is still on its way.
// However long a banner, what it ends with counts.
TEST(LoginWatchTyped, IsBackAtPromptOnlyAfterTheTypedLinesEcho) {
    const QByteArray banner = QByteArray("Authorised use only.\r\n").repeated(12000);
    LoginWatch w(kToken);
    w.add(banner + "$ ");
    EXPECT_TRUE(w.atPrompt());
    EXPECT_FALSE(w.backAtPrompt());
    w.typedOwnLine();
    w.add(ownShellLine(kToken).left(40));
    EXPECT_FALSE(w.backAtPrompt());
    w.add(ownShellLine(kToken).mid(40) + "\r\n" + banner + "rbash: sh: restricted\r\n");
    EXPECT_FALSE(w.backAtPrompt());
    w.add("$ ");
    EXPECT_TRUE(w.backAtPrompt());
    EXPECT_EQ(w.lastLine(), QStringLiteral("rbash: sh: restricted / $"));
}

// Output after the typed line long enough to be cut to its end (the last 64 KiB kept): a line
// end that is the first byte kept still ends the echo, and a line end from before the typed
// line, cut away, does not. A short answer is kept whole.
TEST(LoginWatchTyped, KnowsTheEchosEndAfterALongOutputIsCut) {
    constexpr qsizetype kKept = 64 * 1024;
    const struct {
        const char* name;
        QByteArray after;  // what came after the line was typed at "motd\r\n$ "
        bool back;
    } cases[] = {
        // The first byte kept is the line end in each.
        {"ALineEndFirstAndLast",
         QByteArray(70000, 'x') + '\n' + QByteArray(kKept - 4, 'y') + "\n$ ", true},
        // The prompt over a progress line: after a CR, not a line end.
        {"ALineEndFirstOnly", QByteArray(70000, 'x') + '\n' + QByteArray(kKept - 4, 'y') + "\r$ ",
         true},
        {"NoLineEndSinceTyping", QByteArray(140000, 'x') + "\r$ ", false},
        // Short: nothing is cut.
        {"AShortAnswer", ownShellLine(kToken) + "\r\nrbash: sh: restricted\r\n$ ", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoginWatch w(kToken);
        w.add("motd\r\n$ ");
        w.typedOwnLine();
        w.add(c.after);
        EXPECT_EQ(w.backAtPrompt(), c.back);
    }
}

// --- the line that starts the shell, in every shell a login may have --------------------------

TEST(OwnShellLine, TypesNothingAShellOfTheLoginsWouldReadAsItsOwn) {
    const QByteArray line = ownShellLine(kToken);
    // Two single-quoted words and nothing else the login's shell reads: no history `!`, no
    // comment `#`, no redirection outside the quotes.
    EXPECT_TRUE(line.startsWith("sh -c '"));
    EXPECT_TRUE(line.endsWith("'; exit"));
    EXPECT_EQ(line.count('\''), 4) << line.toStdString();
    EXPECT_FALSE(line.contains('!'));
    EXPECT_FALSE(line.contains('#'));
    EXPECT_FALSE(line.contains('\n'));
    // The marks are printed by printf, so the echo of the line never holds one.
    EXPECT_FALSE(line.contains('\x1e'));
    EXPECT_TRUE(line.contains(kToken));
    EXPECT_LT(line.size(), 1500);
}

// A token is what tells the shell's marks from a command's output: one a command could print by
// chance, or the session before's on the same server, would cut a reply short.
TEST(OwnShellLine, EachSessionHasATokenOfItsOwnThatNoWordOfOutputSpells) {
    const QRegularExpression shape(QStringLiteral("^Q[0-9a-f]{12}$"));
    QSet<QByteArray> seen;
    for (int i = 0; i < 2000; ++i) {
        const QByteArray token = newShellToken();
        ASSERT_TRUE(shape.match(QString::fromLatin1(token)).hasMatch()) << token.toStdString();
        seen.insert(token);
    }
    EXPECT_EQ(seen.size(), 2000);
}

struct ShellCase {
    const char* name;
    QList<QByteArray> login;
};

void PrintTo(const ShellCase& c, std::ostream* os) {
    *os << c.name;
}

class OwnShellInLogin : public ::testing::TestWithParam<ShellCase> {};

// In each login shell: the program's shell becomes ready, runs lines with their statuses and
// bytes above 0x7F as they are, a syntax error is only its line's, Ctrl-C ends a line and the
// rest of it but not the shell, the folder stays from line to line, and exit ends the session.
TEST_P(OwnShellInLogin, RunsFramedLines) {
    const ShellCase& c = GetParam();
    if (!QFile::exists(QString::fromLatin1(c.login.first())))
        GTEST_SKIP() << c.login.first().toStdString() << " is not installed";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    testsupport::TerminalShell login(folder.path(), c.login);
    testsupport::OwnShellTerminal shell(login);
    ASSERT_TRUE(shell.start()) << "the program's shell did not become ready";

    EXPECT_EQ(shell.run("printf 'caf\xe9\\n'; (exit 3)"), QString::fromUtf8("caf\u00e9\n"));
    EXPECT_EQ(shell.frames().status(), 3);
    EXPECT_EQ(shell.run("cd /tmp; pwd"), QStringLiteral("/tmp\n"));
    EXPECT_EQ(shell.run("pwd"), QStringLiteral("/tmp\n"));
    const std::optional<QString> broken = shell.run("echo \"open");
    ASSERT_TRUE(broken.has_value()) << "a syntax error ended the shell";
    EXPECT_NE(shell.frames().status(), 0);
    EXPECT_EQ(shell.run("echo still"), QStringLiteral("still\n"));
    // A command waiting on an answer gets none at once, and the next line is no answer to it.
    QElapsedTimer asked;
    asked.start();
    EXPECT_EQ(shell.run("read -r answer; echo \"[$answer] $?\""), QStringLiteral("[] 1\n"));
    EXPECT_LT(asked.elapsed(), 2000);
    EXPECT_EQ(shell.run("echo not-an-answer"), QStringLiteral("not-an-answer\n"));

    const int slow = shell.send("sleep 5; echo not-after-the-interrupt");
    shell.read(300);
    login.typeBytes("\x03");
    shell.read(3000, slow);
    ASSERT_TRUE(shell.frames().ended(slow));
    EXPECT_TRUE(shell.frames().interrupted());
    EXPECT_EQ(shell.frames().reply(slow), QString());
    EXPECT_EQ(shell.run("echo next"), QStringLiteral("next\n"));

    const int last = shell.send("printf partly; exit 4");
    shell.read(2000);
    EXPECT_TRUE(shell.frames().started(last));
    EXPECT_FALSE(shell.frames().ended(last));
    // What the login prints as it exits after it (bash's "exit") follows on the terminal.
    EXPECT_TRUE(shell.frames().reply(last).startsWith(QStringLiteral("partly")));
    EXPECT_TRUE(login.ended(5000)) << "the login's exit did not follow";
}

// The session's end hangs the terminal up: an EXIT trap a line set (a temporary file's removal)
// still runs, as it would at the shell's own end.
TEST(OwnShellHangUp, StillRunsTheExitTrapALineSet) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString mark = folder.filePath(QStringLiteral("removed"));
    {
        testsupport::TerminalShell login(folder.path(), "/bin/bash");
        testsupport::OwnShellTerminal shell(login);
        ASSERT_TRUE(shell.start());
        ASSERT_TRUE(shell.run("trap 'touch " + mark.toLatin1() + "' EXIT"));
        shell.send("sleep 30");
        shell.read(200);
    }
    EXPECT_TRUE(QFile::exists(mark));
}

// A login whose umask keeps every other login out and whose bash options (exported, so its sh,
// bash here, takes them up) drop or fail a glob that matches nothing: in the program's shell a
// file or folder a line makes can be read by the other logins, writing stays the login's own,
// and such a glob stays as written, as in a plain shell.
TEST(OwnShellSettings, FilesOthersCanReadAndGlobsAsWrittenWhateverTheLogin) {
    for (const char* option : {"nullglob", "failglob"}) {
        SCOPED_TRACE(option);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QByteArray setUp = "cd " + folder.path().toLocal8Bit() +
                                 " && umask 077 && shopt -s " + option +
                                 " && export BASHOPTS && mkdir qbin && ln -s /bin/bash qbin/sh && "
                                 "PATH=$PWD/qbin:$PATH exec /bin/bash --norc --noprofile -i";
        testsupport::TerminalShell login(folder.path(),
                                         QList<QByteArray>{"/bin/bash", "-c", setUp});
        testsupport::OwnShellTerminal shell(login);
        ASSERT_TRUE(shell.start()) << "the program's shell did not become ready";
        ASSERT_EQ(shell.run("echo ${BASH_VERSION:+bash}"), QStringLiteral("bash\n"));
        EXPECT_EQ(shell.run("echo *.nothing"), QStringLiteral("*.nothing\n"));
        EXPECT_EQ(shell.run("echo made >made.txt && mkdir made.d && ls -ld made.txt made.d | "
                            "cut -c1-10"),
                  QStringLiteral("drwxr-xr-x\n-rw-r--r--\n"));
    }
}

INSTANTIATE_TEST_SUITE_P(Shells, OwnShellInLogin,
                         ::testing::Values(ShellCase{"Bash",
                                                     {"/bin/bash", "--norc", "--noprofile", "-i"}},
                                           ShellCase{"Dash", {"/bin/dash", "-i"}},
                                           ShellCase{"Mksh", {"/bin/mksh", "-i"}},
                                           ShellCase{"Ksh93", {"/bin/ksh93", "-i"}},
                                           ShellCase{"Busybox", {"/bin/busybox", "sh", "-i"}},
                                           ShellCase{"Zsh", {"/bin/zsh", "-f", "-i"}},
                                           ShellCase{"Tcsh", {"/bin/tcsh", "-f", "-i"}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
