// The user and button files: their formats, the digest and the grants, and fetching and
// reading the local copies through the fake server.
#include "access/AccessFiles.h"
#include "common/Globals.h"
#include "common/MD5.h"
#include "remote/ServerWork.h"
#include "support/DebugLogLines.h"
#include "support/FakeServer.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <functional>
#include <map>
#include <memory>

using namespace quillon;

namespace {

constexpr const char* kSecret1 = "E52D98C459819A11775936D8DFBB7929";  // "secret1"

// ---- stored digests ------------------------------------------------------------------------

struct DigestCase {
    const char* what;
    QByteArray content;  // the converted local copy
    QString password;
    bool matches;
};
void PrintTo(const DigestCase& c, std::ostream* os) {
    *os << c.what;
}

class UserFileDigest : public ::testing::TestWithParam<DigestCase> {};

TEST_P(UserFileDigest, ComparesFirstLineExactly) {
    const DigestCase& c = GetParam();
    EXPECT_EQ(UserFile::passwordMatches(c.password, UserFile::parseDigest(c.content)), c.matches)
        << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UserFileDigest,
    ::testing::Values(
        DigestCase{"as written", QByteArray(kSecret1) + "\r\n", "secret1", true},
        DigestCase{"no line end", QByteArray(kSecret1), "secret1", true},
        DigestCase{"only the first line counts", QByteArray(kSecret1) + "\r\nXYZ\r\n", "secret1",
                   true},
        DigestCase{"password case counts", QByteArray(kSecret1) + "\r\n", "Secret1", false},
        DigestCase{"lower-case digits", QByteArray(kSecret1).toLower() + "\r\n", "secret1", false},
        DigestCase{"trailing blank", QByteArray(kSecret1) + " \r\n", "secret1", false},
        DigestCase{"leading blank", " " + QByteArray(kSecret1) + "\r\n", "secret1", false},
        DigestCase{"a line before the digest", "\r\n" + QByteArray(kSecret1) + "\r\n", "secret1",
                   false},
        DigestCase{"empty file", QByteArray(), "secret1", false},
        DigestCase{"empty file, empty password", QByteArray(), "", false}),
    [](const auto& info) { return std::to_string(info.index); });

TEST(UserFileDigestText, IsMd5OfWindows1252Bytes) {
    // "café" is digested as 63 61 66 E9, whatever the program's own text encoding.
    EXPECT_EQ(UserFile::digestOf(QStringLiteral("caf\u00e9")),
              QStringLiteral("961F50F6282239D09E48F812C1CA7276"));
    EXPECT_EQ(UserFile::digestOf(QStringLiteral("caf\u00e9")),
              MD5().DigestBytesToHexStr(QByteArray("caf\xe9")));
    EXPECT_EQ(UserFile::digestOf(QStringLiteral("secret1")), QLatin1String(kSecret1));
}

// ---- button files --------------------------------------------------------------------------

struct ButtonCase {
    const char* what;
    QByteArray content;
    QStringList granted;
};
void PrintTo(const ButtonCase& c, std::ostream* os) {
    *os << c.what;
}

class ButtonFileGrants : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(ButtonFileGrants, GrantsFromLineTwoOn) {
    const ButtonCase& c = GetParam();
    const QStringList entries = ButtonFile::parseEntries(c.content);
    EXPECT_EQ(ButtonFile::grantedNames(entries), c.granted) << c.what;
}

const QByteArray kHeader = "ENABLED BUTTONS DO NOT REMOVE THIS LINE\r\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonFileGrants,
    ::testing::Values(
        ButtonCase{"header only", kHeader, {}}, ButtonCase{"empty file", QByteArray(), {}},
        ButtonCase{
            "two grants", kHeader + "01.cmddetail\r\n18.cmdedit\r\n", {"cmddetail", "cmdedit"}},
        ButtonCase{"header missing: the first grant is lost",
                   "01.cmddetail\r\n02.cmdAudit\r\n03.cmdcost\r\n",
                   {"cmdAudit", "cmdcost"}},
        ButtonCase{"duplicate line grants once",
                   kHeader + "04.cmdstats\r\n04.CMDSTATS\r\n05.cmdWatchdog\r\n",
                   {"cmdstats", "cmdWatchdog"}},
        ButtonCase{"short lines grant nothing and stop nothing",
                   kHeader + "x\r\n01.\r\n\r\n01\r\n02.cmdAudit\r\n",
                   {"cmdAudit"}},
        ButtonCase{"unknown name is kept, the rest still grants",
                   kHeader + "27.cmdnosuch\r\n03.cmdcost\r\n",
                   {"cmdnosuch", "cmdcost"}},
        ButtonCase{"a server file with CR LF ends", kHeader + "03.cmdcost\r\r\n", {"cmdcost"}},
        ButtonCase{"last line without an end", kHeader + "03.cmdcost", {"cmdcost"}}),
    [](const auto& info) { return std::to_string(info.index); });

TEST(ButtonFileMatch, NamesMatchWholeWithoutRegardToCase) {
    const QStringList entries =
        ButtonFile::parseEntries(kHeader + "18.cmdedit\r\n01.cmddetail\r\n");
    EXPECT_TRUE(ButtonFile::grants(entries, QStringLiteral("cmdEdit")));
    EXPECT_TRUE(ButtonFile::grants(entries, QStringLiteral("CMDDETAIL")));
    EXPECT_FALSE(ButtonFile::grants(entries, QStringLiteral("cmdedi")));
    EXPECT_FALSE(ButtonFile::grants(entries, QStringLiteral("cmddetails")));
    // Line 1 never grants, even when it names a button.
    EXPECT_FALSE(ButtonFile::grants(ButtonFile::parseEntries("11.cmdmanager\r\n"),
                                    QStringLiteral("cmdmanager")));
}

// The rights editor keeps each granted line as read, duplicates too; a line without a
// catalogue row is skipped.
TEST(ButtonFileRows, ReadsCatalogueRowsAndSkipsTheRest) {
    const QByteArray content =
        kHeader +
        "01.cmddetail\r\nab.cmdx\r\n18.cmdEdit \r\n7.cmdcrono\r\n99.cmdexit\r\n"
        "00.cmdnone\r\n05.\r\n18.cmdEdit \r\n";
    using G = ButtonFile::Grant;
    EXPECT_EQ(ButtonFile::grants(content),
              (QList<G>{{1, "01.cmddetail"}, {18, "18.cmdEdit "}, {18, "18.cmdEdit "}}));
    // What is not shown is kept, in file order, for a save to write back.
    EXPECT_EQ(ButtonFile::unshownLines(content),
              (QStringList{"ab.cmdx", "7.cmdcrono", "99.cmdexit", "00.cmdnone", "05."}));
}

// The catalogue's edges: its first and last rows grant, the row before the first and the one
// past the last are kept unshown, and the header is neither.
TEST(ButtonFileRows, TheFirstAndLastRowsAndTheRowsAroundThem) {
    using G = ButtonFile::Grant;
    struct Row {
        QByteArray line;
        bool shown;
    };
    for (const Row& r : {Row{"00.cmdnone", false}, Row{"01.cmddetail", true},
                         Row{"02.cmdAudit", true}, Row{"25.cmdx", true}, Row{"26.cmdunused", true},
                         Row{"27.cmdnext", false}, Row{"30.cmdx", false},
                         // The shortest line that names something after the row, and one less.
                         Row{"05.x", true}, Row{"05.", false}}) {
        SCOPED_TRACE(r.line.constData());
        const QByteArray content = kHeader + r.line + "\r\n";
        const QString line = QString::fromLatin1(r.line);
        const QList<G> shown{{r.line.left(2).toInt(), line}};
        EXPECT_EQ(ButtonFile::grants(content), r.shown ? shown : QList<G>{});
        EXPECT_EQ(ButtonFile::unshownLines(content), r.shown ? QStringList{} : QStringList{line});
    }
    // The header alone grants nothing and is not kept as a line of its own.
    EXPECT_TRUE(ButtonFile::grants(kHeader).isEmpty());
    EXPECT_TRUE(ButtonFile::unshownLines(kHeader).isEmpty());
}

// Only a line that starts with a row number and names no function is logged; the header and
// lines that start otherwise are passed over quietly.
TEST(ButtonFileRows, OnlyNumberedLinesWithoutAFunctionAreLogged) {
    testsupport::TempHome home;
    testsupport::startDebugLog();
    EXPECT_TRUE(ButtonFile::grants(kHeader + "a1.cmdx\r\n1a.cmdx\r\n27.cmdnext\r\n").isEmpty());
    EXPECT_EQ(testsupport::debugLogMessages(),
              QStringList{"Skipping button line that names no function: 27.cmdnext"});
}

// ---- the lines that write them -------------------------------------------------------------

// The line that makes the temporary file, for its name pattern as the line quotes it: the
// removal goes ahead of whatever EXIT trap the login set, which is kept.
QString madeWith(const QString& patternWord) {
    return QStringLiteral(
               R"x(quillon_keep_exit_trap() { trap >|"$1"; eval "set -- $(sed -n '/ EXIT$/p' "$1")" 2>/dev/null || set --; case ${3-} in 'rm -f "$qtmp"'*) ;; *) trap -- "rm -f \"\$qtmp\"${3:+; $3}" EXIT ;; esac; }; qtmp=$(mktemp )x") +
           patternWord + QStringLiteral(R"x() && quillon_keep_exit_trap "$qtmp" && : >|"$qtmp")x");
}

// The system's own lines for checked values; a value its check refuses goes quoted.
struct WriteCase {
    const char* what;
    std::function<FileWrite()> write;
    QStringList expected;  // content, access lines, verify line
};
void PrintTo(const WriteCase& c, std::ostream* os) {
    *os << c.what;
}

class AccessFileWrite : public ::testing::TestWithParam<WriteCase> {
protected:
    AccessFileWrite() { G().g_SiteHomedir[1] = QStringLiteral("/usr/varnel"); }
    testsupport::TempHome home;
};

// The content goes to a temporary file made new by mktemp, which gets the file's mode, owner
// and group before it is moved over the file (so the transfer login never meets a file with
// mktemp's mode or the shell login's umask); the file is then listed. Checked lines first, the
// logged ones (group, --reference) after them.
TEST_P(AccessFileWrite, LinesAsTheSystemWritesThem) {
    const FileWrite w = GetParam().write();
    EXPECT_EQ(
        QStringList{w.create} + w.content + w.access + w.kept + QStringList({w.move, w.verify}),
        GetParam().expected);
    EXPECT_EQ(w.discard, R"(rm -f "$qtmp")");
}

INSTANTIATE_TEST_SUITE_P(
    Writers, AccessFileWrite,
    ::testing::Values(
        WriteCase{"add user, user file",
                  [] {
                      return UserFile::writeLines("alice", kSecret1, UserFile::Writer::AddUser,
                                                  "varneltail");
                  },
                  {madeWith(QStringLiteral(R"x(.ALICE.XXXXXX)x")),
                   R"(echo E52D98C459819A11775936D8DFBB7929 >"$qtmp")", R"(sudo chmod 666 "$qtmp")",
                   R"(sudo chown varneltail "$qtmp")", R"(sudo chgrp varneltail "$qtmp")",
                   R"(mv -f "$qtmp" ALICE.USE)", "ls -1 ALICE.USE"}},
        WriteCase{"own password",
                  [] {
                      return UserFile::writeLines("Alice", kSecret1, UserFile::Writer::OwnPassword,
                                                  "varneltail");
                  },
                  {madeWith(QStringLiteral(R"x(.ALICE.XXXXXX)x")),
                   R"(echo E52D98C459819A11775936D8DFBB7929 >"$qtmp")", R"(sudo chmod 666 "$qtmp")",
                   R"(sudo chown root "$qtmp")", R"(sudo chgrp users "$qtmp")",
                   R"(mv -f "$qtmp" ALICE.USE)", "ls -1 ALICE.USE"}},
        WriteCase{"administrator password: mode and owner kept, group users",
                  [] {
                      return UserFile::writeLines("a.b-c_d", kSecret1,
                                                  UserFile::Writer::AdminPassword, "varneltail");
                  },
                  {madeWith(QStringLiteral(R"x(.A.B-C_D.XXXXXX)x")),
                   R"(echo E52D98C459819A11775936D8DFBB7929 >"$qtmp")", R"(sudo chmod 666 "$qtmp")",
                   R"(sudo chmod --reference=A.B-C_D.USE "$qtmp")",
                   R"(sudo chown --reference=A.B-C_D.USE "$qtmp")", R"(sudo chgrp users "$qtmp")",
                   R"(mv -f "$qtmp" A.B-C_D.USE)", "ls -1 A.B-C_D.USE"}},
        WriteCase{
            "add user, button file",
            [] {
                return ButtonFile::writeLines(1, "alice", {"01.cmddetail", "18.cmdedit"}, true,
                                              "varneltail");
            },
            {madeWith(QStringLiteral(R"x(.ALICE.XXXXXX)x")),
             "sudo rm -f /usr/varnel/ACL/BUTTONS/ALICE.BUT",
             R"(echo ENABLED BUTTONS DO NOT REMOVE THIS LINE >"$qtmp")",
             R"(printf '%s\n' 01.cmddetail >>"$qtmp")", R"(printf '%s\n' 18.cmdedit >>"$qtmp")",
             R"(sudo chmod 666 "$qtmp")", R"(sudo chown varneltail "$qtmp")",
             R"(sudo chgrp varneltail "$qtmp")", R"(mv -f "$qtmp" ALICE.BUT)", "ls -1 ALICE.BUT"}},
        WriteCase{"rights editing: mode, owner and group kept",
                  [] { return ButtonFile::writeLines(1, "alice", {"03.cmdcost"}, false, ""); },
                  {madeWith(QStringLiteral(R"x(.ALICE.XXXXXX)x")),
                   R"(echo ENABLED BUTTONS DO NOT REMOVE THIS LINE >"$qtmp")",
                   R"(printf '%s\n' 03.cmdcost >>"$qtmp")", R"(sudo chmod 666 "$qtmp")",
                   R"(sudo chmod --reference=ALICE.BUT "$qtmp")",
                   R"(sudo chown --reference=ALICE.BUT "$qtmp")", R"(mv -f "$qtmp" ALICE.BUT)",
                   "ls -1 ALICE.BUT"}},
        WriteCase{"values their checks refuse",
                  [] {
                      G().g_SiteHomedir[1] = "/usr/var nel";
                      const FileWrite u = UserFile::writeLines(
                          "al ice", "e52d; id", UserFile::Writer::AddUser, "Var Tail");
                      const FileWrite b =
                          ButtonFile::writeLines(1, "al ice", {"01.cmd$(id)"}, false, "Var Tail");
                      return FileWrite{
                          b.file,
                          u.create,
                          u.content + u.access + u.kept + QStringList{u.move, b.create} + b.content,
                          b.access,
                          b.kept,
                          b.move,
                          b.verify,
                          b.discard};
                  },
                  {madeWith(QStringLiteral(R"x('.AL ICE.XXXXXX')x")), R"(echo 'e52d; id' >"$qtmp")",
                   R"(sudo chmod 666 "$qtmp")", R"(sudo chown 'Var Tail' "$qtmp")",
                   R"(sudo chgrp 'Var Tail' "$qtmp")", R"(mv -f "$qtmp" 'AL ICE.USE')",
                   madeWith(QStringLiteral(R"x('.AL ICE.XXXXXX')x")),
                   R"(echo ENABLED BUTTONS DO NOT REMOVE THIS LINE >"$qtmp")",
                   R"(printf '%s\n' '01.cmd$(id)' >>"$qtmp")", R"(sudo chmod 666 "$qtmp")",
                   R"(sudo chmod --reference='AL ICE.BUT' "$qtmp")",
                   R"(sudo chown --reference='AL ICE.BUT' "$qtmp")",
                   R"(mv -f "$qtmp" 'AL ICE.BUT')", "ls -1 'AL ICE.BUT'"}}),
    [](const auto& info) { return std::to_string(info.index); });

// Lines the rights editor keeps go back byte for byte: what echo would take for an option or
// an escape is printed as text, and a control character, which no typed shell line may hold,
// goes as an octal escape of printf's format.
struct KeptLineCase {
    const char* what;
    QString line;
    const char* sent;
};
void PrintTo(const KeptLineCase& c, std::ostream* os) {
    *os << c.what;
}
class KeptButtonLine : public ::testing::TestWithParam<KeptLineCase> {};

TEST_P(KeptButtonLine, IsWrittenByteForByte) {
    G().g_SiteHomedir[1] = QStringLiteral("/usr/varnel");
    const FileWrite w = ButtonFile::writeLines(1, "alice", {GetParam().line}, false, "");
    ASSERT_EQ(w.content.size(), 2);
    EXPECT_EQ(w.content.at(1), QString::fromUtf8(GetParam().sent));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, KeptButtonLine,
    ::testing::Values(KeptLineCase{"-n", "-n", R"(printf '%s\n' '-n' >>"$qtmp")"},
                      KeptLineCase{"-e", "-e", R"(printf '%s\n' '-e' >>"$qtmp")"},
                      KeptLineCase{"-E", "-E", R"(printf '%s\n' '-E' >>"$qtmp")"},
                      KeptLineCase{"backslashes", R"(99.a\tb\c)",
                                   R"(printf '%s\n' '99.a\tb\c' >>"$qtmp")"},
                      KeptLineCase{"empty", "", R"(printf '%s\n' '' >>"$qtmp")"},
                      KeptLineCase{"a tab", "99.cmd\tx", R"(printf '99.cmd\011x\n' >>"$qtmp")"},
                      KeptLineCase{"a tab, % and \\ and a quote", "-%\t\\'",
                                   R"(printf '\055%%\011\\'\''\n' >>"$qtmp")"},
                      KeptLineCase{"a C1 code kept as its byte", QString(QChar(0x81)) + "x",
                                   R"(printf '\201x\n' >>"$qtmp")"}),
    [](const auto& info) { return std::to_string(info.index); });

// The digest counts 120 characters: a longer new password, or one with a character the
// digest's Windows-1252 bytes cannot hold, is refused; 120 is taken.
TEST(NewPassword, LongerThanTheDigestCountsOrNotWindows1252IsRefused) {
    EXPECT_TRUE(newPasswordProblem(QString(120, QLatin1Char('a'))).isEmpty());
    EXPECT_TRUE(newPasswordProblem(QString(119, QLatin1Char('a')) + QChar(0xE9)).isEmpty());
    EXPECT_TRUE(newPasswordProblem(QString(121, QLatin1Char('a'))).contains("at most 120"));
    EXPECT_TRUE(newPasswordProblem(QStringLiteral("p\u0141ss")).contains("Windows-1252"));
    // What the refusal protects: the digest itself stays as it is.
    EXPECT_EQ(UserFile::digestOf(QString(121, QLatin1Char('a'))),
              UserFile::digestOf(QString(120, QLatin1Char('a')) + QLatin1Char('b')));
}

// ---- fetching ------------------------------------------------------------------------------

class AccessFileFetch : public ::testing::Test {
protected:
    AccessFileFetch() {
        G().g_SiteIPAddress[1] = QStringLiteral("10.0.0.7");
        G().g_SiteSSHPort[1] = QStringLiteral("22");
        G().g_SiteHomedir[1] = QStringLiteral("/usr/varnel");
        local = siteDownloadFolder(QStringLiteral("Sim"));
        ServerFailure failure;
        files = ServerWork::instance().openFiles(filesRequestForSite(1), failure);
    }
    testsupport::TempHome home;
    testsupport::FakeServer server;
    QString local;
    std::unique_ptr<ServerFiles> files;
};

// Both files from their folders into the site's download folder, read from the converted copy.
TEST_F(AccessFileFetch, FetchesIntoTheDownloadFolderAndReadsTheConvertedCopy) {
    server.addFile(QStringLiteral("/usr/varnel/ACL/USERS/ZED_T.USE"), QByteArray(kSecret1) + "\n");
    server.addFile(QStringLiteral("/usr/varnel/ACL/BUTTONS/ZED_T.BUT"),
                   "ENABLED BUTTONS DO NOT REMOVE THIS LINE\n01.cmddetail\n18.cmdEdit\n");
    ASSERT_TRUE(files);
    const auto stored = UserFile::fetchDigest(*files, 1, local, QStringLiteral("Zed_t"));
    ASSERT_TRUE(stored.has_value());
    EXPECT_TRUE(UserFile::passwordMatches(QStringLiteral("secret1"), *stored));
    const auto entries = ButtonFile::fetchEntries(*files, 1, local, QStringLiteral("zed_T"));
    ASSERT_TRUE(entries.has_value());
    EXPECT_EQ(ButtonFile::grantedNames(*entries),
              (QStringList{QStringLiteral("cmddetail"), QStringLiteral("cmdEdit")}));
    ASSERT_EQ(server.fetches().size(), 2u);
    EXPECT_EQ(server.fetches()[0].localPath, local + "/ZED_T.LICU");
    EXPECT_EQ(server.fetches()[1].localPath, local + "/ZED_T.BUTU");
    EXPECT_EQ(home.read(QStringLiteral("Sim/download/ZED_T.LIC")), QByteArray(kSecret1) + "\r\n");
    EXPECT_TRUE(QFile::exists(local + "/ZED_T.BUT"));
}

// An old local copy must never stand in for a file that could not be fetched.
TEST_F(AccessFileFetch, FailedFetchLeavesNoOldCopy) {
    home.write(QStringLiteral("Sim/download/NOSUCHUSER.LICU"), QByteArray(kSecret1) + "\n");
    home.write(QStringLiteral("Sim/download/NOSUCHUSER.LIC"), QByteArray(kSecret1) + "\r\n");
    home.write(QStringLiteral("Sim/download/NOSUCHUSER.BUTU"), kHeader + "01.cmddetail\n");
    home.write(QStringLiteral("Sim/download/NOSUCHUSER.BUT"), kHeader + "01.cmddetail\r\n");
    ASSERT_TRUE(files);
    ServerFailure why;
    EXPECT_FALSE(
        UserFile::fetchDigest(*files, 1, local, QStringLiteral("nosuchuser"), &why).has_value());
    EXPECT_EQ(why.text, QStringLiteral("Could not fetch /usr/varnel/ACL/USERS/NOSUCHUSER.USE: the "
                                       "server has no such file"));
    EXPECT_FALSE(ButtonFile::fetchEntries(*files, 1, local, QStringLiteral("nosuchuser")));
    for (const char* f : {"NOSUCHUSER.LICU", "NOSUCHUSER.LIC", "NOSUCHUSER.BUTU", "NOSUCHUSER.BUT"})
        EXPECT_FALSE(QFile::exists(local + "/" + f)) << f;
}

// ---- the demo's users ------------------------------------------------------------------------

QByteArray sourceFile(const QString& relative) {
    QFile f(QStringLiteral(QUILLON_SOURCE_DIR "/") + relative);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << relative.toStdString();
    return f.readAll();
}

// The README's table of the demo's users: each row's user and password.
std::map<QString, QString> readmeUsers() {
    std::map<QString, QString> out;
    const QString readme = QString::fromUtf8(sourceFile(QStringLiteral("README.md")));
    const qsizetype table = readme.indexOf(QStringLiteral("| User | Password |"));
    EXPECT_GE(table, 0) << "the README has no table of demo users";
    static const QRegularExpression row(QStringLiteral("^\\| `([^`]+)` \\| `([^`]+)` \\|"));
    for (const QString& line : readme.mid(table).split(QLatin1Char('\n')).mid(2)) {
        const QRegularExpressionMatch m = row.match(line);
        if (!m.hasMatch()) break;
        out[m.captured(1)] = m.captured(2);
    }
    return out;
}

// The demo's users (sim/site/ACL, which sim/start puts on the stand-in server) are exactly the
// README's, with its passwords, and each has the grants the README gives it.
TEST(DemoUsers, AreExactlyTheReadmesWithItsPasswordsAndGrants) {
    const std::map<QString, QString> users = readmeUsers();
    const std::map<QString, int> grantCount = {{QStringLiteral("admin"), 26},
                                               {QStringLiteral("alice"), 3}};
    QStringList expectedUsers, expectedButtons;
    for (const auto& [user, password] : users) {
        expectedUsers << UserFile::fileName(user);
        expectedButtons << ButtonFile::fileName(user);
    }
    expectedUsers.sort();
    expectedButtons.sort();
    const QDir acl(QStringLiteral(QUILLON_SOURCE_DIR "/sim/site/ACL"));
    const auto files = QDir::Files | QDir::Hidden;
    EXPECT_EQ(QDir(acl.filePath(QStringLiteral("USERS")))
                  .entryList(files, QDir::Name)
                  .join(' ')
                  .toStdString(),
              expectedUsers.join(' ').toStdString());
    EXPECT_EQ(QDir(acl.filePath(QStringLiteral("BUTTONS")))
                  .entryList(files, QDir::Name)
                  .join(' ')
                  .toStdString(),
              expectedButtons.join(' ').toStdString());
    EXPECT_EQ(users.size(), grantCount.size());
    for (const auto& [user, password] : users) {
        SCOPED_TRACE(user.toStdString());
        const QByteArray stored =
            sourceFile(QStringLiteral("sim/site/ACL/USERS/") + UserFile::fileName(user));
        EXPECT_EQ(stored, UserFile::digestOf(password).toLatin1() + '\n');
        const QByteArray buttons =
            sourceFile(QStringLiteral("sim/site/ACL/BUTTONS/") + ButtonFile::fileName(user));
        EXPECT_TRUE(buttons.startsWith(QByteArray(ButtonFile::kHeader) + '\n'));
        const QStringList entries = ButtonFile::parseEntries(buttons);
        const QStringList granted = ButtonFile::grantedNames(entries);
        // Every line after the header grants a button of its own.
        EXPECT_EQ(granted.size(), entries.size() - 1) << entries.join('|').toStdString();
        const auto count = grantCount.find(user);
        ASSERT_NE(count, grantCount.end()) << "a README user this test does not know";
        EXPECT_EQ(granted.size(), count->second) << granted.join(' ').toStdString();
    }
    const QStringList alice = ButtonFile::grantedNames(
        ButtonFile::parseEntries(sourceFile(QStringLiteral("sim/site/ACL/BUTTONS/ALICE.BUT"))));
    EXPECT_EQ(alice, (QStringList{QStringLiteral("cmddetail"), QStringLiteral("cmdedit"),
                                  QStringLiteral("cmdpasswd")}));
}

}  // namespace
