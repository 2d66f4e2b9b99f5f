// Lines packed into few shell lines (remote/LineBatches.h): which lines may share a shell line,
// where a shell line ends (its bytes as typed stay under the terminal's 4,096), and the queue
// runner over the fake server: the bytes it sends, the lines it removes, a failure and a
// Cancel in the middle.
#include "remote/LineBatches.h"

#include "remote/CheckedLines.h"
#include "remote/ShellLines.h"
#include "support/FakeServer.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTimer>

#include <memory>

using namespace quillon;
using testsupport::FakeServer;

namespace {

ShellRequest siteShell() {
    return {{QStringLiteral("10.0.0.9"), 22, QStringLiteral("varneltail"), QString()},
            QStringLiteral("/usr/varnel"),
            QStringLiteral("wodSSH1"),
            30};
}

// A request line as the report windows write it.
QString item(const QString& key) {
    return QStringLiteral("echo  ") + QStringLiteral("'5 ") + QString(key).replace("'", "'\\''") +
           QStringLiteral("' >>PC_DETAIL.TMP");
}

TEST(LineBatches, OnlySimpleCommandsAreJoined) {
    const std::pair<QString, bool> cases[] = {
        {"echo 'L lp' >PC_DETAIL.TMP", true},
        {"echo  '5 O'\\''Brien' >>PC_DETAIL.TMP", true},
        {"echo  '5 a; b | c & d # e $(f) `g` !h' >>PC_DETAIL.TMP", true},
        {R"(printf '%s\n' '-n' >>"$qtmp")", true},
        {R"(echo E52D98C459819A11775936D8DFBB7929 >"$qtmp")", true},
        {"echo 01.cmddetail >>default_buttons", true},
        {"echo '1,add,div,7,Sales' > .PC_121326143000.todo.tmp", true},
        {"echo a\\;b >>f", true},   // an escaped ; is a word's
        {"echo a#b >>f", true},     // # inside a word is no comment
        {"echo a; echo b", false},  // a list would run its second command whatever came before
        {"echo a || echo b", false},
        {"echo a | tee f", false},
        {"sleep 3 &", false},
        {"sleep 3 # t", false},  // the comment would swallow the lines after it
        {"echo $(id) >>f", false},
        {"echo \"$(id)\" >>f", false},
        {"echo `id` >>f", false},
        {"echo !! >>f", false},  // history expansion reads the line typed so far
        {"echo \"a!b\" >>f", false},
        {"{ echo a; } >>f", false},
        {"(echo a) >>f", false},
        {"cat <<EOF", false},
        {"echo 'open >>f", false},
        {"echo \"open >>f", false},
        {"echo a \\", false},
        {"sudo chmod 666 \"$qtmp\"", false},  // a password question names its line
        {"  sudo rm -f x", false},
        {"", false},
        {"   ", false},
        {"echo 'a\tb' >>f", false},                       // the shell layer refuses it alone
        {QString::fromUtf8("echo '\u0141' >>f"), false},  // no Windows-1252 byte
        {"test ! -e a && mv b a", false},
        // $'...' takes \' for a quote of its word: the ; and the touch are commands of their own.
        {R"(false && echo $'a\'' ; touch y)", false},
        {R"(echo $'a\'' ; touch y \')", false},
        {R"(echo $'a' >>f)", false},
        {R"(echo "$'a" >>f)", true},  // inside double quotes $' is two plain characters
        {R"(echo 'a$'\''b' >>f)", true},
    };
    for (const auto& [line, joinable] : cases)
        EXPECT_EQ(joinableLine(line), joinable) << line.toStdString();
}

// The shell line as typed is `<l1> && <l2> ...; echo "rc=$?"` and its LF: 4,095 bytes at most.
TEST(LineBatches, AShellLineJustFillsTheLimitAndOneByteMoreStartsTheNext) {
    const QString status = withExitStatus(QString());
    ASSERT_EQ(typedLineBytes(QString(), LineCheck::Checked), status.size() + 1);
    // Two lines whose joined shell line is exactly 4,095 bytes as typed, then one byte more.
    const QString a = "echo '" + QString(2000, 'a') + "' >>f";
    const qsizetype rest = kMaxTypedLineBytes - (status.size() + 1) - a.size() - 4;
    const QString fills = "echo '" + QString(rest - 11, 'b') + "' >>f";
    ASSERT_EQ(fills.size(), rest);
    QList<LineBatch> packed = packLines({a, fills});
    ASSERT_EQ(packed.size(), 1);
    EXPECT_EQ(packed[0].line, a + " && " + fills);
    EXPECT_EQ(typedLineBytes(packed[0].line, LineCheck::Checked), kMaxTypedLineBytes);
    EXPECT_EQ(packed[0].count, 2);

    const QString overflows = "echo '" + QString(rest - 10, 'b') + "' >>f";
    packed = packLines({a, overflows});
    ASSERT_EQ(packed.size(), 2);
    EXPECT_EQ(packed[0].line, a);
    EXPECT_EQ(packed[1].line, overflows);
    EXPECT_EQ(packed[1].first, 1);

    // A plain shell line has no status check to make room for.
    packed = packLines({a, overflows}, LineCheck::Plain);
    ASSERT_EQ(packed.size(), 1);
    EXPECT_LT(typedLineBytes(packed[0].line, LineCheck::Plain), 4096);
}

// Bytes are counted as typed: Windows-1252, one byte a character (the euro sign 0x80 too).
TEST(LineBatches, BytesAreCountedInWindows1252) {
    const QString euro = QString::fromUtf8("echo '\u20ac\u00e4' >>f");
    EXPECT_EQ(encodeServerText(euro).size(), euro.size());
    QStringList lines;
    for (int i = 0; i < 2000; ++i) lines << euro;
    for (const LineBatch& b : packLines(lines))
        EXPECT_LE(typedLineBytes(b.line, LineCheck::Checked), kMaxTypedLineBytes);
}

// Every line is in exactly one shell line, in order; lines that may not be joined, and lines too
// long to share, go alone and unchanged.
TEST(LineBatches, EveryLineOnceInOrderAndOddLinesAlone) {
    QStringList lines;
    for (int i = 0; i < 700; ++i) {
        if (i % 97 == 5)
            lines << "sudo chmod 666 f" + QString::number(i);
        else if (i % 211 == 7)
            lines << "echo '" + QString(5000, 'L') + "' >>f";  // too long
        else if (i % 173 == 9)
            lines << "echo '" + QString(4080 - 20, 'M') + "' >>f";
        else
            lines << item(QString::number(i) + " O'Brien \"q\" !x");
    }
    const QList<LineBatch> packed = packLines(lines);
    qsizetype next = 0;
    for (const LineBatch& b : packed) {
        EXPECT_EQ(b.first, next);
        EXPECT_EQ(b.line, lines.mid(b.first, b.count).join(" && "));
        if (b.count > 1) {
            EXPECT_LE(typedLineBytes(b.line, LineCheck::Checked), kMaxTypedLineBytes);
            for (const QString& l : lines.mid(b.first, b.count)) EXPECT_TRUE(joinableLine(l));
        }
        next += b.count;
    }
    EXPECT_EQ(next, lines.size());
    EXPECT_LT(packed.size(), 100);
    for (const LineBatch& b : packed)
        if (b.line.startsWith("sudo") || b.line.size() > 5000) EXPECT_EQ(b.count, 1);
}

// Which echo lines a printf may stand for: one word (quoted as shellQuote quotes, or plain)
// appended to a file; a word echo would read as an option or whose backslash it might read is not.
TEST(LineBatches, AnAppendOfOneWordIsWhatAPrintfMayWrite) {
    const std::pair<QString, std::optional<QString>> cases[] = {
        {item("1001"), "'5 1001'"},
        {"echo 'DS 120926'>>PC_DETAIL.TMP", "'DS 120926'"},
        {"echo  '5 O'\\''Brien' >>PC_DETAIL.TMP", "'5 O'\\''Brien'"},
        {"echo 01.cmddetail >>default_buttons", "01.cmddetail"},
        {"echo '1,add,div,7,Sales' >> .PC_1.todo.tmp", "'1,add,div,7,Sales'"},
        {"echo 'L lp' >PC_DETAIL.TMP", std::nullopt},  // creates the file
        {"echo a b >>f", std::nullopt},                // two words: two lines in a printf
        {"echo '-n' >>f", std::nullopt},               // echo's option
        {"echo -e >>f", std::nullopt},
        {"echo 'a\\tb' >>f", std::nullopt},      // a backslash some echo reads
        {"echo \"x\" >>f", std::nullopt},        // double quotes
        {"echo 'x' >>\"$qtmp\"", std::nullopt},  // a file named by a variable
        {"printf '%s\\n' 'x' >>f", std::nullopt},
    };
    for (const auto& [line, word] : cases) {
        const std::optional<EchoAppend> got = echoAppend(line);
        EXPECT_EQ(got ? std::optional<QString>(got->word) : std::nullopt, word)
            << line.toStdString();
    }
    EXPECT_EQ(echoAppend("echo 'DS 120926'>>PC_DETAIL.TMP")->redirect, " >>PC_DETAIL.TMP");
}

// A long run of appends to one file goes as printf lines; a short run, and whatever breaks a
// run, stay as they are.
TEST(LineBatches, ALongRunOfAppendsGoesAsPrintfLines) {
    const auto run = [](int n) {
        QStringList lines{"echo 'L lp' >PC_DETAIL.TMP", "echo 'S' >>PC_DETAIL.TMP"};
        for (int i = 0; i < n; ++i) lines << item(QString::number(1000 + i));
        return lines;
    };
    const auto packed = [](const QStringList& lines) {
        QStringList out;
        for (const LineBatch& b :
             packLines(lines, LineCheck::Checked, kMaxTypedLineBytes, Appends::InPrintf))
            out << b.line;
        return out;
    };
    // 14 items and the S line: 15 appends, one short of a printf.
    EXPECT_EQ(packed(run(14)), QStringList{run(14).join(" && ")});
    EXPECT_EQ(packed(run(15)),
              QStringList{"echo 'L lp' >PC_DETAIL.TMP && printf '%s\\n' 'S' '5 1000' '5 1001' "
                          "'5 1002' '5 1003' '5 1004' '5 1005' '5 1006' '5 1007' '5 1008' "
                          "'5 1009' '5 1010' '5 1011' '5 1012' '5 1013' '5 1014' >>PC_DETAIL.TMP"});
    // Not packed that way unless asked.
    EXPECT_EQ(packLines(run(15)).first().line, run(15).join(" && "));

    // Another file, a word echo would read otherwise, and a line that goes alone each end the
    // run; what follows them is a run of its own, too short here for a printf.
    QStringList mixed = run(20);
    mixed.insert(19, "echo 'x' >>OTHER.TMP");
    mixed.insert(21, "echo '-n' >>PC_DETAIL.TMP");
    mixed << "sudo rm -f x" << item("9");
    const QList<LineBatch> batches =
        packLines(mixed, LineCheck::Checked, kMaxTypedLineBytes, Appends::InPrintf);
    ASSERT_EQ(batches.size(), 3);
    QString words = "'S'";
    for (int i = 1000; i <= 1016; ++i) words += QStringLiteral(" '5 %1'").arg(i);
    EXPECT_EQ(batches[0].line.split(" && "),
              (QStringList{"echo 'L lp' >PC_DETAIL.TMP",
                           "printf '%s\\n' " + words + " >>PC_DETAIL.TMP", "echo 'x' >>OTHER.TMP",
                           item("1017"), "echo '-n' >>PC_DETAIL.TMP", item("1018"), item("1019")}));
    EXPECT_EQ(batches[1].line, "sudo rm -f x");
    EXPECT_EQ(batches[2].line, item("9"));
    qsizetype counted = 0;
    for (const LineBatch& b : batches) counted += b.count;
    EXPECT_EQ(counted, mixed.size());

    // A run that is the whole queue, first line to last, is one printf; sixteen appends split
    // over two files are two runs of eight, and stay echo lines.
    QStringList whole;
    for (int i = 0; i < 16; ++i) whole << item(QString::number(i));
    EXPECT_EQ(packed(whole).size(), 1);
    EXPECT_TRUE(packed(whole).first().startsWith("printf '%s\\n' '5 0' '5 1' "));
    EXPECT_TRUE(packed(whole).first().endsWith(" '5 15' >>PC_DETAIL.TMP"));
    QStringList split = whole.mid(0, 8);
    for (int i = 8; i < 16; ++i) split << "echo 'x" + QString::number(i) + "' >>OTHER.TMP";
    EXPECT_EQ(packed(split), QStringList{split.join(" && ")});

    // A word whose echo line fits the terminal but whose printf would not goes as its echo line,
    // alone; the run goes on in a printf after it.
    QStringList wide = run(20);
    const qsizetype room = kMaxTypedLineBytes - typedLineBytes(item(QString()), LineCheck::Checked);
    wide[10] = item(QString(room, QLatin1Char('w')));
    ASSERT_EQ(typedLineBytes(wide[10], LineCheck::Checked), kMaxTypedLineBytes);
    const QStringList wideSent = packed(wide);
    ASSERT_EQ(wideSent.size(), 3);
    EXPECT_TRUE(wideSent[0].endsWith(" '5 1007' >>PC_DETAIL.TMP"));
    EXPECT_EQ(wideSent[1], wide[10]);
    EXPECT_TRUE(wideSent[2].startsWith("printf '%s\\n' '5 1009' "));

    // 5,000 items: every shell line under the limit, a printf per shell line, each line once.
    const QStringList many = run(5000);
    const QList<LineBatch> big =
        packLines(many, LineCheck::Checked, kMaxTypedLineBytes, Appends::InPrintf);
    EXPECT_LT(big.size(), 15);
    qsizetype next = 0;
    for (const LineBatch& b : big) {
        EXPECT_EQ(b.first, next);
        next += b.count;
        EXPECT_LE(typedLineBytes(b.line, LineCheck::Checked), kMaxTypedLineBytes);
        EXPECT_TRUE(b.line.contains("printf '%s\\n' ")) << b.line.left(80).toStdString();
    }
    EXPECT_EQ(next, many.size());
}

TEST(LineBatches, ALongShellLineIsNamedByItsFirstAndLastLine) {
    const QStringList lines{"echo 'L lp' >F", "echo 'S' >>F", "echo '5 1' >>F"};
    const LineBatch all{lines.join(" && "), 0, 3};
    EXPECT_EQ(batchLabel(all, lines), "the 3 lines from echo 'L lp' >F to echo '5 1' >>F");
    EXPECT_EQ(shortenedText("The server closed the session while running: " + all.line, all, lines),
              "The server closed the session while running: " + batchLabel(all, lines));
    const LineBatch one{lines[1], 1, 1};
    EXPECT_EQ(batchLabel(one, lines), lines[1]);
    EXPECT_EQ(shortenedText("x " + lines[1], one, lines), "x " + lines[1]);
}

class QueueRunner : public ::testing::Test {
protected:
    void SetUp() override {
        ServerFailure failure;
        shell = server.openShell(siteShell(), failure);
        ASSERT_TRUE(shell);
        for (int i = 0; i < 5000; ++i)
            queue << item(QString("%1 it's \"x\" !y").arg(i, 4, 10, QChar('0')));
        queue << "./ORV_B1 2 PC_DETAIL.TMP";
    }
    QStringList sentBatches() const { return server.lines().mid(1); }  // after the cd

    FakeServer server;
    std::unique_ptr<ServerShell> shell;
    QStringList queue;
};

// 5,000 request lines go as a few checked shell lines, none of 4,096 bytes or more as typed, and
// together they are exactly the lines, in order; the program's line is left queued.
TEST_F(QueueRunner, SendsFewShellLinesUnderTheLimitAndRemovesWhatRan) {
    const QStringList request = queue.mid(0, 5000);
    const BatchedRun run = runBatched(*shell, queue, 5000);
    ASSERT_TRUE(run.ok()) << run.result.failure.text.toStdString();
    EXPECT_EQ(queue, QStringList{"./ORV_B1 2 PC_DETAIL.TMP"});
    const QStringList sent = sentBatches();
    EXPECT_EQ(run.shellLines, sent.size());
    // As few as fit: each shell line but the last leaves less room than one more line needs.
    EXPECT_LT(sent.size(), 100);
    for (qsizetype i = 0; i + 1 < sent.size(); ++i)
        EXPECT_GT(encodeServerText(sent[i]).size() + 1 + 4 + item("0000 it's \"x\" !y").size(),
                  kMaxTypedLineBytes);
    QStringList unpacked;
    for (const QString& s : sent) {
        EXPECT_LT(encodeServerText(s).size() + 1, 4096) << s.size();
        ASSERT_TRUE(s.endsWith(withExitStatus(QString())));
        unpacked += withoutStatusCheck(s).split(" && ");
    }
    EXPECT_EQ(unpacked, request);
    // Each shell line has the shell's line deadline, as the folder change had.
    for (const auto& s : server.sent()) EXPECT_EQ(s.deadlineSec, server.sent()[0].deadlineSec);
}

// A shell line that fails stops the run: its lines and all after them stay queued, nothing
// after it is sent, and the failure names the shell line.
TEST_F(QueueRunner, AFailedShellLineStopsTheRunAndKeepsItsLines) {
    const QString failing = item(QString("%1 it's \"x\" !y").arg(2500, 4, 10, QChar('0')));
    server.on(QRegularExpression(QRegularExpression::escape(failing)))
        .reply("bash: PC_DETAIL.TMP: No space left on device\n")
        .status(1);
    const QStringList before = queue;
    const BatchedRun run = runBatched(*shell, queue, 5000);
    EXPECT_FALSE(run.ok());
    EXPECT_EQ(run.result.failure.code, kSessionFailed);
    EXPECT_EQ(run.result.failure.text, "bash: PC_DETAIL.TMP: No space left on device");
    EXPECT_EQ(run.result.failure.line, sentBatches().last().chopped(withExitStatus("").size()));
    ASSERT_GT(run.failed.count, 1);
    EXPECT_TRUE(run.failed.line.contains(failing));
    EXPECT_EQ(queue, before.mid(run.failed.first));
    EXPECT_LE(run.failed.first, 2500);
    EXPECT_GT(run.failed.first + run.failed.count, 2500);
    EXPECT_EQ(run.shellLines, sentBatches().size());

    // A checked shell line that prints anything fails when the caller says so.
    FakeServer quiet;
    ServerFailure f;
    const auto s = quiet.openShell(siteShell(), f);
    quiet.on(QRegularExpression("'5 0001")).reply("bash: warning\n");
    QStringList small{item("0000"), item("0001")};
    const BatchedRun loud = runBatched(*s, small, -1, {.replyFails = true});
    EXPECT_EQ(loud.result.failure.text, "The server answered: bash: warning");
    EXPECT_EQ(small.size(), 2);
    QStringList again{item("0000"), item("0001")};
    EXPECT_TRUE(runBatched(*s, again).ok());
    EXPECT_TRUE(again.isEmpty());
}

// A Cancel while a shell line in the middle waits: the session ends, the run stops with
// kSessionCancelled, the lines of that shell line and every later one stay queued, and no
// other line goes out.
TEST_F(QueueRunner, ACancelInTheMiddleSendsNothingMoreAndKeepsTheRestQueued) {
    const QString held = item(QString("%1 it's \"x\" !y").arg(3000, 4, 10, QChar('0')));
    server.on(QRegularExpression(QRegularExpression::escape(held)))
        .blocksUntilCancel()
        .then([this](const QString&) { QTimer::singleShot(20, [this] { shell->cancel(); }); });
    const QStringList before = queue;
    const BatchedRun run = runBatched(*shell, queue, 5000);
    EXPECT_EQ(run.result.failure.code, kSessionCancelled);
    EXPECT_TRUE(run.failed.line.contains(held));
    EXPECT_EQ(queue, before.mid(run.failed.first));
    EXPECT_TRUE(queue.contains(held));
    EXPECT_EQ(queue.last(), "./ORV_B1 2 PC_DETAIL.TMP");
    EXPECT_TRUE(sentBatches().last().contains(held));
    EXPECT_FALSE(server.isShellOpen(0));
    EXPECT_FALSE(server.lines().contains("./ORV_B1 2 PC_DETAIL.TMP"));
}

}  // namespace
