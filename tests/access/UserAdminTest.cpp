// The user-administration windows through the fake server: the lines each one sends, what a
// reply refuses, the picker's rows and moves, the enabling chains, and that no name the server
// lists or a user types steers its shell. The user and button files are the stand-in server's.
#include "LoginTestSupport.h"
#include "access/PasswordWindows.h"
#include "access/UserAdmin.h"
#include "access/frmPermissions.h"
#include "access/frmdeluser.h"
#include "access/frmmodusers.h"
#include "common/ButtonCatalogue.h"
#include "common/Globals.h"
#include "common/ShellQuote.h"
#include "common/SiteContext.h"
#include "common/SiteTargets.h"
#include "platform/TextCodec.h"
#include "support/ChosenSite.h"
#include "support/Controls.h"
#include "support/DebugLogLines.h"
#include "support/FakeServer.h"
#include "support/ScriptedPrompter.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <functional>
#include <vector>

using namespace quillon;
using testsupport::control;
using testsupport::FakeServer;
using testsupport::ScriptedPrompter;

namespace {

const QString kUsers = QStringLiteral("/usr/varnel/ACL/USERS");
const QString kButtons = QStringLiteral("/usr/varnel/ACL/BUTTONS");
const QString kHeaderLine = QStringLiteral("ENABLED BUTTONS DO NOT REMOVE THIS LINE");
constexpr const char* kSecret1Digest = "E52D98C459819A11775936D8DFBB7929";

QString checked(const QString& line) {
    return line + QStringLiteral("; echo \"rc=$?\"");
}

// The temporary file of a write, as the lines after its creation name it.
const QString kTemp = QStringLiteral(R"("$qtmp")");
// Whether the user ZED has a file, by test's status.
const QString kZedLookup = QStringLiteral("test -e ZED.USE || test -h ZED.USE");
// The user list's line: no glob, the old list removed, the new one readable by every login.
const QString kListing = QStringLiteral(
    R"(rm -f UNAME.TXT && qnames=$(ls -1) && printf '%s\n' "$qnames" | sed -n '/[.]USE$/p' )"
    R"(>UNAME.TXT && chmod 644 UNAME.TXT)");

// The lines of a checked file write in the file's folder, as the fake records them: the
// temporary file made new, the first text echoed into it and the others printed, all in one
// checked shell line joined by " && ", the access lines, given as "sudo chmod 666 %1" (the
// checked ones as checked(...)), then the move and the listing.
QStringList writeLines(const QString& file, const QStringList& texts, const QStringList& access) {
    const QString stem = file.left(file.lastIndexOf(QLatin1Char('.')));
    QStringList lines{checked(
        QStringLiteral(
            R"x(quillon_keep_exit_trap() { trap >|"$1"; eval "set -- $(sed -n '/ EXIT$/p' "$1")" 2>/dev/null || set --; case ${3-} in 'rm -f "$qtmp"'*) ;; *) trap -- "rm -f \"\$qtmp\"${3:+; $3}" EXIT ;; esac; }; qtmp=$(mktemp .%1.XXXXXX) && quillon_keep_exit_trap "$qtmp" && : >|"$qtmp")x")
            .arg(stem))};
    QStringList content;
    for (qsizetype i = 0; i < texts.size(); ++i)
        content << (i ? QStringLiteral("printf '%s\\n' %1 >>%2").arg(texts[i], kTemp)
                      : QStringLiteral("echo %1 >%2").arg(texts[i], kTemp));
    if (!content.isEmpty()) lines << checked(content.join(QStringLiteral(" && ")));
    for (const QString& line : access) lines << line.arg(kTemp);
    lines << checked(QStringLiteral("mv -f %1 %2").arg(kTemp, file))
          << checked(QStringLiteral("ls -1 ") + file);
    return lines;
}
// The button lines printed by the shell lines sent, each as it stands in its shell line.
QStringList printed(const QStringList& sent) {
    QStringList out;
    for (const QString& line : sent)
        for (const QString& part :
             QString(line).remove(checked(QString())).split(QStringLiteral(" && ")))
            if (part.startsWith(QStringLiteral(R"(printf '%s\n' )"))) out << part;
    return out;
}
// The access lines of a write that names mode, owner and group: mode and owner checked.
QStringList namedAccess(const QString& owner, const QString& group) {
    return {checked(QStringLiteral("sudo chmod 666 %1")),
            checked(QStringLiteral("sudo chown %1 %2").arg(owner, QStringLiteral("%1"))),
            QStringLiteral("sudo chgrp %1 %2").arg(group, QStringLiteral("%1"))};
}
// The access lines of a rewrite that keeps the replaced file's mode and owner.
QStringList keptAccess(const QString& file) {
    return {checked(QStringLiteral("sudo chmod 666 %1")),
            QStringLiteral("sudo chmod --reference=%1 %2").arg(file, QStringLiteral("%1")),
            QStringLiteral("sudo chown --reference=%1 %2").arg(file, QStringLiteral("%1"))};
}

class AdminOnFake : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::configureFakeSite(1);
        fillButtonCatalogue();
        logintest::forEachTestUserFile(
            [this](const QString& path, const QByteArray& bytes) { server.addFile(path, bytes); });
        // ls as bash answers for a file that is not there; the user list is written.
        server.on(QRegularExpression(QStringLiteral("^ls ")))
            .reply(QStringLiteral("ls: cannot access 'X': No such file or directory\n"))
            .status(2);
        // Nothing is there by test's status; the user list is written.
        server.on(QRegularExpression(QStringLiteral("^test -e "))).status(1);
        server.on(userListingLine()).reply(QString());
    }

    // The server lists what a write put in place.
    void listsAfterWrite(const QString& file) {
        server.on(QStringLiteral("ls -1 ") + file).reply(file + QLatin1Char('\n'));
    }
    // UNAME.TXT as the listing leaves it.
    void listing(const QByteArray& names) { server.addFile(kUsers + "/UNAME.TXT", names); }
    static void pick(QComboBox* box, const QString& name) {
        const int i = box->findText(name);
        ASSERT_GE(i, 0) << name.toStdString();
        box->setCurrentIndex(i);
        emit box->activated(i);
    }
    static void highlight(QListWidget* list, const QString& text) {
        const auto found = list->findItems(text, Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << text.toStdString();
        list->setCurrentItem(found.first());
    }
    static QStringList texts(const QListWidget* list) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
        return out;
    }

    testsupport::TempHome home;
    ScriptedPrompter prompter;
    FakeServer server;
    testsupport::ChosenSite site{1, QStringLiteral("Sim")};
};

// Each window with its caption and its controls under their names, the texts they show.
TEST_F(AdminOnFake, WindowsHaveTheirCaptionsAndControls) {
    listing("ALICE.USE\n");
    struct Shown {
        std::unique_ptr<QWidget> window;
        QString caption;
        QStringList controls;
        QList<QPair<QString, QString>> buttons;
    };
    Shown shown[] = {
        {std::make_unique<frmPermissions>(),
         "User Permissions",
         {"txtadduser", "txtaddpasswd", "txtconfirmpasswd", "lstDivision", "lstDivisionHidden",
          "lstItem", "lstItemHidden"},
         {{"cmdadd", ">>"}, {"cmdremove", "<<"}, {"cmdadduser", "Add User"}}},
        {std::make_unique<frmmodusers>(),
         "Modify Users Permissions",
         {"cbousers", "lstDivision", "lstDivisionHidden", "lstItem", "lstItemHidden"},
         {{"cmdadd", ">>"}, {"cmdremove", "<<"}, {"cmdmoduser", "Modify User"}}},
        {std::make_unique<frmchangepasswd>(),
         "Admin Manage Passwords",
         {"cbousers", "txtnewpasswd", "txtconfirmpasswd"},
         {{"cmdchgpasswd", "Change Password"}}},
        {std::make_unique<frmpasswd>(),
         "Change Password",
         {"txtuser", "txtoldpasswd", "txtnewpasswd", "txtconfirmpasswd"},
         {{"cmdmodpasswd", "Change Password"}}},
        {std::make_unique<frmdeluser>(),
         "Delete Users",
         {"cbousers"},
         {{"cmddeleteuser", "Delete User"}}},
    };
    for (const Shown& s : shown) {
        SCOPED_TRACE(s.caption.toStdString());
        EXPECT_EQ(s.window->windowTitle(), s.caption);
        for (const QString& name : s.controls)
            EXPECT_TRUE(s.window->findChild<QWidget*>(name)) << name.toStdString();
        for (const auto& [name, text] : s.buttons) {
            const auto* b = control<QPushButton>(s.window.get(), name);
            EXPECT_EQ(b->text(), text);
        }
        for (const char* hidden : {"lstDivisionHidden", "lstItemHidden"})
            if (auto* list = s.window->findChild<QListWidget*>(QLatin1String(hidden)))
                EXPECT_TRUE(list->isHidden());
        if (auto* box = s.window->findChild<QLineEdit*>(QStringLiteral("txtconfirmpasswd")))
            EXPECT_EQ(box->echoMode(), QLineEdit::Password);
    }
}

// ---- add user --------------------------------------------------------------------------------

class AddUser : public AdminOnFake {
protected:
    void SetUp() override {
        AdminOnFake::SetUp();
        w = std::make_unique<frmPermissions>();
        w->show();
    }
    void enter(const QString& name, const QString& password) {
        w->txtadduser->setText(name);
        w->txtaddpasswd->setText(password);
        w->txtconfirmpasswd->setText(password);
    }
    void grant(const QString& label) {
        highlight(w->picker->lstDivision, label);
        testsupport::click(w->picker->cmdadd);
    }
    std::unique_ptr<frmPermissions> w;
};

// Granted out of order, written in row order; a lower-case name writes upper-case files and is
// shown as typed; the button file goes first, each file through its temporary name.
TEST_F(AddUser, WritesTheButtonFileThenTheUserFile) {
    enter(QStringLiteral("zed"), QStringLiteral("secret1"));
    grant(QStringLiteral("18.UTL Configure Sites"));
    grant(QStringLiteral("01.RPT Detail Report"));
    listsAfterWrite(QStringLiteral("ZED.BUT"));
    listsAfterWrite(QStringLiteral("ZED.USE"));
    prompter.ok();
    testsupport::click(w->cmdadduser);

    EXPECT_EQ(prompter.messages(), QStringList{QStringLiteral("User zedadded.")});
    EXPECT_EQ(w->result(), QDialog::Accepted);
    ASSERT_EQ(server.shellRequests().size(), 1u);
    EXPECT_FALSE(server.shellRequests()[0].folder.has_value());
    QStringList expected{QStringLiteral("cd /usr/varnel/ACL/USERS/"), checked(kZedLookup),
                         QStringLiteral("cd /usr/varnel/ACL/BUTTONS/")};
    QStringList buttons =
        writeLines(QStringLiteral("ZED.BUT"),
                   {kHeaderLine, QStringLiteral("01.cmddetail"), QStringLiteral("18.cmdedit")},
                   namedAccess(QStringLiteral("varneltail"), QStringLiteral("varneltail")));
    buttons.insert(1, checked(QStringLiteral("sudo rm -f /usr/varnel/ACL/BUTTONS/ZED.BUT")));
    expected << buttons << QStringLiteral("cd /usr/varnel/ACL/USERS/")
             << writeLines(QStringLiteral("ZED.USE"),
                           {QStringLiteral("E52D98C459819A11775936D8DFBB7929")},
                           namedAccess(QStringLiteral("varneltail"), QStringLiteral("varneltail")));
    EXPECT_EQ(server.linesOf(0), expected);
    EXPECT_FALSE(server.isShellOpen(0));
}

// Granting walks down the offered list, the highlight on the row that moved up, and nothing
// highlighted after the last; every row is then written in row order.
TEST_F(AddUser, EveryOfferedRowIsWrittenInRowOrder) {
    G().g_Express = true;
    G().g_UnusedReport = true;
    w = std::make_unique<frmPermissions>();
    w->show();
    enter(QStringLiteral("zed"), QStringLiteral("pw"));
    QListWidget* offered = w->picker->lstDivision;
    ASSERT_EQ(offered->count(), kButtonCount);
    offered->setCurrentRow(0);
    for (int row = 1; row <= kButtonCount; ++row) {
        ASSERT_EQ(offered->currentRow(), 0);
        testsupport::click(w->picker->cmdadd);
    }
    EXPECT_EQ(offered->count(), 0);
    EXPECT_EQ(offered->currentItem(), nullptr);
    listsAfterWrite(QStringLiteral("ZED.BUT"));
    listsAfterWrite(QStringLiteral("ZED.USE"));
    prompter.ok();
    testsupport::click(w->cmdadduser);
    QStringList expected;
    for (int row = 1; row <= kButtonCount; ++row)
        expected << QStringLiteral(R"(printf '%s\n' %1 >>"$qtmp")").arg(G().g_ButtonNames[row]);
    EXPECT_EQ(printed(server.lines()), expected);
    // All in one shell line, with the header before them.
    EXPECT_EQ(server.lines().filter(QStringLiteral(R"(printf '%s\n' )")).size(), 1);
}

// A name that could steer the shell or name another file is refused by addUser itself, before
// anything is sent, whoever calls it: a refusal, told with the warning's icon.
TEST_F(AddUser, ChecksItsOwnName) {
    for (const char* name : {"zed;id", "zed e", "-zed", ".zed", "*"}) {
        const Outcome outcome = addUser(1, QLatin1String(name), QStringLiteral("pw"), {});
        EXPECT_EQ(outcome.kind, Outcome::Kind::Refused) << name;
        EXPECT_EQ(outcome.icon, platform::Icon::Exclamation) << name;
        EXPECT_TRUE(outcome.text.endsWith(userNameRule())) << outcome.text.toStdString();
    }
    EXPECT_TRUE(server.shellRequests().empty());
}

// Once the move of the user file may have run, the user may be there and a retry would be
// refused as a taken name: such a failure says "may not have been added". Before it, and when
// the move surely failed, the user was not added.
struct AddFailureCase {
    const char* what;
    const char* line;  // the line that fails
    enum { TimesOut, Refused, NotListed } how;
    bool mayBeThere;
};
void PrintTo(const AddFailureCase& c, std::ostream* os) {
    *os << c.what;
}
class AddUserFailure : public AddUser, public ::testing::WithParamInterface<AddFailureCase> {};

TEST_P(AddUserFailure, ToldByWhereItFailed) {
    const AddFailureCase& c = GetParam();
    listsAfterWrite(QStringLiteral("ZED.BUT"));
    listsAfterWrite(QStringLiteral("ZED.USE"));
    auto rule = server.on(QString::fromLatin1(c.line));
    if (c.how == AddFailureCase::TimesOut) rule.timesOut();
    if (c.how == AddFailureCase::Refused) rule.reply(QStringLiteral("mv: cannot move")).status(1);
    if (c.how == AddFailureCase::NotListed) rule.reply(QString());
    enter(QStringLiteral("zed"), QStringLiteral("secret1"));
    grant(QStringLiteral("01.RPT Detail Report"));
    prompter.ok();
    testsupport::click(w->cmdadduser);
    const QString told = prompter.messages().last();
    EXPECT_TRUE(told.startsWith(c.mayBeThere
                                    ? QStringLiteral("The user zed may not have been added.")
                                    : QStringLiteral("The user zed was not added.")))
        << told.toStdString();
    // The password's digest is never shown, not even in the failed line.
    EXPECT_FALSE(told.contains(QLatin1String(kSecret1Digest))) << told.toStdString();
    EXPECT_NE(w->result(), QDialog::Accepted);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AddUserFailure,
    ::testing::Values(AddFailureCase{"the digest line times out",
                                     R"(echo E52D98C459819A11775936D8DFBB7929 >"$qtmp")",
                                     AddFailureCase::TimesOut, false},
                      AddFailureCase{"the mode line times out", R"(sudo chmod 666 "$qtmp")",
                                     AddFailureCase::TimesOut, false},
                      AddFailureCase{"the move is refused", R"(mv -f "$qtmp" ZED.USE)",
                                     AddFailureCase::Refused, false},
                      AddFailureCase{"the move times out", R"(mv -f "$qtmp" ZED.USE)",
                                     AddFailureCase::TimesOut, true},
                      AddFailureCase{"the file is not listed after the move", "ls -1 ZED.USE",
                                     AddFailureCase::NotListed, true},
                      AddFailureCase{"the listing times out", "ls -1 ZED.USE",
                                     AddFailureCase::TimesOut, true}),
    [](const auto& info) { return std::to_string(info.index); });

// The name is taken by test's status alone: its words, and whatever else the server prints,
// in any language, decide nothing; a status test cannot give is told, nothing written.
struct NameCase {
    const char* what;
    int status;  // -1: the line times out
    const char* reply;
    enum { Free, Taken, Failed } then;
};
void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.what;
}
class AddUserName : public AddUser, public ::testing::WithParamInterface<NameCase> {};

TEST_P(AddUserName, IsTakenByTheStatusOfTheTest) {
    const NameCase& c = GetParam();
    auto rule = server.on(kZedLookup);
    if (c.status < 0)
        rule.timesOut();
    else
        rule.reply(QString::fromUtf8(c.reply)).status(c.status);
    listsAfterWrite(QStringLiteral("ZED.BUT"));
    listsAfterWrite(QStringLiteral("ZED.USE"));
    enter(QStringLiteral("Zed"), QStringLiteral("pw"));
    grant(QStringLiteral("02.RPT Audit Report"));
    prompter.ok();
    testsupport::click(w->cmdadduser);
    const QStringList sent = server.lines();
    ASSERT_GE(sent.size(), 2);
    EXPECT_EQ(sent[1], checked(kZedLookup));
    if (c.then == NameCase::Free) {
        EXPECT_EQ(prompter.messages(), QStringList{QStringLiteral("User Zedadded.")});
        return;
    }
    ASSERT_EQ(prompter.messages().size(), 1);
    if (c.then == NameCase::Taken)
        EXPECT_EQ(prompter.messages()[0],
                  QStringLiteral("You Need Pick a differnet Username User exists!"));
    else
        EXPECT_TRUE(
            prompter.messages()[0].startsWith(QStringLiteral("The user Zed was not added.")))
            << prompter.messages()[0].toStdString();
    EXPECT_EQ(sent.size(), 2) << sent.join('|').toStdString();
    EXPECT_NE(w->result(), QDialog::Accepted);
    EXPECT_EQ(w->picker->lstItemHidden->count(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, AddUserName,
    ::testing::Values(NameCase{"not there", 1, "", NameCase::Free},
                      NameCase{"there", 0, "", NameCase::Taken},
                      // A start file's or a notice's words, in German, beside the status.
                      NameCase{"not there, words in German", 1,
                               "Datei oder Verzeichnis nicht gefunden\n", NameCase::Free},
                      NameCase{"there, words in English", 0, "No such file or directory\n",
                               NameCase::Taken},
                      NameCase{"test fails", 2, "test: too many arguments\n", NameCase::Failed},
                      NameCase{"the test times out", -1, "", NameCase::Failed}),
    [](const auto& info) { return std::to_string(info.index); });

// A step of the writing before the user file is in place that fails is told with the user not
// added, the window stays open
// with its entries, and nothing after the failed step is sent.
struct AddStepCase {
    const char* name;
    std::function<void(testsupport::FakeServer&)> fault;
    const char* lastLine;  // the last line sent before the temporary file's removal, if any
    bool discarded;        // the temporary file is removed after it
};
void PrintTo(const AddStepCase& c, std::ostream* os) {
    *os << c.name;
}
class AddUserStepFailure : public AddUser, public ::testing::WithParamInterface<AddStepCase> {};

TEST_P(AddUserStepFailure, IsToldAndStopsThere) {
    const AddStepCase& c = GetParam();
    listsAfterWrite(QStringLiteral("ZED.BUT"));
    listsAfterWrite(QStringLiteral("ZED.USE"));
    c.fault(server);
    enter(QStringLiteral("zed"), QStringLiteral("secret1"));
    grant(QStringLiteral("01.RPT Detail Report"));
    prompter.ok();
    testsupport::click(w->cmdadduser);
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(
        prompter.messages()[0].startsWith(QStringLiteral("The user zed was not added.\r\n\r\n")))
        << prompter.messages()[0].toStdString();
    EXPECT_NE(w->result(), QDialog::Accepted);
    EXPECT_EQ(w->txtadduser->text(), QStringLiteral("zed"));
    EXPECT_EQ(w->picker->lstItemHidden->count(), 1);
    QStringList sent = server.lines();
    if (c.discarded) {
        ASSERT_FALSE(sent.isEmpty());
        EXPECT_EQ(sent.takeLast(), QStringLiteral(R"(rm -f "$qtmp")"));
    }
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_EQ(sent.last(), checked(QString::fromLatin1(c.lastLine)));
    EXPECT_FALSE(server.isShellOpen(0));
}

INSTANTIATE_TEST_SUITE_P(
    Steps, AddUserStepFailure,
    ::testing::Values(
        AddStepCase{
            "AButtonFileContentLine",
            [](testsupport::FakeServer& s) {
                s.on(QRegularExpression(QRegularExpression::escape(
                         QStringLiteral(R"(printf '%s\n' 01.cmddetail >>"$qtmp")"))))
                    .status(1);
            },
            // The content's one shell line: the header and the granted row.
            R"(echo ENABLED BUTTONS DO NOT REMOVE THIS LINE >"$qtmp" && printf '%s\n' 01.cmddetail >>"$qtmp")",
            true},
        AddStepCase{"TheUserFileMove",
                    [](testsupport::FakeServer& s) {
                        s.on(QStringLiteral(R"(mv -f "$qtmp" ZED.USE)")).status(1);
                    },
                    R"(mv -f "$qtmp" ZED.USE)", true},
        AddStepCase{"TheSessionLost",
                    [](testsupport::FakeServer& s) {
                        s.on(QStringLiteral(R"(sudo chmod 666 "$qtmp")")).dropsSession();
                    },
                    R"(sudo chmod 666 "$qtmp")", false}),
    [](const auto& info) { return std::string(info.param.name); });

// A blank typed into the name box is taken out again and told; the rest of the name stays.
TEST_F(AddUser, ABlankTypedInTheNameIsRefused) {
    w->txtadduser->setFocus();
    prompter.ok();
    QTest::keyClicks(w->txtadduser, QStringLiteral("ze d"));
    EXPECT_EQ(w->txtadduser->text(), QStringLiteral("zed"));
    EXPECT_EQ(prompter.messages(),
              QStringList{QStringLiteral("You can not have Spaces in the User Name")});
    EXPECT_TRUE(prompter.prompts()[0].title.isEmpty());
    EXPECT_TRUE(server.shellRequests().empty());
}

// Checks in the Part's order; none of them sends a line, and a refusal changes nothing, so a
// request after one sends only its own lines.
TEST_F(AddUser, RefusalsSendNothing) {
    struct Step {
        QString name, password, confirm;
        bool grant;
        QString message;
    };
    const Step steps[] = {
        {"", "pw", "pw", false, "You need to enter a user name!!"},
        {"zed", "", "", false, "You need to enter a Password"},
        {"zed;rm", "pw", "pw", false, userNameRule()},
        // The digest is taken over Windows-1252 bytes: "?w" would stand for it.
        {"zed", QString::fromUtf8("\u0141w"), QString::fromUtf8("\u0141w"), false,
         QString::fromUtf8("The password may not hold the character \"\u0141\" (U+0141): the "
                           "server's text is Windows-1252, which has no code for it.")},
        {"zed", "pw", "pw", false, "You Need to add Functions to this users"},
    };
    for (const Step& s : steps) {
        w->txtadduser->setText(s.name);
        w->txtaddpasswd->setText(s.password);
        w->txtconfirmpasswd->setText(s.confirm);
        prompter.ok();
        testsupport::click(w->cmdadduser);
        EXPECT_EQ(prompter.messages().last(), s.message);
    }
    // A matching confirmation, grants, then another password: compared again on the click.
    enter(QStringLiteral("zed"), QStringLiteral("pw"));
    grant(QStringLiteral("05.RPT Watchdog Report"));
    w->txtaddpasswd->setText(QStringLiteral("other"));
    EXPECT_TRUE(w->picker->lstDivision->isEnabled());
    prompter.ok();
    testsupport::click(w->cmdadduser);
    EXPECT_EQ(prompter.messages().last(),
              QStringLiteral("Passwords do not Match Please try again"));
    EXPECT_TRUE(server.shellRequests().empty());

    w->txtaddpasswd->setText(QStringLiteral("pw"));
    listsAfterWrite(QStringLiteral("ZED.BUT"));
    listsAfterWrite(QStringLiteral("ZED.USE"));
    prompter.ok();
    testsupport::click(w->cmdadduser);
    EXPECT_EQ(prompter.messages().last(), QStringLiteral("User zedadded."));
    EXPECT_EQ(printed(server.lines()),
              QStringList{QStringLiteral(R"(printf '%s\n' 05.cmdWatchdog >>"$qtmp")")});
}

// Name, password, matching confirmation: each box opens the next; emptying one closes the
// later ones again, their texts kept.
TEST_F(AddUser, EntryChainOpensThePickerOnAMatchingConfirmation) {
    const auto pickerOn = [&] {
        return w->picker->lstDivision->isEnabled() && w->picker->lstItem->isEnabled() &&
               w->picker->cmdadd->isEnabled() && w->picker->cmdremove->isEnabled();
    };
    EXPECT_FALSE(w->txtaddpasswd->isEnabled());
    EXPECT_FALSE(pickerOn());
    w->txtadduser->setText(QStringLiteral("z"));
    EXPECT_TRUE(w->txtaddpasswd->isEnabled());
    EXPECT_FALSE(w->txtconfirmpasswd->isEnabled());
    w->txtaddpasswd->setText(QStringLiteral("Pw"));
    EXPECT_TRUE(w->txtconfirmpasswd->isEnabled());
    w->txtconfirmpasswd->setText(QStringLiteral("pw"));
    EXPECT_FALSE(pickerOn());
    w->txtconfirmpasswd->setText(QStringLiteral("Pw"));
    EXPECT_TRUE(pickerOn());
    w->txtadduser->clear();
    EXPECT_FALSE(w->txtaddpasswd->isEnabled());
    EXPECT_FALSE(w->txtconfirmpasswd->isEnabled());
    EXPECT_FALSE(pickerOn());
    EXPECT_EQ(w->txtconfirmpasswd->text(), QStringLiteral("Pw"));
    EXPECT_TRUE(w->cmdadduser->isEnabled());
}

// Rows 24 and 25 come with the second edition, row 26 with the unused-stations report.
struct FlagCase {
    bool express, unused;
    QList<int> hidden;
};
class PickerRows : public ::testing::TestWithParam<FlagCase> {};

TEST_P(PickerRows, FlagsDecideTheLastRows) {
    testsupport::TempHome home;
    fillButtonCatalogue();
    G().g_Express = GetParam().express;
    G().g_UnusedReport = GetParam().unused;
    ButtonPicker picker;
    picker.loadButtons();
    QStringList expected;
    QStringList names;
    for (int row = 1; row <= kButtonCount; ++row) {
        if (GetParam().hidden.contains(row)) continue;
        expected << G().g_ButtonLabels[row];
        names << G().g_ButtonNames[row];
    }
    EXPECT_EQ(picker.available().texts(), expected);
    EXPECT_EQ(picker.available().keys(), names);
}

INSTANTIATE_TEST_SUITE_P(Editions, PickerRows,
                         ::testing::Values(FlagCase{false, false, {24, 25, 26}},
                                           FlagCase{true, false, {26}},
                                           FlagCase{false, true, {24, 25}},
                                           FlagCase{true, true, {}}));

// ---- the user list -----------------------------------------------------------------------------

// A listed name that fails the name check never reaches a box, so never a shell line.
TEST(UserListing, SkipsAndLogsWhatNamesNoUser) {
    testsupport::TempHome home;
    testsupport::startDebugLog();
    EXPECT_EQ(parseUserList("ALICE.USE\n[A].USE\nA.USE\nx\n.USE\nB.USE.bak\n$(id).USE\n"),
              (QStringList{"ALICE", "A"}));
    const QStringList log = testsupport::debugLogMessages();
    for (const char* line : {"[A].USE", "x", ".USE", "B.USE.bak", "$(id).USE"})
        EXPECT_TRUE(log.contains(QStringLiteral("Skipping listed user file that names no user: ") +
                                 QLatin1String(line)))
            << line;
}

TEST_F(AdminOnFake, UserListIsMadeOnTheServerAndFetchedAfresh) {
    home.write(QStringLiteral("Sim/download/usernames.use"), "OLD.USE\n");
    home.write(QStringLiteral("Sim/download/usernameunix.use"), "OLD.USE\r\n");
    listing("CAFE.USE\nALICE.USE\n");
    frmdeluser w;
    EXPECT_EQ(server.linesOf(0), (QStringList{QString(), QStringLiteral("cd /usr/varnel/ACL/USERS"),
                                              checked(kListing)}));
    ASSERT_EQ(server.fetches().size(), 1u);
    EXPECT_EQ(server.fetches()[0].remotePath, kUsers + "/UNAME.TXT");
    EXPECT_EQ(server.fetches()[0].localPath, home.file("Sim/download/usernames.use"));
    EXPECT_EQ(home.read(QStringLiteral("Sim/download/usernameunix.use")),
              QByteArray("CAFE.USE\r\nALICE.USE\r\n"));
    ASSERT_EQ(w.cbousers->count(), 2);
    EXPECT_EQ(w.cbousers->itemText(0), QStringLiteral("CAFE"));
    EXPECT_EQ(w.cbousers->currentIndex(), -1);
}

// No users: the list is empty; the box stays empty and nothing is told. A list that cannot be
// fetched is told, never taken from an old copy.
TEST_F(AdminOnFake, EmptyAndMissingUserLists) {
    listing("");
    {
        frmchangepasswd w;
        EXPECT_EQ(w.cbousers->count(), 0);
        EXPECT_FALSE(w.txtnewpasswd->isEnabled());
        EXPECT_FALSE(w.cmdchgpasswd->isEnabled());
        EXPECT_TRUE(prompter.messages().isEmpty());
    }
    server.removeFile(kUsers + "/UNAME.TXT");
    home.write(QStringLiteral("Sim/download/usernames.use"), "OLD.USE\n");
    prompter.ok();
    frmmodusers w;
    EXPECT_EQ(w.cbousers->count(), 0);
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.messages()[0].startsWith(
        QStringLiteral("The users of site Sim could not be listed.\r\n\r\nCould not fetch ")))
        << prompter.messages()[0].toStdString();
    EXPECT_FALSE(w.cmdmoduser->isEnabled());
}

// A listing the server could not write leaves the old UNAME.TXT: it is told by the line's
// status, with the server's words, and nothing of the old list is shown.
struct ListingCase {
    const char* what;
    int status;
    const char* reply;
};
void PrintTo(const ListingCase& c, std::ostream* os) {
    *os << c.what;
}
class UserListingReply : public AdminOnFake, public ::testing::WithParamInterface<ListingCase> {};

TEST_P(UserListingReply, AListNotWrittenIsTold) {
    const ListingCase& c = GetParam();
    // As the session reads the server's bytes; a German server's are UTF-8.
    server.on(kListing).reply(platform::fromCp1252(c.reply)).status(c.status);
    listing("OLD.USE\n");
    if (c.status != 0) prompter.ok();
    frmdeluser w;
    if (c.status == 0) {
        EXPECT_EQ(w.cbousers->count(), 1);
        EXPECT_TRUE(prompter.messages().isEmpty());
        return;
    }
    EXPECT_EQ(w.cbousers->count(), 0);
    EXPECT_TRUE(server.fetches().empty());
    ASSERT_EQ(prompter.messages().size(), 1);
    const QString said = *c.reply ? QString::fromUtf8(c.reply).trimmed()
                                  : QStringLiteral("exit status %1").arg(c.status);
    EXPECT_TRUE(prompter.messages()[0].startsWith(
        QStringLiteral("The users of site Sim could not be listed.\r\n\r\nThe server could not "
                       "write the user list: ") +
        said))
        << prompter.messages()[0].toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Replies, UserListingReply,
    ::testing::Values(
        ListingCase{"written", 0, ""},
        // Words on the way, in any language, are no failure while the status is 0.
        ListingCase{"written, with words", 0, "ls: Warnung\n"},
        ListingCase{"list not writable", 1, "-bash: UNAME.TXT: Permission denied\n"},
        // A server in German: its words reach the user readable, not as mojibake.
        ListingCase{"not writable, in German", 1,
                    "sh: 1: cannot create UNAME.TXT: Keine Berechtigung f\xC3\xBCr Stra\xC3\x9F"
                    "e\n"},
        ListingCase{"disk full, no words", 1, ""}),
    [](const auto& info) { return std::to_string(info.index); });

// ---- rights editing ------------------------------------------------------------------------

class ModifyRights : public AdminOnFake {
protected:
    void SetUp() override {
        AdminOnFake::SetUp();
        listing("ALICE.USE\nDUPE.USE\nHEADONLY.USE\nNOBUT.USE\nX24.USE\n");
        server.addFile(kButtons + "/X24.BUT", (kHeaderLine + "\n24.cmddatabase\n").toLatin1());
        w = std::make_unique<frmmodusers>();
        w->show();
    }
    void save() { testsupport::click(w->cmdmoduser); }
    std::unique_ptr<frmmodusers> w;
};

// Lines go back exactly as read: a duplicate twice, a name in another case as it stood; lines
// without a catalogue row are left out and logged. The row is taken from the offered side once.
TEST_F(ModifyRights, WritesTheLinesBackAsRead) {
    testsupport::startDebugLog();
    EXPECT_FALSE(w->cmdmoduser->isEnabled());
    EXPECT_FALSE(w->picker->lstDivision->isEnabled());
    pick(w->cbousers, QStringLiteral("ALICE"));
    EXPECT_EQ(texts(w->picker->lstItem),
              (QStringList{"01.RPT Detail Report", "18.UTL Configure Sites",
                           "22.USER Modify users Passwords"}));
    EXPECT_EQ(texts(w->picker->lstItemHidden),
              (QStringList{"01.cmddetail", "18.cmdedit", "22.CMDPASSWD"}));
    EXPECT_EQ(w->picker->lstDivision->count(), 23 - 3);
    EXPECT_TRUE(testsupport::debugLogMessages().contains(
        QStringLiteral("Skipping button line that names no function: 27.cmdnosuch")));

    pick(w->cbousers, QStringLiteral("DUPE"));
    EXPECT_EQ(texts(w->picker->lstItemHidden),
              (QStringList{"04.cmdstats", "04.cmdstats", "05.cmdWatchdog"}));
    EXPECT_EQ(w->picker->lstDivision->count(), 23 - 2);
    EXPECT_EQ(home.read(QStringLiteral("Sim/download/DUPE.BUT")),
              QByteArray("ENABLED BUTTONS DO NOT REMOVE THIS LINE\r\n04.cmdstats\r\n04.cmdstats\r\n"
                         "05.cmdWatchdog\r\n"));

    listsAfterWrite(QStringLiteral("DUPE.BUT"));
    prompter.ok();
    save();
    EXPECT_EQ(prompter.messages(), QStringList{QStringLiteral("USERS SETTINGS MODIFIED")});
    EXPECT_EQ(w->result(), QDialog::Accepted);
    ASSERT_EQ(server.shellRequests().size(), 2u);
    EXPECT_EQ(server.linesOf(1),
              QStringList{QStringLiteral("cd /usr/varnel/ACL/BUTTONS/")} +
                  writeLines(QStringLiteral("DUPE.BUT"),
                             {kHeaderLine, "04.cmdstats", "04.cmdstats", "05.cmdWatchdog"},
                             keptAccess(QStringLiteral("DUPE.BUT"))));
    const QStringList log = testsupport::debugLogMessages();
    EXPECT_EQ(log.count(QStringLiteral("adding 04.cmdstats  from lstItemHidden.Text")), 2);
    EXPECT_TRUE(log.contains(QStringLiteral("DONE RUNNING REPORT")));
}

// Keys on the closed box while a user's grants are read move nothing: the box, the lists and
// Save all stay with the user whose grants were asked for.
TEST_F(ModifyRights, KeysOnTheBoxWhileGrantsAreReadChangeNothing) {
    const int alice = w->cbousers->findText(QStringLiteral("ALICE"));
    ASSERT_GE(alice, 0);
    w->cbousers->setCurrentIndex(alice);
    int reads = 0;
    server.onFetch(kButtons + "/ALICE.BUT", [&] {
        ++reads;
        QTest::keyClick(w->cbousers, Qt::Key_Down);
        QTest::keyClick(w->cbousers, Qt::Key_Down);
    });
    emit w->cbousers->activated(alice);
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(w->cbousers->currentText(), QStringLiteral("ALICE"));
    EXPECT_EQ(texts(w->picker->lstItemHidden),
              (QStringList{"01.cmddetail", "18.cmdedit", "22.CMDPASSWD"}));

    listsAfterWrite(QStringLiteral("ALICE.BUT"));
    prompter.ok();
    save();
    EXPECT_TRUE(printed(server.lines())
                    .contains(QStringLiteral(R"(printf '%s\n' 01.cmddetail >>"$qtmp")")));
}

// A grant of a row the edition does not offer is shown and written again; granting a row and
// taking it back leaves both sides as they were.
TEST_F(ModifyRights, HiddenRowKeptAndMovesRestoreTheOrder) {
    pick(w->cbousers, QStringLiteral("X24"));
    EXPECT_EQ(texts(w->picker->lstItem), QStringList{"24.UTL Database"});
    EXPECT_EQ(w->picker->lstDivision->count(), 23);

    const QStringList offered = texts(w->picker->lstDivision);
    const QStringList offeredKeys = texts(w->picker->lstDivisionHidden);
    highlight(w->picker->lstDivision, QStringLiteral("02.RPT Audit Report"));
    emit w->picker->lstDivision->itemDoubleClicked(w->picker->lstDivision->currentItem());
    EXPECT_EQ(w->picker->lstDivision->currentItem()->text(), QStringLiteral("03.RPT Cost Report"));
    EXPECT_EQ(texts(w->picker->lstItem), (QStringList{"02.RPT Audit Report", "24.UTL Database"}));
    highlight(w->picker->lstItem, QStringLiteral("02.RPT Audit Report"));
    testsupport::click(w->picker->cmdremove);
    EXPECT_EQ(texts(w->picker->lstDivision), offered);
    EXPECT_EQ(texts(w->picker->lstDivisionHidden), offeredKeys);

    listsAfterWrite(QStringLiteral("X24.BUT"));
    prompter.ok();
    save();
    EXPECT_TRUE(printed(server.lines())
                    .contains(QStringLiteral(R"(printf '%s\n' 24.cmddatabase >>"$qtmp")")));
}

// Taking every grant back asks first: No sends nothing, Yes writes the header alone. A user
// without a button file has no grants, which is no failure.
TEST_F(ModifyRights, RevokingEveryGrantAsksAndWritesTheHeaderOnly) {
    pick(w->cbousers, QStringLiteral("NOBUT"));
    EXPECT_TRUE(prompter.messages().isEmpty());
    EXPECT_EQ(w->picker->lstItem->count(), 0);
    pick(w->cbousers, QStringLiteral("DUPE"));
    while (w->picker->lstItem->count() > 0) {
        w->picker->lstItem->setCurrentRow(0);
        testsupport::click(w->picker->cmdremove);
    }
    prompter.no();
    save();
    EXPECT_EQ(server.shellRequests().size(), 1u);
    EXPECT_NE(w->result(), QDialog::Accepted);

    listsAfterWrite(QStringLiteral("DUPE.BUT"));
    prompter.yes().ok();
    save();
    ASSERT_EQ(prompter.prompts().size(), 3u);
    EXPECT_EQ(prompter.prompts()[1].buttons, platform::Buttons::YesNo);
    EXPECT_EQ(server.linesOf(1), QStringList{QStringLiteral("cd /usr/varnel/ACL/BUTTONS/")} +
                                     writeLines(QStringLiteral("DUPE.BUT"), {kHeaderLine},
                                                keptAccess(QStringLiteral("DUPE.BUT"))));
    EXPECT_EQ(prompter.messages().last(), QStringLiteral("USERS SETTINGS MODIFIED"));
}

// What the editor does not show stays in the file: lines of no catalogue row go back after
// the shown grants, as they stood. Only a button file the server does not have means "no
// grants": a copy that could not be written here ("No such file or directory" of the local
// folder) is a failure, and Save stays off.
TEST_F(ModifyRights, KeepsWhatItDoesNotShow) {
    server.addFile(kButtons + "/DUPE.BUT",
                   (kHeaderLine + "\n99.cmdexitbackup\n04.cmdstats\n05.\n").toLatin1());
    pick(w->cbousers, QStringLiteral("DUPE"));
    EXPECT_EQ(texts(w->picker->lstItemHidden), QStringList{"04.cmdstats"});
    highlight(w->picker->lstDivision, QStringLiteral("01.RPT Detail Report"));
    testsupport::click(w->picker->cmdadd);
    listsAfterWrite(QStringLiteral("DUPE.BUT"));
    prompter.ok();
    save();
    EXPECT_EQ(prompter.messages().last(), QStringLiteral("USERS SETTINGS MODIFIED"));
    EXPECT_EQ(server.linesOf(1), QStringList{QStringLiteral("cd /usr/varnel/ACL/BUTTONS/")} +
                                     writeLines(QStringLiteral("DUPE.BUT"),
                                                {kHeaderLine, "01.cmddetail", "04.cmdstats",
                                                 "99.cmdexitbackup", "05."},
                                                keptAccess(QStringLiteral("DUPE.BUT"))));
}

// The catalogue's edges through the window: the last row (26, not on offer in this edition)
// is shown granted and written again, the first row too; the row past the last is kept as it
// stood; the first and the last row on offer move across and back.
TEST_F(ModifyRights, TheFirstAndLastRowsGoThroughTheWindow) {
    server.addFile(kButtons + "/DUPE.BUT",
                   (kHeaderLine + "\n26.cmdunusedstations\n01.cmddetail\n27.cmdnext\n").toLatin1());
    pick(w->cbousers, QStringLiteral("DUPE"));
    EXPECT_EQ(texts(w->picker->lstItemHidden),
              (QStringList{"01.cmddetail", "26.cmdunusedstations"}));
    EXPECT_EQ(texts(w->picker->lstItem),
              (QStringList{"01.RPT Detail Report", "26.RPT UnUsed Station Report"}));
    const QStringList offered = texts(w->picker->lstDivision);
    ASSERT_EQ(offered.size(), 22);
    EXPECT_EQ(offered.first(), QStringLiteral("02.RPT Audit Report"));
    EXPECT_EQ(offered.last(), QStringLiteral("23.USER Delete users"));

    for (const QString& label : {offered.first(), offered.last()}) {
        highlight(w->picker->lstDivision, label);
        emit w->picker->lstDivision->itemDoubleClicked(w->picker->lstDivision->currentItem());
    }
    EXPECT_EQ(w->picker->lstDivision->count(), 20);
    highlight(w->picker->lstItem, QStringLiteral("02.RPT Audit Report"));
    testsupport::click(w->picker->cmdremove);
    EXPECT_EQ(texts(w->picker->lstDivision).first(), QStringLiteral("02.RPT Audit Report"));

    listsAfterWrite(QStringLiteral("DUPE.BUT"));
    prompter.ok();
    save();
    EXPECT_EQ(prompter.messages().last(), QStringLiteral("USERS SETTINGS MODIFIED"));
    EXPECT_EQ(server.linesOf(1).join('\n').toStdString(),
              (QStringList{QStringLiteral("cd /usr/varnel/ACL/BUTTONS/")} +
               writeLines(QStringLiteral("DUPE.BUT"),
                          {kHeaderLine, "01.cmddetail", "23.cmddeluser", "26.cmdunusedstations",
                           "27.cmdnext"},
                          keptAccess(QStringLiteral("DUPE.BUT"))))
                  .join('\n')
                  .toStdString());
}

TEST_F(ModifyRights, OnlyAMissingServerFileMeansNoGrants) {
    server.failFetch(kButtons + "/ALICE.BUT", kSessionFailed,
                     QStringLiteral("Could not fetch %1: could not write %2: No such file or "
                                    "directory")
                         .arg(kButtons + "/ALICE.BUT", home.file("Sim/download/ALICE.BUTU")));
    prompter.ok();
    pick(w->cbousers, QStringLiteral("ALICE"));
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.messages().last().startsWith(
        QStringLiteral("The functions of ALICE could not be read.")))
        << prompter.messages().last().toStdString();
    EXPECT_FALSE(w->cmdmoduser->isEnabled());

    pick(w->cbousers, QStringLiteral("NOBUT"));  // the server has no NOBUT.BUT
    EXPECT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(w->cmdmoduser->isEnabled());
    EXPECT_EQ(w->picker->lstItem->count(), 0);
}

// Grants that could not be read are never saved over, and a write the server does not confirm
// is told as such, with the window left open.
TEST_F(ModifyRights, UnreadOrUnconfirmedGrantsAreNotClaimed) {
    server.failFetch(kButtons + "/ALICE.BUT", kSessionTimedOut);
    prompter.ok();
    pick(w->cbousers, QStringLiteral("ALICE"));
    EXPECT_TRUE(prompter.messages().last().startsWith(
        QStringLiteral("The functions of ALICE could not be read.")));
    EXPECT_FALSE(w->cmdmoduser->isEnabled());
    EXPECT_FALSE(w->picker->lstDivision->isEnabled());

    pick(w->cbousers, QStringLiteral("DUPE"));
    server.on(QStringLiteral(R"(mv -f "$qtmp" DUPE.BUT)"))
        .reply(QStringLiteral("mv: cannot move: Disk quota exceeded"))
        .status(1);
    prompter.ok();
    save();
    EXPECT_TRUE(prompter.messages().last().startsWith(
        QStringLiteral("The functions of DUPE were not changed.\r\n\r\nmv: cannot move")))
        << prompter.messages().last().toStdString();
    EXPECT_EQ(prompter.prompts().back().icon, platform::Icon::Exclamation);
    EXPECT_NE(w->result(), QDialog::Accepted);
    EXPECT_TRUE(server.lines().filter(QStringLiteral("ls -1 DUPE.BUT")).isEmpty());
}

// ---- passwords -------------------------------------------------------------------------------

// The user file holds the new digest once the move has put it in place, as the server would.
class Passwords : public AdminOnFake {
protected:
    void storesOnMove(const QString& user) {
        server.on(QStringLiteral(R"(mv -f "$qtmp" %1.USE)").arg(user))
            .then([this, user](const QString&) {
                const QString echo =
                    server.lines()
                        .filter(QRegularExpression(QStringLiteral(R"(^echo \S+ >"\$qtmp")")))
                        .first();
                server.addFile(kUsers + "/" + user + ".USE",
                               echo.section(QLatin1Char(' '), 1, 1).toLatin1() + "\n");
            });
        listsAfterWrite(user + ".USE");
    }
};

TEST_F(Passwords, OwnWindowChecksTheOldOneAndWritesAsRoot) {
    G().g_UserName = QStringLiteral("alice");
    frmpasswd w;
    EXPECT_EQ(w.txtuser->text(), QStringLiteral("alice"));
    EXPECT_FALSE(w.txtnewpasswd->isEnabled());
    w.txtoldpasswd->setText(QStringLiteral("secret1"));
    EXPECT_TRUE(w.txtnewpasswd->isEnabled());
    EXPECT_FALSE(w.txtconfirmpasswd->isEnabled());
    w.txtnewpasswd->setText(QStringLiteral("pass2"));
    w.txtconfirmpasswd->setText(QStringLiteral("pass2"));
    EXPECT_TRUE(w.cmdmodpasswd->isEnabled());
    w.txtnewpasswd->clear();
    EXPECT_FALSE(w.txtconfirmpasswd->isEnabled());
    EXPECT_FALSE(w.cmdmodpasswd->isEnabled());
    EXPECT_EQ(w.txtconfirmpasswd->text(), QStringLiteral("pass2"));
    w.txtnewpasswd->setText(QStringLiteral("pass2"));
    w.txtconfirmpasswd->setText(QStringLiteral("pass2"));
    w.txtoldpasswd->clear();
    EXPECT_FALSE(w.txtnewpasswd->isEnabled());
    EXPECT_FALSE(w.cmdmodpasswd->isEnabled());
    w.txtoldpasswd->setText(QStringLiteral("secret1"));
    w.txtconfirmpasswd->setText(QStringLiteral("pass2 "));
    w.txtconfirmpasswd->setText(QStringLiteral("pass2"));

    // A new password changed after the confirmation matched is caught on the click.
    w.txtnewpasswd->setText(QStringLiteral("pass3"));
    EXPECT_TRUE(w.cmdmodpasswd->isEnabled());
    prompter.ok();
    QTest::mouseClick(w.cmdmodpasswd, Qt::LeftButton);
    EXPECT_EQ(prompter.messages().last(),
              QStringLiteral("Passwords do not Match Please try again"));
    EXPECT_TRUE(server.filesRequests().empty());
    // A character without a Windows-1252 code: its digest would be another password's.
    w.txtnewpasswd->setText(QString::fromUtf8("pass\u20ac\u0142"));
    w.txtconfirmpasswd->setText(QString::fromUtf8("pass\u20ac\u0142"));
    prompter.ok();
    QTest::mouseClick(w.cmdmodpasswd, Qt::LeftButton);
    EXPECT_TRUE(prompter.messages().last().startsWith(
        QString::fromUtf8("The password may not hold the character \"\u0142\" (U+0142)")))
        << prompter.messages().last().toStdString();
    EXPECT_TRUE(server.filesRequests().empty());
    EXPECT_TRUE(server.shellRequests().empty());
    w.txtnewpasswd->setText(QStringLiteral("pass2"));
    w.txtconfirmpasswd->setText(QStringLiteral("pass2"));

    home.write(QStringLiteral("Sim/download/ALICE.LIC"), "stale\r\n");
    storesOnMove(QStringLiteral("ALICE"));
    prompter.ok();
    QTest::mouseClick(w.cmdmodpasswd, Qt::LeftButton);
    EXPECT_EQ(prompter.messages().last(), QStringLiteral("Password Changed"));
    EXPECT_EQ(w.result(), QDialog::Accepted);
    ASSERT_EQ(server.shellRequests().size(), 1u);
    const QString digest = UserFile::digestOf(QStringLiteral("pass2"));
    EXPECT_EQ(server.linesOf(0),
              QStringList{QStringLiteral("cd /usr/varnel/ACL/USERS/")} +
                  writeLines(QStringLiteral("ALICE.USE"), {digest},
                             namedAccess(QStringLiteral("root"), QStringLiteral("users"))));
    // The old digest before, the new one read back after.
    ASSERT_EQ(server.fetches().size(), 2u);
    for (const auto& f : server.fetches()) EXPECT_EQ(f.remotePath, kUsers + "/ALICE.USE");
    for (const char* f : {"ALICE.LICU", "ALICE.LIC"})
        EXPECT_FALSE(QFile::exists(home.file(QStringLiteral("Sim/download/") + f))) << f;
}

// The stored digest is compared as text: a lower-case one refuses every old password, the
// local copies stay and nothing is written.
TEST_F(Passwords, LowerCaseStoredDigestRefusesEveryOldPassword) {
    G().g_UserName = QStringLiteral("lower");
    frmpasswd w;
    for (const char* old : {"secret1", "SECRET1", "e52d98c459819a11775936d8dfbb7929"}) {
        w.txtoldpasswd->setText(QLatin1String(old));
        w.txtnewpasswd->setText(QStringLiteral("n"));
        w.txtconfirmpasswd->setText(QStringLiteral("n"));
        prompter.ok();
        QTest::mouseClick(w.cmdmodpasswd, Qt::LeftButton);
        EXPECT_EQ(prompter.messages().last(),
                  QStringLiteral("Old password did not match Please Try again"));
    }
    EXPECT_TRUE(server.shellRequests().empty());
    EXPECT_EQ(home.read(QStringLiteral("Sim/download/LOWER.LIC")),
              QByteArray("e52d98c459819a11775936d8dfbb7929\r\n"));
    EXPECT_NE(w.result(), QDialog::Accepted);
}

// A confirmation differing only in case never enables the button, and a password changed
// after the confirmation matched is caught on the click; the user's group alone is set.
TEST_F(Passwords, AdminWindowComparesExactlyAndSetsTheGroup) {
    listing("ALICE.USE\nCAFE.USE\n");
    frmchangepasswd w;
    EXPECT_FALSE(w.txtnewpasswd->isEnabled());
    pick(w.cbousers, QStringLiteral("CAFE"));
    EXPECT_TRUE(w.txtnewpasswd->isEnabled());
    w.txtnewpasswd->setText(QStringLiteral("Secret"));
    w.txtconfirmpasswd->setText(QStringLiteral("secret"));
    EXPECT_FALSE(w.cmdchgpasswd->isEnabled());
    w.txtconfirmpasswd->setText(QStringLiteral("Secret"));
    EXPECT_TRUE(w.cmdchgpasswd->isEnabled());
    w.txtnewpasswd->setText(QStringLiteral("secret"));
    EXPECT_TRUE(w.cmdchgpasswd->isEnabled());
    prompter.ok();
    QTest::mouseClick(w.cmdchgpasswd, Qt::LeftButton);
    EXPECT_EQ(prompter.messages().last(),
              QStringLiteral("Passwords do not Match Please try again"));
    EXPECT_EQ(server.shellRequests().size(), 1u);  // the listing's

    w.txtconfirmpasswd->setText(QStringLiteral("secret"));
    storesOnMove(QStringLiteral("CAFE"));
    prompter.ok();
    QTest::mouseClick(w.cmdchgpasswd, Qt::LeftButton);
    EXPECT_EQ(prompter.messages().last(), QStringLiteral("Password Changed"));
    EXPECT_EQ(server.linesOf(1),
              QStringList{QStringLiteral("cd /usr/varnel/ACL/USERS/")} +
                  writeLines(QStringLiteral("CAFE.USE"), {UserFile::digestOf("secret")},
                             keptAccess(QStringLiteral("CAFE.USE"))
                                 << QStringLiteral("sudo chgrp users %1")));
}

// A written password that the transfer login does not read back is not claimed changed.
TEST_F(Passwords, UnconfirmedPasswordIsNotClaimed) {
    listing("CAFE.USE\n");
    frmchangepasswd w;
    pick(w.cbousers, QStringLiteral("CAFE"));
    w.txtnewpasswd->setText(QStringLiteral("x"));
    w.txtconfirmpasswd->setText(QStringLiteral("x"));
    listsAfterWrite(QStringLiteral("CAFE.USE"));  // listed, but the old digest stays
    prompter.ok();
    QTest::mouseClick(w.cmdchgpasswd, Qt::LeftButton);
    EXPECT_TRUE(prompter.messages().last().startsWith(
        QStringLiteral("The password may not have been changed.")))
        << prompter.messages().last().toStdString();
    EXPECT_NE(w.result(), QDialog::Accepted);
}

// ---- delete user -------------------------------------------------------------------------------

// One spelling per user: a user file whose name is not in upper case is no login's, and the
// windows would edit ALICE's files for it, so it is left out and told. A name that came from a
// broken listing (a file name holding a CR) is not told deleted: the server must list its file.
TEST_F(AdminOnFake, EveryListedUserIsOneFile) {
    listing("alice.USE\nALICE.USE\nALICE.USE\rBOB.USE\n");
    prompter.ok();
    frmdeluser w;
    w.show();
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(prompter.messages().last(),
              QStringLiteral("These user files are not listed: the login looks a user up by the "
                             "name in upper case, so their names belong to no user.\r\n\r\n"
                             "alice.USE"));
    EXPECT_EQ(w.cbousers->findText(QStringLiteral("alice")), -1);
    pick(w.cbousers, QStringLiteral("BOB"));
    prompter.yes().ok();
    testsupport::click(w.cmddeleteuser);
    ASSERT_FALSE(prompter.messages().isEmpty());
    EXPECT_TRUE(
        prompter.messages().last().startsWith(QStringLiteral("The user BOB was not deleted.")))
        << prompter.messages().last().toStdString();
    EXPECT_NE(w.result(), QDialog::Accepted);
    EXPECT_TRUE(server.lines().filter(QStringLiteral("rm -f B")).isEmpty());
}

TEST_F(AdminOnFake, DeleteUserAsksAndRefusesTheCurrentUser) {
    G().g_UserName = QStringLiteral("Cafe");
    listing("[A].USE\nA.USE\nCAFE.USE\n");
    frmdeluser w;
    w.show();
    ASSERT_EQ(w.cbousers->count(), 2);  // "[A]" was skipped
    prompter.ok();
    testsupport::click(w.cmddeleteuser);
    EXPECT_EQ(prompter.messages().last(), QStringLiteral("Please choose the user to delete."));
    pick(w.cbousers, QStringLiteral("CAFE"));
    prompter.ok();
    testsupport::click(w.cmddeleteuser);
    EXPECT_EQ(prompter.messages().last(),
              QStringLiteral("you can't delete current Login User Cafe"));
    pick(w.cbousers, QStringLiteral("A"));
    prompter.no();
    testsupport::click(w.cmddeleteuser);
    EXPECT_EQ(prompter.prompts().back().text,
              QStringLiteral("Are you sure you want to Delete A?\r\n"));
    EXPECT_EQ(prompter.prompts().back().title, QStringLiteral("Configure Sites"));
    EXPECT_EQ(prompter.prompts().back().icon, platform::Icon::Question);
    EXPECT_EQ(server.shellRequests().size(), 1u);  // the listing's

    listsAfterWrite(QStringLiteral("A.USE"));
    prompter.yes().ok();
    testsupport::click(w.cmddeleteuser);
    EXPECT_EQ(prompter.messages().last(), QStringLiteral("User A has been deleted"));
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(server.linesOf(1), (QStringList{QString(), QStringLiteral("cd /usr/varnel/ACL/USERS"),
                                              checked(QStringLiteral("ls -1 A.USE")),
                                              checked(QStringLiteral("rm -f A.USE")),
                                              QStringLiteral("cd /usr/varnel/ACL/BUTTONS"),
                                              checked(QStringLiteral("rm -f A.BUT"))}));
}

// A removal that fails, or a session lost on the way, is told: the user may still be there.
TEST_F(AdminOnFake, FailedDeletionIsTold) {
    listing("A.USE\n");
    frmdeluser w;
    w.show();
    pick(w.cbousers, QStringLiteral("A"));
    listsAfterWrite(QStringLiteral("A.USE"));
    server.on(QStringLiteral("rm -f A.BUT")).dropsSession();
    prompter.yes().ok();
    testsupport::click(w.cmddeleteuser);
    EXPECT_TRUE(prompter.messages().last().startsWith(
        QStringLiteral("The user A may not have been deleted.")))
        << prompter.messages().last().toStdString();
    EXPECT_NE(w.result(), QDialog::Accepted);
}

// ---- what is refused before or instead of the move -------------------------------------------

// A site without a server folder: every piece of the user administration refuses it before it
// connects (its users would be looked for, and written, at the server's root), with the one
// no-folder text; a window that lists users tells it.
TEST_F(AdminOnFake, NoServerFolderConnectsNothing) {
    G().g_SiteHomedir[1] = QString();
    const QString local = siteDownloadFolder(QStringLiteral("Sim"));
    const std::vector<std::pair<const char*, std::function<QString()>>> work = {
        {"listing", [&] { return listSiteUsers(1, local).outcome.text; }},
        {"adding", [] { return addUser(1, "zed", "pw", {"01.cmddetail"}).text; }},
        {"reading grants", [&] { return readGrants(1, local, "ALICE").outcome.text; }},
        {"writing grants", [] { return writeGrants(1, "ALICE", {"01.cmddetail"}).text; }},
        {"own password", [&] { return changeOwnPassword(1, local, "alice", "secret1", "n").text; }},
        {"any password", [&] { return setUserPassword(1, local, "ALICE", "n").text; }},
        {"deleting", [] { return deleteUser(1, "ALICE").text; }},
    };
    for (const auto& [what, run] : work) EXPECT_TRUE(run().endsWith(noServerFolderText())) << what;
    prompter.ok();
    frmdeluser w;
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.messages()[0].endsWith(noServerFolderText()))
        << prompter.messages()[0].toStdString();
    EXPECT_TRUE(server.shellRequests().empty());
    EXPECT_TRUE(server.filesRequests().empty());
}

// A mode or owner line the server's sudo refuses stops the write before the move: the file
// would stand in place unreadable by the transfer login (mktemp makes it 600). The temporary
// file is removed and the user told that nothing changed. A --reference line, whose file may
// be missing by design, is only logged.
struct RefusedAccessCase {
    const char* what;
    std::function<Outcome(const QString& local)> run;
    const char* refused;  // the line sudo refuses
    const char* told;     // how the outcome starts; empty: done
};
void PrintTo(const RefusedAccessCase& c, std::ostream* os) {
    *os << c.what;
}
class RefusedAccess : public AdminOnFake,
                      public ::testing::WithParamInterface<RefusedAccessCase> {};

TEST_P(RefusedAccess, MovesNothingAndSaysSo) {
    const RefusedAccessCase& c = GetParam();
    for (const char* file : {"ZED.BUT", "ZED.USE", "ALICE.BUT"})
        listsAfterWrite(QLatin1String(file));
    server.on(QString::fromLatin1(c.refused))
        .reply(QStringLiteral("Sorry, user varneltail is not allowed to execute this as root.\n"))
        .status(1);
    const Outcome outcome = c.run(siteDownloadFolder(QStringLiteral("Sim")));
    const QStringList sent = server.lines();
    if (!*c.told) {
        EXPECT_TRUE(outcome.ok()) << outcome.text.toStdString();
        EXPECT_EQ(sent.filter(QRegularExpression(QStringLiteral("^mv -f "))).size(), 1);
        return;
    }
    EXPECT_EQ(outcome.kind, Outcome::Kind::Failed);
    EXPECT_TRUE(outcome.text.startsWith(QLatin1String(c.told))) << outcome.text.toStdString();
    EXPECT_TRUE(outcome.text.contains(QStringLiteral("not allowed"))) << outcome.text.toStdString();
    EXPECT_FALSE(outcome.text.contains(QLatin1String(kSecret1Digest)));
    EXPECT_TRUE(sent.filter(QRegularExpression(QStringLiteral("^mv "))).isEmpty())
        << sent.join('\n').toStdString();
    EXPECT_EQ(sent.last(), QStringLiteral(R"(rm -f "$qtmp")"));
}

INSTANTIATE_TEST_SUITE_P(
    Writers, RefusedAccess,
    ::testing::Values(
        RefusedAccessCase{
            "add user: the mode",
            [](const QString&) { return addUser(1, "zed", "secret1", {"01.cmddetail"}); },
            R"(sudo chmod 666 "$qtmp")", "The user zed was not added.\r\n\r\n"},
        RefusedAccessCase{
            "add user: the owner",
            [](const QString&) { return addUser(1, "zed", "secret1", {"01.cmddetail"}); },
            R"(sudo chown varneltail "$qtmp")", "The user zed was not added.\r\n\r\n"},
        RefusedAccessCase{"rights editing: the mode",
                          [](const QString&) { return writeGrants(1, "ALICE", {"01.cmddetail"}); },
                          R"(sudo chmod 666 "$qtmp")",
                          "The functions of ALICE were not changed.\r\n\r\n"},
        RefusedAccessCase{"own password: the owner",
                          [](const QString& local) {
                              return changeOwnPassword(1, local, "alice", "secret1", "secret1");
                          },
                          R"(sudo chown root "$qtmp")", "The password was not changed.\r\n\r\n"},
        RefusedAccessCase{
            "any password: the mode",
            [](const QString& local) { return setUserPassword(1, local, "ALICE", "secret1"); },
            R"(sudo chmod 666 "$qtmp")", "The password was not changed.\r\n\r\n"},
        RefusedAccessCase{"rights editing: no button file to take the owner from",
                          [](const QString&) { return writeGrants(1, "ALICE", {"01.cmddetail"}); },
                          R"(sudo chown --reference=ALICE.BUT "$qtmp")", ""}),
    [](const auto& info) { return std::to_string(info.index); });

// A password box refuses what the digest cannot tell apart from another password: a new one
// longer than the 120 characters it counts (its first 120 would do), and a character without a
// Windows-1252 code in the new or the old one (it would count as "?"). Nothing is sent.
struct PasswordBoxCase {
    const char* what;
    // Fills the window's boxes and clicks its button.
    std::function<void()> click;
    const char* told;
};
void PrintTo(const PasswordBoxCase& c, std::ostream* os) {
    *os << c.what;
}
class PasswordBoxes : public AdminOnFake, public ::testing::WithParamInterface<PasswordBoxCase> {};

const QString kLong = QString(121, QLatin1Char('p'));

void ownPassword(const QString& old, const QString& typed) {
    G().g_UserName = QStringLiteral("alice");
    frmpasswd w;
    w.txtoldpasswd->setText(old);
    w.txtnewpasswd->setText(typed);
    w.txtconfirmpasswd->setText(typed);
    QTest::mouseClick(w.cmdmodpasswd, Qt::LeftButton);
}

TEST_P(PasswordBoxes, RefuseWhatTheDigestCannotTellApart) {
    listing("ALICE.USE\n");
    prompter.ok();
    GetParam().click();
    ASSERT_FALSE(prompter.messages().isEmpty());
    EXPECT_TRUE(prompter.messages().last().contains(QLatin1String(GetParam().told)))
        << prompter.messages().last().toStdString();
    // Only the user list of the administrator's window was fetched.
    for (const auto& fetch : server.fetches())
        EXPECT_TRUE(fetch.remotePath.endsWith(QStringLiteral("/UNAME.TXT")))
            << fetch.remotePath.toStdString();
    EXPECT_TRUE(server.lines().filter(QStringLiteral("mktemp")).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Windows, PasswordBoxes,
    ::testing::Values(PasswordBoxCase{"add user, 121 characters",
                                      [] {
                                          frmPermissions w;
                                          w.txtadduser->setText(QStringLiteral("zed"));
                                          w.txtaddpasswd->setText(kLong);
                                          w.txtconfirmpasswd->setText(kLong);
                                          QTest::mouseClick(w.cmdadduser, Qt::LeftButton);
                                      },
                                      "at most 120 characters"},
                      PasswordBoxCase{"own password, 121 characters",
                                      [] { ownPassword(QStringLiteral("secret1"), kLong); },
                                      "at most 120 characters"},
                      PasswordBoxCase{"own password, an old one without Windows-1252",
                                      [] {
                                          ownPassword(QString::fromUtf8("p\u0141ss"),
                                                      QStringLiteral("new"));
                                      },
                                      "The old password may not hold the character"},
                      PasswordBoxCase{"any user's password, 121 characters",
                                      [] {
                                          frmchangepasswd w;
                                          w.cbousers->setCurrentIndex(0);
                                          emit w.cbousers->activated(0);
                                          w.txtnewpasswd->setText(kLong);
                                          w.txtconfirmpasswd->setText(kLong);
                                          QTest::mouseClick(w.cmdchgpasswd, Qt::LeftButton);
                                      },
                                      "at most 120 characters"}),
    [](const auto& info) { return std::to_string(info.index); });

// ---- the user list at its edges --------------------------------------------------------------

// The first and the last line of a listing are users like the others (the last one without its
// line end too); the longest name a user file may have is listed, a longer one is not.
TEST(UserListing, TheFirstAndTheLastLineAndTheLongestNameAreUsers) {
    testsupport::TempHome home;
    const QString longest(kMaxServerFileName - int(qstrlen(".USE.tmp")) - 1, QLatin1Char('L'));
    const QString tooLong = longest + QLatin1Char('L');
    const struct {
        const char* what;
        QByteArray listing;
        QStringList names;
    } cases[] = {
        {"first and last", "ADMIN.USE\nB.USE\nZED.USE\n", {"ADMIN", "B", "ZED"}},
        {"last without its line end", "ADMIN.USE\r\nZED.USE", {"ADMIN", "ZED"}},
        {"one user", "ZED.USE", {"ZED"}},
        {"nothing", "", {}},
        {"longest, then one longer",
         (longest + ".USE\n" + tooLong + ".USE\n").toLatin1(),
         {longest}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(parseUserList(c.listing), c.names);
    }
}

// A user the list shows is one each window opens: the first and the last listed user (the last
// line without its line end) have their grants read, shown and written back to their own file,
// the header first whether the file had one or not; both can be deleted by their own names.
class UserListEnds : public AdminOnFake {
protected:
    void SetUp() override {
        AdminOnFake::SetUp();
        G().g_UserName = QStringLiteral("Cafe");
        listing("ADMIN.USE\nALICE.USE\nNOHEAD.USE");
    }
    static int lastIndex(const QComboBox* box) { return box->count() - 1; }
    static void pickAt(QComboBox* box, int index) {
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
};

TEST_F(UserListEnds, TheFirstAndTheLastUserAreReadShownAndWrittenBack) {
    QStringList allRows;
    for (int row = 1; row <= kButtonCount; ++row) allRows << G().g_ButtonNames[row];
    const struct {
        const char* user;
        bool last;
        QStringList granted;  // as the file holds them, less its header
    } ends[] = {
        {"ADMIN", false, allRows},  // a header, then every catalogue row to the last
        {"NOHEAD", true, {"01.cmddetail", "02.cmdAudit", "03.cmdcost"}},  // no header
    };
    for (const auto& e : ends) {
        SCOPED_TRACE(e.user);
        frmmodusers w;
        ASSERT_EQ(w.cbousers->count(), 3);
        const int index = e.last ? lastIndex(w.cbousers) : 0;
        EXPECT_EQ(w.cbousers->itemText(index), QLatin1String(e.user));
        pickAt(w.cbousers, index);
        EXPECT_EQ(server.fetches().back().remotePath, kButtons + "/" + e.user + ".BUT");
        EXPECT_EQ(texts(w.picker->lstItemHidden), e.granted);
        EXPECT_EQ(w.picker->lstItem->count(), e.granted.size());
        // Every row on offer is granted to the first user (the last three rows are not on
        // offer in this edition); the last has three of the 23 on offer.
        EXPECT_EQ(w.picker->lstDivision->count(), e.last ? 20 : 0);
        const QString file = QLatin1String(e.user) + ".BUT";
        listsAfterWrite(file);
        prompter.ok();
        QTest::mouseClick(w.cmdmoduser, Qt::LeftButton);
        EXPECT_EQ(prompter.messages().last(), QStringLiteral("USERS SETTINGS MODIFIED"));
        EXPECT_EQ(server.linesOf(int(server.shellRequests().size()) - 1),
                  QStringList{QStringLiteral("cd /usr/varnel/ACL/BUTTONS/")} +
                      writeLines(file, QStringList{kHeaderLine} + e.granted, keptAccess(file)));
    }
}

TEST_F(UserListEnds, TheFirstAndTheLastUserCanBeDeleted) {
    for (const bool last : {false, true}) {
        frmdeluser w;
        const int index = last ? lastIndex(w.cbousers) : 0;
        w.cbousers->setCurrentIndex(index);
        const QString name = w.cbousers->currentText();
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(name, last ? "NOHEAD" : "ADMIN");
        listsAfterWrite(name + ".USE");
        prompter.yes().ok();
        QTest::mouseClick(w.cmddeleteuser, Qt::LeftButton);
        EXPECT_EQ(prompter.messages().last(), "User " + name + " has been deleted");
        const QStringList lines = server.linesOf(int(server.shellRequests().size()) - 1);
        EXPECT_TRUE(lines.contains(checked("ls -1 " + name + ".USE")));
        EXPECT_TRUE(lines.contains(checked("rm -f " + name + ".USE")));
        EXPECT_TRUE(lines.contains(checked("rm -f " + name + ".BUT")));
    }
    // One past the end of the list is no user: nothing is deleted.
    frmdeluser w;
    w.cbousers->setCurrentIndex(w.cbousers->count());
    prompter.ok();
    QTest::mouseClick(w.cmddeleteuser, Qt::LeftButton);
    EXPECT_EQ(prompter.messages().last(), QStringLiteral("Please choose the user to delete."));
}

// A deletion whose session cannot open claims nothing: the user is told, the window stays.
TEST_F(UserListEnds, ADeletionWithoutASessionIsTold) {
    frmdeluser w;
    w.cbousers->setCurrentIndex(lastIndex(w.cbousers));
    server.failOpen(kSessionFailed, QStringLiteral("Connection refused"), FakeServer::Times::Next,
                    FakeServer::Kind::Shell);
    prompter.yes().ok();
    QTest::mouseClick(w.cmddeleteuser, Qt::LeftButton);
    EXPECT_TRUE(
        prompter.messages().last().startsWith(QStringLiteral("The user NOHEAD was not deleted.")))
        << prompter.messages().last().toStdString();
    EXPECT_NE(w.result(), QDialog::Accepted);
    EXPECT_TRUE(server.lines().filter(QStringLiteral("rm -f NOHEAD")).isEmpty());
}

// The password window opens the last listed user too.
TEST_F(UserListEnds, ThePasswordWindowTakesTheLastUser) {
    frmchangepasswd w;
    ASSERT_EQ(w.cbousers->count(), 3);
    pickAt(w.cbousers, lastIndex(w.cbousers));
    EXPECT_EQ(w.cbousers->currentText(), "NOHEAD");
    EXPECT_TRUE(w.txtnewpasswd->isEnabled());
}

// A listing that does not end well leaves the box empty and is told; the UNAME.TXT the server
// still holds from before is never fetched in its place.
TEST_F(UserListEnds, AListingCutShortShowsNoOldList) {
    const struct {
        const char* what;
        std::function<void(FakeServer&)> fault;
    } faults[] = {
        {"no session", [](FakeServer& s) { s.failOpen(kSessionFailed, "refused"); }},
        {"listing timed out", [](FakeServer& s) { s.on(kListing).timesOut(); }},
        {"session lost at the listing", [](FakeServer& s) { s.on(kListing).dropsSession(); }},
    };
    for (const auto& f : faults) {
        SCOPED_TRACE(f.what);
        FakeServer faulty;
        faulty.addFile(kUsers + "/UNAME.TXT", "OLD.USE\n");
        faulty.on(QStringLiteral("cd /usr/varnel/ACL/USERS")).reply(QString());
        f.fault(faulty);
        prompter.ok();
        frmdeluser w;
        EXPECT_EQ(w.cbousers->count(), 0);
        EXPECT_TRUE(faulty.fetches().empty());
        EXPECT_TRUE(prompter.messages().last().startsWith(
            QStringLiteral("The users of site Sim could not be listed.")))
            << prompter.messages().last().toStdString();
    }
}

// The longest name a user file allows gets past the name check; one longer is refused by the
// rule, which says how long a name may be.
TEST_F(AddUser, TheLongestNameIsTakenAndOneLongerIsToldWhy) {
    const QString longest(246, QLatin1Char('Z'));
    const struct {
        QString name;
        QString message;
    } cases[] = {
        {longest, "You Need to add Functions to this users"},
        {longest + "Z",
         "The user name may hold only the letters A to Z, digits, '_', '-' and '.', may not "
         "begin with '.' or '-', and may be at most 246 characters long."},
    };
    for (const auto& c : cases) {
        w->txtadduser->setText(c.name);
        w->txtaddpasswd->setText("pw");
        w->txtconfirmpasswd->setText("pw");
        prompter.ok();
        testsupport::click(w->cmdadduser);
        EXPECT_EQ(prompter.messages().last(), c.message) << c.name.size();
    }
    EXPECT_TRUE(server.shellRequests().empty());
}

// A password the digest cannot take sends the user back to it, its text selected.
TEST_F(AddUser, APasswordTheDigestCannotTakeIsSelectedAgain) {
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    enter(QStringLiteral("zed"), QString::fromUtf8("\u0141w"));
    prompter.ok();
    testsupport::click(w->cmdadduser);
    EXPECT_EQ(QApplication::focusWidget(), w->txtaddpasswd);
    EXPECT_EQ(w->txtaddpasswd->selectedText(), QString::fromUtf8("\u0141w"));
}

}  // namespace
