#include "remote/ssh/PromptMatcher.h"

#include "platform/TextCodec.h"
#include "remote/ShellLines.h"
#include "remote/ssh/ShellChannel.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace quillon;

namespace {

struct Chunk {
    const char* bytes;
    bool completeAfter;  // what complete() says once this chunk is in
};

struct MatchCase {
    const char* name;
    std::optional<QByteArray> line;  // nullopt: no echo to wait for
    std::vector<Chunk> chunks;
    const char* reply;
    ShellEnd end{};            // how the session's shell ends a line; none known by default
    const char* notices = "";  // what the shell printed of its own before the prompt
};

void PrintTo(const MatchCase& c, std::ostream* os) {
    *os << c.name;
}

class PromptMatcherTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(PromptMatcherTest, CompleteOnlyWhenTheTextAfterTheEchoEndsInThePrompt) {
    const MatchCase& c = GetParam();
    PromptMatcher m =
        c.line ? PromptMatcher::forLine(*c.line, c.end) : PromptMatcher::withoutEcho(c.end);
    EXPECT_FALSE(m.complete());
    for (size_t i = 0; i < c.chunks.size(); ++i) {
        m.add(QByteArrayView(c.chunks[i].bytes));
        EXPECT_EQ(m.complete(), c.chunks[i].completeAfter) << "after chunk " << i;
    }
    EXPECT_EQ(m.reply(), QString::fromUtf8(c.reply));
    EXPECT_EQ(m.notices(), QString::fromUtf8(c.notices));
}

INSTANTIATE_TEST_SUITE_P(
    Chunks, PromptMatcherTest,
    ::testing::Values(
        MatchCase{"EchoSplitAcrossReads",
                  QByteArray("echo hi"),
                  {{"ec", false}, {"ho h", false}, {"i\r", false}, {"\nhi\r\n$ ", true}},
                  "hi\n"},
        MatchCase{"PromptInsideTheEcho",
                  QByteArray("echo '$ ' '# '; echo done"),
                  {{"echo '$ ", false},
                   {"' '# ", false},
                   {"'; echo done\r\n$  # \r\n", false},
                   {"done\r\n$ ", true}},
                  "$  # \ndone\n"},
        MatchCase{"ContinuationPrompt", QByteArray("echo 'open"), {{"echo 'open\r\n> ", true}}, ""},
        MatchCase{"StrayOutputBeforeTheEcho",
                  QByteArray("echo next"),
                  {{"late-output\r\n", false}, {"echo next\r\nnext\r\n", false}, {"$ ", true}},
                  "next\n"},
        // Stray output whose line ends as the typed line does is not its echo.
        MatchCase{"StrayOutputEndingLikeTheLine",
                  QByteArray("ls"),
                  {{"als\r\n", false}, {"ls\r\nkept\r\n$ ", true}},
                  "kept\n"},
        MatchCase{"StrayOutputRunIntoTheEcho",
                  QByteArray("echo next"),
                  {{"late-outputecho next\r\nnext\r\n$ ", true}},
                  "next\n"},
        MatchCase{"PromptLikeTextInTheMiddleOfOutput",
                  QByteArray("./ask"),
                  {{"./ask\r\n", false}, {"Continue? $ ", true}, {"yes\r\n", false}, {"$ ", true}},
                  "Continue? $ yes\n"},
        MatchCase{"CrLfBecomesLf",
                  QByteArray("printf 'a\\nb\\n'"),
                  {{"printf 'a\\nb\\n'\r\na\r\nb\r\n$ ", true}},
                  "a\nb\n"},
        MatchCase{
            "EmptyReply", QByteArray("cd '/usr/varnel'"), {{"cd '/usr/varnel'\r\n$ ", true}}, ""},
        MatchCase{"EmptyLine", QByteArray(""), {{"\r\n", false}, {"$ ", true}}, ""},
        // A dollar sign that ends a line of output is not a prompt; one with its blank is.
        MatchCase{"DollarBeforeALineEnd",
                  QByteArray("echo '$'"),
                  {{"echo '$'\r\n$\r\n", false}, {"$ ", true}},
                  "$\n"},
        // An echo that does not read back as typed (a line editor that shows bytes above
        // 0x7F as escapes) ends at its first line end.
        MatchCase{"EchoNotAsTyped",
                  QByteArray("echo caf\xe9"),
                  {{"echo caf\\351\r\ncaf\xe9\r\n$ ", true}},
                  "caf\xc3\xa9\n"},
        MatchCase{"FirstPromptOfTheShell",
                  std::nullopt,
                  {{"Last login: today\r\n", false}, {"$ ", true}},
                  "Last login: today\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A session whose shell prints its mark before each prompt: the line's output is what came
// before the mark, whatever the prompt shows and whatever the shell prints of its own after it.
const ShellEnd kMarked{"\x1eQUILLON-DONE-5a\x1e", "$ "};
// One whose shell prints none: a start file that holds PROMPT_COMMAND read-only, with PS1 read-only
// too (a distribution's prompt) or not (the session's "$ "). Its prompt as it was once ready is
// cut off whole, and one that changed (it shows the folder) as the whole last line.
const ShellEnd kDebianUnmarked{{}, "varneltail@host:~$ "};
const ShellEnd kBareUnmarked{{}, "$ "};

INSTANTIATE_TEST_SUITE_P(
    ShellEnds, PromptMatcherTest,
    ::testing::Values(
        MatchCase{"EmptyLineUnderADistributionsPrompt",
                  QByteArray(""),
                  {{"\r\n\x1eQUILLON-DONE-5a\x1e\r\n", false}, {"varneltail@host:~$ ", true}},
                  "",
                  kMarked},
        MatchCase{"FolderInThePrompt",
                  QByteArray("cd '/usr/varnel/North $ '"),
                  {{"cd '/usr/varnel/North $ '\r\n\x1eQUILLON-DONE-5a\x1e\r\n"
                    "[varneltail@host North $ ]$ ",
                    true}},
                  "",
                  kMarked},
        MatchCase{"MailNoticeAfterTheOutput",
                  QByteArray("ls -1 backup"),
                  {{"ls -1 backup\r\na.tar.gz\r\n\x1eQUILLON-DONE-5a\x1e\r\n", false},
                   {"You have new mail in /var/mail/varneltail\r\n", false},
                   {"bash-5.2$ ", true}},
                  "a.tar.gz\n",
                  kMarked,
                  "You have new mail in /var/mail/varneltail"},
        MatchCase{"APromptCommandsLineAndMail",
                  QByteArray("echo hi"),
                  {{"echo hi\r\nhi\r\n\x1eQUILLON-DONE-5a\x1e\r\nhistory saved\r\n"
                    "You have new mail in /var/mail/varneltail\r\n$ ",
                    true}},
                  "hi\n",
                  kMarked,
                  "history saved\nYou have new mail in /var/mail/varneltail"},
        MatchCase{"OutputWithoutALineEnd",
                  QByteArray("printf abc"),
                  {{"printf abc\r\nabc\x1eQUILLON-DONE-5a\x1e\r\n$ ", true}},
                  "abc",
                  kMarked},
        MatchCase{"PromptLikeOutputBeforeTheMark",
                  QByteArray("./ask"),
                  {{"./ask\r\nContinue? $ ", false},
                   {"yes\r\n\x1eQUILLON-DONE-5a", false},
                   {"\x1e\r\n$ ", true}},
                  "Continue? $ yes\n",
                  kMarked},
        MatchCase{"AnOldMarkIsNotThisLines",
                  QByteArray("echo hi"),
                  {{"\x1eQUILLON-DONE-5a\x1e\r\n", false},
                   {"echo hi\r\nhi\r\n\x1eQUILLON-DONE-5a\x1e\r\n$ ", true}},
                  "hi\n",
                  kMarked},
        MatchCase{"ContinuationPromptHasNoMark",
                  QByteArray("echo 'open"),
                  {{"echo 'open\r\n> ", true}},
                  "",
                  kMarked},
        MatchCase{"RestOfALineStillRunning",
                  std::nullopt,
                  {{"done\r\n", false}, {"\x1eQUILLON-DONE-5a\x1e\r\n$ ", true}},
                  "done\n",
                  kMarked},
        MatchCase{"KnownPromptCutOffWhole",
                  QByteArray("printf abc"),
                  {{"printf abc\r\nabcvarneltail@host:~$ ", true}},
                  "abc",
                  kDebianUnmarked},
        MatchCase{"ChangedPromptIsTheLastLine",
                  QByteArray("cd North"),
                  {{"cd North\r\nvarneltail@host:~/North$ ", true}},
                  "",
                  kDebianUnmarked},
        MatchCase{"OutputThenAChangedPrompt",
                  QByteArray("ls"),
                  {{"ls\r\nkept.txt\r\nvarneltail@host:~/North$ ", true}},
                  "kept.txt\n",
                  kDebianUnmarked},
        MatchCase{"BarePromptUnmarked",
                  QByteArray("printf abc"),
                  {{"printf abc\r\nabc$ ", true}},
                  "abc",
                  kBareUnmarked},
        // Readline's bracketed paste turned on by the login's inputrc: its escapes around the
        // prompt and after the echo are no one's text, also when a read cuts one in two.
        MatchCase{"BracketedPasteAroundEchoAndPrompt",
                  QByteArray("echo hi"),
                  {{"echo hi\x1b[?2004l\r\nhi\r\n\x1eQUILLON-DONE-5a\x1e\r\n\x1b[?2004h$ ", true}},
                  "hi\n",
                  kMarked},
        MatchCase{"BracketedPasteCutByTheRead",
                  QByteArray("echo hi"),
                  {{"echo hi\x1b[?20", false}, {"04l\r\nhi\r\n\x1b", false}, {"[?2004h$ ", true}},
                  "hi\n",
                  kBareUnmarked},
        MatchCase{"AnEscapeOfTheOutputStays",
                  QByteArray("printf x"),
                  {{"printf x\r\n\x1b[1mx\x1b", false}, {"[0m$ ", true}},
                  "\x1b[1mx\x1b[0m",
                  kBareUnmarked}),
    [](const auto& info) { return std::string(info.param.name); });

// Without a mark, the prompt that ends a reply on a line of its own is the one to cut off next:
// after a cd it shows the new folder. A prompt after output that did not end its line, or any
// prompt under a mark, teaches nothing.
TEST(PromptShown, IsLearntOnlyFromAPromptOnALineOfItsOwn) {
    const struct {
        const char* line;
        const char* received;
        ShellEnd end;
        const char* shown;
    } cases[] = {
        {"cd North", "cd North\r\nvarneltail@host:~/North$ ", kDebianUnmarked,
         "varneltail@host:~/North$ "},
        {"ls", "ls\r\nkept.txt\r\nvarneltail@host:~/North$ ", kDebianUnmarked,
         "varneltail@host:~/North$ "},
        {"printf abc", "printf abc\r\nabcvarneltail@host:~/North$ ", kDebianUnmarked, ""},
        {"cd North", "cd North\r\n\x1eQUILLON-DONE-5a\x1e\r\n[a@b North]$ ", kMarked, ""},
    };
    for (const auto& c : cases) {
        PromptMatcher m = PromptMatcher::forLine(c.line, c.end);
        m.add(c.received);
        ASSERT_TRUE(m.complete()) << c.received;
        EXPECT_EQ(m.promptShown(), QByteArray(c.shown)) << c.received;
    }
}

// The server's text is Windows-1252 byte for byte, also where it would read as UTF-8.
TEST(ServerText, IsWindows1252BothWays) {
    PromptMatcher m = PromptMatcher::forLine("cat old.txt");
    m.add("cat old.txt\r\n\x80 \x93q\x94 caf\xe9 \xc3\xa9\r\n$ ");
    ASSERT_TRUE(m.complete());
    EXPECT_EQ(m.reply(), QString::fromUtf8("\u20ac \u201cq\u201d caf\u00e9 \u00c3\u00a9\n"));
    EXPECT_EQ(encodeServerText(QString::fromUtf8("\u20ac caf\u00e9")), QByteArray("\x80 caf\xe9"));
}

// A line may hold every character that has a Windows-1252 byte; one without is refused rather
// than sent as another byte.
TEST(ServerText, ALineHoldsOnlyWhatWindows1252Can) {
    QByteArray high;
    for (int b = 0x80; b <= 0xFF; ++b) high.append(static_cast<char>(b));
    EXPECT_EQ(lineRefusal("echo '" + platform::fromCp1252(high) + "'"), std::nullopt);
    for (const char* text : {"\u0151", "\u20ac\u0100", "\U0001F600", "\u0080"}) {
        const auto refusal = lineRefusal("echo '" + QString::fromUtf8(text) + "' >x");
        ASSERT_TRUE(refusal) << text;
        EXPECT_TRUE(refusal->contains("no Windows-1252 code")) << refusal->toStdString();
    }
}

}  // namespace

namespace {

// A line that stops at a password question waits for an answer nobody types; output that only
// holds the word, or stops there for a moment and goes on, is no question.
struct QuestionCase {
    const char* name;
    const char* received;  // after the echo "sudo x"
    bool asks;
};

void PrintTo(const QuestionCase& c, std::ostream* os) {
    *os << c.name;
}

class PasswordQuestion : public ::testing::TestWithParam<QuestionCase> {};

TEST_P(PasswordQuestion, IsTheLastLineAfterTheEcho) {
    const QuestionCase& c = GetParam();
    PromptMatcher m = PromptMatcher::forLine("sudo x");
    m.add(QByteArrayView(c.received));
    EXPECT_EQ(m.asksPassword(), c.asks);
    EXPECT_FALSE(m.complete());
}

INSTANTIATE_TEST_SUITE_P(
    Tails, PasswordQuestion,
    ::testing::Values(
        QuestionCase{"Sudo", "sudo x\r\n[sudo] password for varneltail: ", true},
        QuestionCase{"OldSudo", "sudo x\r\nPassword:", true},
        QuestionCase{"OldSudoWithBlank", "sudo x\r\nPassword: ", true},
        QuestionCase{"AfterOutput", "sudo x\r\nstarting\r\nPassword:", true},
        QuestionCase{"BeforeTheEcho", "Password:", false},
        QuestionCase{"OutputGoesOn", "sudo x\r\nPassword: reset\r\n", false},
        QuestionCase{"WordInALine", "sudo x\r\nthe Password: field", false},
        QuestionCase{"OtherQuestion", "sudo x\r\nOverwrite? ", false},
        // A sudo in another language, a PAM module's, a Kerberos realm's.
        QuestionCase{"TranslatedSudo", "sudo x\r\n[sudo] Passwort f\xc3\xbcr varneltail:", true},
        QuestionCase{"LdapModule", "sudo x\r\nLDAP Password: ", true},
        QuestionCase{"KerberosRealm", "sudo x\r\nPassword for varneltail@EXAMPLE.COM: ", true},
        QuestionCase{"FrenchModule", "sudo x\r\nMot de passe : ", true},
        // A second factor's question, and a smart card's.
        QuestionCase{"VerificationCode", "sudo x\r\nVerification code: ", true},
        QuestionCase{"SmartCardPin", "sudo x\r\nEnter PIN for 'PIV Card Holder pin': ", true},
        QuestionCase{"Passcode", "sudo x\r\nEnter PASSCODE:", true},
        QuestionCase{"OneTimePassword", "sudo x\r\nOTP: ", true},
        QuestionCase{"WordsThatOnlyHoldThem",
                     "sudo x\r\nCopying spin-offs, options and tokens to:", false},
        // A line that ends in a colon and names no password is output going on.
        QuestionCase{"WorkThatPausesAtAColon", "sudo x\r\nCopying tables:", false},
        QuestionCase{"TranslatedSudoOutputGoesOn", "sudo x\r\n[sudo] Passwort: x\r\ndone", false}));

// The first prompt is the one after the marker's own output: prompt-like lines of a message of
// the day before it, and the marker's echo (which keeps its quotes), do not end the wait.
TEST(ReadyMarker, OnlyThePromptAfterTheMarkersOutputCounts) {
    const QByteArray line = readyLine("QUILLON-READY-5a");
    EXPECT_EQ(line, "echo QUILLON-''READY-5a");
    PromptMatcher m = PromptMatcher::afterLine("QUILLON-READY-5a");
    m.add("Welcome $ ");
    EXPECT_FALSE(m.complete());
    m.add("\r\nLast login: today\r\n" + line + "\r\n$ ");
    EXPECT_FALSE(m.complete());
    m.add(line + "\r\n");
    EXPECT_FALSE(m.complete());
    m.add("QUILLON-READY-5a\r\n$ ");
    EXPECT_TRUE(m.complete());
    EXPECT_EQ(m.afterEcho(), "$ ");
    EXPECT_EQ(m.reply(), "");
}

// A marker that comes first and in two reads (a shell that prints nothing before it) is found,
// also where the terminal ends its line without a carriage return.
TEST(ReadyMarker, IsFoundAtTheStartInPieces) {
    PromptMatcher m = PromptMatcher::afterLine("QUILLON-READY-5a");
    m.add("QUILLON-RE");
    EXPECT_FALSE(m.complete());
    m.add("ADY-5a\n$ ");
    EXPECT_TRUE(m.complete());
    EXPECT_EQ(m.afterEcho(), "$ ");
}

}  // namespace
