// The site editor window: site list and boxes, Modify Site with its confirmations, the script
// box, and the checks of a new site before anything is written or sent.
#include "common/SiteContext.h"
#include "startup/fSites.h"
#include "support/Controls.h"
#include "support/ProgramWindows.h"
#include "widgets/WindowRegistry.h"

#include "common/ButtonCatalogue.h"
#include "common/Globals.h"
#include "fSitesTestSupport.h"
#include "menu/fMain.h"
#include "support/FakeServer.h"
#include "support/ScriptedPrompter.h"
#include "support/TempHome.h"
#include "widgets/AppControl.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using testsupport::control;

using namespace quillon;
using platform::Icon;
using sitestest::fileMode;

namespace {

// Configuration the editor starts from: three sites with CRLF line ends. Site2 carries every key
// and North_Wing only a name and an address. Tests compare the file byte for byte against this
// value afterwards to show that a refused or failed action wrote nothing.
const QByteArray kIni =
    "[Sites]\r\nNum=3\r\n"
    "[Site1]\r\nName=Default\r\nIPAddress=127.0.0.1\r\nSSHPort=22\r\n"
    "[Site2]\r\nName=Site2\r\nIPAddress=10.0.0.2\r\nSSHPort=22\r\nTelnetPort=23\r\n"
    "Username=varnel\r\nPassword=v\r\nHomedir=/usr/varnel\r\nSSHUser=varneltail\r\n"
    "[Site3]\r\nName=North_Wing\r\nIPAddress=10.0.0.3\r\n";

// Fixture for every test. It holds a temporary home with the configuration and the shipped
// templates, a prompter whose queued answers reply to the message boxes in turn, and the editor
// under test. The fixture owns the editor so that TearDown can destroy it before the main window
// goes.
class SiteEditor : public ::testing::Test {
protected:
    // Files are written and read by paths relative to this folder, and home.file() turns such a
    // path into a full path for QDir and QFileInfo.
    testsupport::TempHome home;
    // Answers are queued with yes(), no() and ok(), chained in the order the boxes will appear.
    // prompts() and messages() give back what was shown, with its text, icon and title.
    testsupport::ScriptedPrompter prompter;
    std::unique_ptr<fSites> editor;

    // The globals mirror kIni's three sites, but with the same ports, login, password, home folder
    // and SSH user at each index, including North_Wing. A site picked in the box therefore shows
    // known values.
    void SetUp() override {
        home.write(QStringLiteral("KTReports.ini"), kIni);
        sitestest::installShippedTemplates(home.path());
        fillButtonCatalogue();
        Globals& g = G();
        // Matches Num=3 in kIni; the new-site tests expect it to stay 3 after a refusal and to
        // reach 4 after a local save.
        g.g_SiteCount = 3;
        const char* ips[] = {"127.0.0.1", "10.0.0.2", "10.0.0.3"};
        for (int i = 0; i < 3; ++i) {
            g.g_SiteIPAddress[i] = QString::fromLatin1(ips[i]);
            g.g_SiteSSHPort[i] = QStringLiteral("22");
            g.g_SiteTelnetPort[i] = QStringLiteral("23");
            g.g_SiteUsername[i] = QStringLiteral("varnel");
            g.g_SitePassword[i] = QStringLiteral("v");
            g.g_SiteHomedir[i] = QStringLiteral("/usr/varnel");
            g.g_SiteSSHUser[i] = QStringLiteral("varneltail");
        }
    }
    // The editor goes first, then the main window if a test loaded it. The flush of deferred
    // deletes ends with no window from this test pending deletion.
    void TearDown() override {
        editor.reset();
        if (fMain::isLoaded()) fMain::unloadInstance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Opens the editor with the site names, as the start-up hands them over.
    void open(const QStringList& names = {QStringLiteral("Default"), QStringLiteral("Site2"),
                                          QStringLiteral("North_Wing")},
              int select = 0) {
        // Assigning a new editor destroys any editor from an earlier open(), so a second open() in
        // one test starts from a fresh window.
        editor = std::make_unique<fSites>();
        {
            // Items go in while signals are blocked, and the index is then set to -1. The
            // setCurrentIndex(select) below is then a real change that fires the editor's site
            // handler, even for select 0. Without the reset, adding to an empty box would already
            // sit at index 0, and picking 0 would change nothing.
            const QSignalBlocker quiet(editor->cboSites);
            editor->cboSites->addItems(names);
            editor->cboSites->setCurrentIndex(-1);
        }
        editor->cboSites->setCurrentIndex(select);
        editor->show();
    }

    // Lists every entry of the home, hidden ones too, without . and .. entries. Tests take it
    // before and after an action to show that no file or folder was made or left behind.
    QStringList folderEntries() const {
        return QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
};

// No open() here: the editor is built after the main window's site box holds two names, and it
// takes its list from there. The first site is shown with its boxes and Save locked, 12 reports
// and 23 hidden division entries.
TEST_F(SiteEditor, LoadsTheMainWindowsSitesAndShowsTheFirst) {
    // Asking for the main window's instance loads it; TearDown unloads it again when isLoaded()
    // says so.
    QComboBox* mainSites = control<QComboBox>(fMain::instance(), "cboSites");
    {
        const QSignalBlocker quiet(mainSites);
        mainSites->addItems({QStringLiteral("Default"), QStringLiteral("Site2")});
    }
    fSites e;
    ASSERT_EQ(e.cboSites->count(), 2);
    EXPECT_EQ(e.cboSites->currentIndex(), 0);
    EXPECT_EQ(e.txtIPAddress->text(), QStringLiteral("127.0.0.1"));
    EXPECT_FALSE(e.txtIPAddress->isEnabled());
    EXPECT_FALSE(e.txtlogin->isEnabled());
    EXPECT_FALSE(e.cmdsave->isEnabled());
    EXPECT_EQ(e.Frame1->title(), QStringLiteral("Edit Scripts for Site 'Default'"));
    ASSERT_EQ(e.lstReports->count(), 12);
    EXPECT_EQ(e.lstReports->item(0)->text(), QStringLiteral("Detail Report"));
    EXPECT_EQ(e.lstReports->item(11)->text(), QStringLiteral("Call-Accounting Status"));
    EXPECT_EQ(e.ScriptFileNames[11], QStringLiteral("Status.shp"));
    EXPECT_EQ(e.lstDivisionHidden->count(), 23);
    EXPECT_TRUE(e.txtTelnetPort->isHidden());
    EXPECT_EQ(e.txtPassword->echoMode(), QLineEdit::Password);
}

// Choosing another site after a script was opened empties and locks the script box and clears the
// report row. The boxes and the frame title then follow the new index.
TEST_F(SiteEditor, PickingASiteShowsItsValuesAndEmptiesTheScript) {
    // Only index 1 gets a different home folder from "/usr/varnel", so the box proves its value
    // comes from the chosen index.
    G().g_SiteHomedir[1] = QStringLiteral("/srv/two");
    open();
    testsupport::doubleClick(editor->lstReports, editor->lstReports->item(0));
    ASSERT_TRUE(editor->txtScript->isEnabled());
    editor->cboSites->setCurrentIndex(1);
    EXPECT_EQ(editor->txthomedir->text(), QStringLiteral("/srv/two"));
    EXPECT_EQ(editor->txtIPAddress->text(), QStringLiteral("10.0.0.2"));
    EXPECT_EQ(editor->Frame1->title(), QStringLiteral("Edit Scripts for Site 'Site2'"));
    EXPECT_TRUE(editor->txtScript->toPlainText().isEmpty());
    EXPECT_FALSE(editor->txtScript->isEnabled());
    EXPECT_EQ(editor->lstReports->currentRow(), -1);
    // The editor's choice is its own.
    EXPECT_EQ(quillon::SiteContext::current().index(), -1);
}

// Report row 2 is the one the confirmation calls 'Cost Report', read from Site2/Bats/cost.shp. Its
// CRLF endings show as plain line feeds in the box.
TEST_F(SiteEditor, ShowsEditsAndSavesAScript) {
    home.write(QStringLiteral("Site2/Bats/cost.shp"), "open x\r\nbye\r\n");
    open({QStringLiteral("Default"), QStringLiteral("Site2")}, 1);
    QListWidget* list = editor->lstReports;
    testsupport::doubleClick(list, list->item(2));
    ASSERT_TRUE(editor->txtScript->isEnabled());
    EXPECT_EQ(editor->txtScript->toPlainText(), QStringLiteral("open x\nbye\n"));
    EXPECT_FALSE(editor->cmdsave->isEnabled());

    // The text is set and then a key is pressed, because Save follows key presses in the box.
    // Three blanks plus a space still count as empty, so Save stays off; "open y" followed by End
    // turns it on.
    editor->txtScript->setPlainText(QStringLiteral("   "));
    QTest::keyClick(editor->txtScript, Qt::Key_Space);
    EXPECT_FALSE(editor->cmdsave->isEnabled());
    editor->txtScript->setPlainText(QStringLiteral("open y\n"));
    QTest::keyClick(editor->txtScript, Qt::Key_End);
    EXPECT_TRUE(editor->cmdsave->isEnabled());

    // A No at the update question leaves the file as it was and turns Save off.
    prompter.no();
    testsupport::click(editor->cmdsave);
    EXPECT_EQ(home.read(QStringLiteral("Site2/Bats/cost.shp")), "open x\r\nbye\r\n");
    EXPECT_FALSE(editor->cmdsave->isEnabled());

    // Save is off after the No: the user types in the script again to have it back.
    QTest::keyClick(editor->txtScript, Qt::Key_End);
    // Yes at the question, then OK at the success message. The saved "open y\n" comes back as
    // "open y\r\n\r\n", with each line feed made CRLF and one more CRLF at the end, and the file
    // gets mode 0600. The three prompts are the refused question, the accepted question and the
    // success notice.
    prompter.yes().ok();
    testsupport::click(editor->cmdsave);
    EXPECT_EQ(home.read(QStringLiteral("Site2/Bats/cost.shp")), "open y\r\n\r\n");
    EXPECT_EQ(fileMode(home.file(QStringLiteral("Site2/Bats/cost.shp"))), 0600);
    ASSERT_EQ(prompter.prompts().size(), 3u);
    EXPECT_EQ(prompter.prompts()[1].text,
              QStringLiteral("Are you sure you want to update\r\nscript 'Cost Report' for Site "
                             "'Site2'?"));
    EXPECT_EQ(prompter.prompts()[1].icon, Icon::Exclamation);
    EXPECT_EQ(prompter.prompts()[2].text, QStringLiteral("Script saved successfully."));
    EXPECT_EQ(prompter.prompts()[2].title, QStringLiteral("Configure Sites"));

    // A single click on a report empties and locks the box again.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(2)).center());
    // The mouse click lands at the centre of row 2's rectangle, a single click, unlike the double
    // click that opened it.
    EXPECT_FALSE(editor->txtScript->isEnabled());
    EXPECT_TRUE(editor->txtScript->toPlainText().isEmpty());
}

// No folder named Gone exists in the home, so reading the script fails; an OK closes that notice.
// The box can still be typed into. The later save fails too, is shown with a Critical icon and
// leaves Save on for another try.
TEST_F(SiteEditor, ASaveThatFailsIsReportedAndKeepsTheSaveButton) {
    open({QStringLiteral("Default"), QStringLiteral("Gone")}, 1);
    prompter.ok();  // the missing script
    testsupport::doubleClick(editor->lstReports, editor->lstReports->item(0));
    EXPECT_TRUE(prompter.messages().last().startsWith(
        QStringLiteral("The script file could not be read:")));
    editor->txtScript->setPlainText(QStringLiteral("open z"));
    QTest::keyClick(editor->txtScript, Qt::Key_End);
    prompter.yes().ok();
    testsupport::click(editor->cmdsave);
    EXPECT_TRUE(prompter.messages().last().startsWith(
        QStringLiteral("An error occurred saving script:\r\n\r\n")));
    EXPECT_EQ(prompter.prompts().back().icon, Icon::Critical);
    EXPECT_TRUE(editor->cmdsave->isEnabled());
}

// Modify refuses the default entry, a site named Default anywhere, a name that is no
// folder name. Nothing is asked and nothing changes.
TEST_F(SiteEditor, ModifyRefusesTheDefaultSiteAndUnsafeNames) {
    // Rows 0 and 2 ("Default" and "default") get this refusal with no icon and an empty title. Row
    // 3, "../escape", gets a message about folder names instead. Row 1 is never tried. Each pass
    // answers one OK, and Modify keeps its label and the boxes stay locked.
    const QString refusal = QStringLiteral(
        "YOU MAY NOT MODIFY THE DEFAULT SITE, ADD A SITE CALL VARNEL SUPPORT FOR HELP");
    open({QStringLiteral("Default"), QStringLiteral("Site2"), QStringLiteral("default"),
          QStringLiteral("../escape")});
    for (const int index : {0, 2, 3}) {
        editor->cboSites->setCurrentIndex(index);
        prompter.ok();
        testsupport::click(editor->cmdmodify);
        EXPECT_EQ(editor->cmdmodify->text(), QStringLiteral("&Modify Site"));
        EXPECT_FALSE(editor->txtIPAddress->isEnabled());
    }
    const QStringList shown = prompter.messages();
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0], refusal);
    EXPECT_EQ(prompter.prompts()[0].icon, Icon::None);
    EXPECT_EQ(prompter.prompts()[0].title, QString());
    EXPECT_EQ(shown[1], refusal);
    EXPECT_TRUE(shown[2].contains(QStringLiteral("cannot be used as a folder name")));
    EXPECT_EQ(home.read(QStringLiteral("KTReports.ini")), kIni);
    // A name with ".." must not let anything appear beside the home's own folders.
    EXPECT_FALSE(QFileInfo::exists(home.file(QStringLiteral("escape"))));
}

// The first half shows that No at the first warning closes the editor at once, with the question
// icon.
TEST_F(SiteEditor, ModifyConfirmationsNoClosesFirstThenStays) {
    open({QStringLiteral("Default"), QStringLiteral("Site2")}, 1);
    prompter.no();
    testsupport::click(editor->cmdmodify);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(prompter.prompts()[0].text,
              QStringLiteral("Changing these values could cause your Network GUI to become "
                             "inoperable.\r\nContact Varnel Support if you require "
                             "assistance.\r\nDo you wish to continue?"));
    EXPECT_EQ(prompter.prompts()[0].icon, Icon::Question);

    // The second open() starts from a fresh window while the prompter keeps its record, so
    // prompts()[0] above stays the first warning. Here Yes unlocks the boxes and makes the button
    // "&Save Site". No at the save question keeps the window in that state, re-enables New Site
    // and writes nothing.
    open({QStringLiteral("Default"), QStringLiteral("Site2")}, 1);
    prompter.yes().no();
    testsupport::click(editor->cmdmodify);
    EXPECT_EQ(editor->cmdmodify->text(), QStringLiteral("&Save Site"));
    EXPECT_FALSE(editor->cmdNewSite->isEnabled());
    EXPECT_TRUE(editor->txthomedir->isEnabled());
    testsupport::click(editor->cmdmodify);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->cmdmodify->text(), QStringLiteral("&Save Site"));
    EXPECT_TRUE(editor->cmdNewSite->isEnabled());
    EXPECT_TRUE(prompter.messages().last().contains(
        QStringLiteral("Are you sure you want to modify this site.")));
    EXPECT_EQ(home.read(QStringLiteral("KTReports.ini")), kIni);
}

// The old Detail.shp, a stray csv and an answers subfolder are all gone afterwards. The Bats
// folder holds exactly the shipped template names, while the download folder beside it keeps its
// files.
TEST_F(SiteEditor, ModifyRebuildsBatsAndStoresTheValuesAsTyped) {
    home.write(QStringLiteral("Site2/Bats/Detail.shp"), "old copy\r\n");
    home.write(QStringLiteral("Site2/Bats/ext.csv"), "1000,A\r\n");
    home.write(QStringLiteral("Site2/Bats/answers/chg.ans"), "OK\n");
    home.write(QStringLiteral("Site2/download/reports/keep.rtf"), "kept");
    open({QStringLiteral("Default"), QStringLiteral("Site2")}, 1);
    // Yes to the warning, Yes to the save question, OK to "Changes have been saved".
    prompter.yes().yes().ok();
    testsupport::click(editor->cmdmodify);
    editor->txtIPAddress->setText(QStringLiteral(" 10.9.9.9 "));
    editor->txtSSHPort->setText(QStringLiteral(" 2200 "));
    editor->txtlogin->setText(QStringLiteral("ops"));
    testsupport::click(editor->cmdmodify);

    EXPECT_EQ(prompter.messages().last(), QStringLiteral("Changes have been saved"));
    EXPECT_FALSE(editor->isVisible());

    const QStringList bats = QDir(home.file(QStringLiteral("Site2/Bats")))
                                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    EXPECT_EQ(bats, QDir(sitestest::shippedTemplates()).entryList(QDir::Files));
    EXPECT_TRUE(QFileInfo::exists(home.file(QStringLiteral("Site2/download/reports/keep.rtf"))));
    const QByteArray detail = home.read(QStringLiteral("Site2/Bats/Detail.shp"));
    // The script takes the site's user and password from the globals ("varnel v") and the login
    // box value in its SITE WHO line.
    EXPECT_TRUE(detail.startsWith("open  10.9.9.9   2200\r\nuser varnel v\r\n")) << detail.data();
    EXPECT_TRUE(detail.contains("lcd Site2\\download\\reports\r\n"));
    EXPECT_TRUE(detail.contains("literal SITE WHO ops\r\n"));
    EXPECT_EQ(fileMode(home.file(QStringLiteral("Site2/Bats/Detail.shp"))), 0600);

    const QByteArray ini = home.read(QStringLiteral("KTReports.ini"));
    // Only the address, the SSH port and the SSH user change; the other keys and their order stay,
    // and [Site3] still follows.
    EXPECT_TRUE(
        ini.contains("[Site2]\r\nName=Site2\r\nIPAddress= 10.9.9.9 \r\nSSHPort= 2200 \r\n"
                     "TelnetPort=23\r\nUsername=varnel\r\nPassword=v\r\n"
                     "Homedir=/usr/varnel\r\nSSHUser=ops\r\n[Site3]"))
        << ini.data();
    EXPECT_EQ(fileMode(home.file(QStringLiteral("KTReports.ini"))), 0600);
    EXPECT_EQ(G().g_SiteIPAddress[1], QStringLiteral("10.9.9.9"));
    EXPECT_EQ(G().g_SiteSSHPort[1], QStringLiteral("2200"));
    EXPECT_EQ(G().g_SiteSSHUser[1], QStringLiteral("ops"));
}

// A box holding a character without a Windows-1252 code is refused with its field named, and a
// HomeDir beyond ASCII (the shell and the file transfer would name different folders) with
// its own message, before the Bats folder is rebuilt or anything is written; the boxes stay
// open to correct it.
TEST_F(SiteEditor, ModifyRefusesACharacterTheConfigurationOrTheServerCannotHold) {
    // One row per refused box: the control's object name, the UTF-8 text typed into it and the
    // whole message expected.
    struct Case {
        const char* box;
        const char* value;
        const char* message;
    };
    const Case cases[] = {
        {"txtPassword", "v\u0142",
         "The Password may not hold the character \"\u0142\" (U+0142): the server's text is "
         "Windows-1252, which has no code for it."},
        {"txthomedir", "/usr/v\u00e4rnel",
         "Invalid HomeDir.\r\nThe HomeDir may not hold \"\u00e4\" or another character beyond "
         "plain ASCII: the server's shell and its file transfer would take it for different "
         "folders."},
    };
    // Written once before the loop; each pass checks it is still byte-identical, which shows the
    // refusal comes before the Bats folder is rebuilt.
    home.write(QStringLiteral("Site2/Bats/Detail.shp"), "old copy\r\n");
    // Each pass reopens a fresh editor, answers Yes to the warning and OK to the refusal. It then
    // checks that the window stays open in "&Save Site" with the configuration unchanged.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        open({QStringLiteral("Default"), QStringLiteral("Site2")}, 1);
        prompter.yes().ok();
        testsupport::click(editor->cmdmodify);
        // control<> finds the box by its object name, so the row's box string must match a widget
        // name.
        control<QLineEdit>(*editor, c.box)->setText(QString::fromUtf8(c.value));
        testsupport::click(editor->cmdmodify);
        EXPECT_EQ(prompter.messages().last(), QString::fromUtf8(c.message));
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(editor->cmdmodify->text(), QStringLiteral("&Save Site"));
        EXPECT_EQ(home.read(QStringLiteral("KTReports.ini")), kIni);
        EXPECT_EQ(home.read(QStringLiteral("Site2/Bats/Detail.shp")), "old copy\r\n");
    }
}

// A configuration file that cannot be written is told, never taken for a saved site.
// A Bats folder that is a link to another folder: the link gives way to a folder of the
// site's own, and what it pointed to keeps every file.
TEST_F(SiteEditor, ModifyReplacesALinkedBatsFolderAndLeavesItsTarget) {
    // Shared holds one file that belongs to no site; Site2/Bats is made a link pointing at it.
    home.write(QStringLiteral("Shared/Detail.shp"), "someone else's\r\n");
    QDir().mkpath(home.file(QStringLiteral("Site2")));
    ASSERT_TRUE(
        QFile::link(home.file(QStringLiteral("Shared")), home.file(QStringLiteral("Site2/Bats"))));
    open({QStringLiteral("Default"), QStringLiteral("Site2")}, 1);
    prompter.yes().yes().ok();
    // The first click opens the boxes, and the second saves with the values unchanged.
    testsupport::click(editor->cmdmodify);
    testsupport::click(editor->cmdmodify);

    EXPECT_EQ(prompter.messages().last(), QStringLiteral("Changes have been saved"));
    // Shared keeps its single file with its text, while Site2/Bats becomes a plain folder holding
    // the templates.
    EXPECT_EQ(QDir(home.file(QStringLiteral("Shared"))).entryList(QDir::Files),
              QStringList{QStringLiteral("Detail.shp")});
    EXPECT_EQ(home.read(QStringLiteral("Shared/Detail.shp")), "someone else's\r\n");
    const QFileInfo bats(home.file(QStringLiteral("Site2/Bats")));
    EXPECT_FALSE(bats.isSymLink());
    EXPECT_EQ(QDir(bats.filePath()).entryList(QDir::Files),
              QDir(sitestest::shippedTemplates()).entryList(QDir::Files));
}

// A folder stands where the configuration file was, and the same home serves two attempts: Modify
// on Site2 and then a new site East.
TEST_F(SiteEditor, AConfigurationThatCannotBeWrittenIsToldAndNothingIsTakenAsSaved) {
    // A folder in the file's place: every write of a key fails, even for root.
    QFile::remove(home.file(QStringLiteral("KTReports.ini")));
    QDir().mkpath(home.file(QStringLiteral("KTReports.ini")));

    open({QStringLiteral("Default"), QStringLiteral("Site2"), QStringLiteral("North_Wing")}, 1);
    prompter.yes().yes().ok();
    testsupport::click(editor->cmdmodify);
    editor->txtIPAddress->setText(QStringLiteral("10.9.9.9"));
    // The refusal is shown with a Critical icon, the window stays open, and the global address
    // keeps the old 10.0.0.2.
    testsupport::click(editor->cmdmodify);
    EXPECT_TRUE(
        prompter.messages().last().startsWith(QStringLiteral("The changes could not be "
                                                             "saved")))
        << prompter.messages().last().toStdString();
    EXPECT_EQ(prompter.prompts().back().icon, Icon::Critical);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(G().g_SiteIPAddress[1], QStringLiteral("10.0.0.2"));
    // The first window is closed before the second attempt opens another.
    editor.reset();

    // The second attempt's answers are queued on this prompter and read back from it.
    testsupport::ScriptedPrompter answers;
    const QStringList before = folderEntries();
    open();
    testsupport::click(editor->cmdNewSite);
    editor->txtSiteName->setText(QStringLiteral("East"));
    editor->txtIPAddress->setText(QStringLiteral("127.0.0.1"));
    editor->txtSSHPort->setText(QStringLiteral("1"));
    answers.yes().ok();
    // The new site fails on the same unwritable file: the message names the file, the count and
    // the box stay at 3, and the program is not asked to end.
    testsupport::click(editor->cmdNewSite);
    const QString shown = answers.messages().last();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("An error occurred adding a Site:\r\n\r\n")));
    EXPECT_TRUE(shown.contains(QStringLiteral("KTReports.ini"))) << shown.toStdString();
    EXPECT_EQ(G().g_SiteCount, 3);
    EXPECT_EQ(editor->cboSites->count(), 3);
    // The folders of the try are gone with it, so that the next try is not refused.
    EXPECT_EQ(folderEntries(), before);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_FALSE(programEndRequested());
}

// New Site switches to entry mode. A name box replaces the site list, Modify is locked and the
// boxes open. The ports reset to 22 and 23, the login box takes the site's SSH user in place of
// the typed "other", and the address keeps the site's 10.0.0.2.
TEST_F(SiteEditor, NewSiteEntryAndCancel) {
    open({QStringLiteral("Default"), QStringLiteral("Site2")}, 1);
    editor->txtlogin->setText(QStringLiteral("other"));
    testsupport::click(editor->cmdNewSite);
    EXPECT_EQ(editor->cmdNewSite->text(), QStringLiteral("&Add Site"));
    EXPECT_EQ(editor->Label1->text(), QStringLiteral("Site Name:"));
    EXPECT_TRUE(editor->cboSites->isHidden());
    EXPECT_TRUE(editor->txtSiteName->isVisible());
    EXPECT_FALSE(editor->cmdmodify->isEnabled());
    EXPECT_TRUE(editor->txtIPAddress->isEnabled());
    EXPECT_EQ(editor->txtSSHPort->text(), QStringLiteral("22"));
    EXPECT_EQ(editor->txtTelnetPort->text(), QStringLiteral("23"));
    EXPECT_EQ(editor->txtlogin->text(), QStringLiteral("varneltail"));
    EXPECT_EQ(editor->txtIPAddress->text(), QStringLiteral("10.0.0.2"));

    editor->txtIPAddress->setText(QStringLiteral("typed"));
    // The first Cancel leaves entry mode and restores the shown site's address over "typed". The
    // second Cancel, from browse mode, closes the window.
    testsupport::click(editor->cmdcancel);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->cmdNewSite->text(), QStringLiteral("&New Site"));
    EXPECT_EQ(editor->Label1->text(), QStringLiteral("Current Sites:"));
    EXPECT_TRUE(editor->cboSites->isVisible());
    EXPECT_TRUE(editor->txtSiteName->isHidden());
    EXPECT_FALSE(editor->txtIPAddress->isEnabled());
    EXPECT_TRUE(editor->cmdmodify->isEnabled());
    EXPECT_EQ(editor->txtIPAddress->text(), QStringLiteral("10.0.0.2"));

    testsupport::click(editor->cmdcancel);
    EXPECT_FALSE(editor->isVisible());
}

// A refused entry writes nothing, sends nothing and leaves the window in the entry.
struct RefusedCase {
    const char* label;
    const char* name;
    const char* ip;
    const char* port;  // nullptr: a valid one
    const char* homedir;
    const char* login;
    bool asked;  // refused after the confirmation question
    // Only the start of the last message is compared, so the rest may name the value or the
    // character.
    const char* messageStart;
};

// The SiteEditor fixture, run once per table row.
class NewSiteRefused : public SiteEditor, public ::testing::WithParamInterface<RefusedCase> {};

// A fake server is present so that any shell request would be recorded; none may be. After the
// refusal the window stays in entry mode, and its title, the configuration, the folders, the count
// and the box list are all unchanged.
TEST_P(NewSiteRefused, NothingWrittenNothingSent) {
    const RefusedCase& c = GetParam();
    testsupport::FakeServer server;
    const QStringList before = folderEntries();
    open();
    testsupport::click(editor->cmdNewSite);
    editor->txtSiteName->setText(QString::fromUtf8(c.name));
    editor->txtIPAddress->setText(QString::fromUtf8(c.ip));
    // A null port becomes "2222", a valid one, so each row makes only the box under test wrong.
    editor->txtSSHPort->setText(c.port ? QString::fromUtf8(c.port) : QStringLiteral("2222"));
    editor->txthomedir->setText(QString::fromUtf8(c.homedir));
    editor->txtlogin->setText(QString::fromUtf8(c.login));
    // A row refused after the question needs a Yes queued first, and every row ends with an OK for
    // the refusal.
    if (c.asked) prompter.yes();
    prompter.ok();
    testsupport::click(editor->cmdNewSite);

    ASSERT_FALSE(prompter.messages().isEmpty());
    EXPECT_TRUE(prompter.messages().last().startsWith(QString::fromUtf8(c.messageStart)))
        << prompter.messages().last().toStdString();
    EXPECT_EQ(prompter.prompts().back().title, QStringLiteral("Configure Sites"));
    EXPECT_EQ(home.read(QStringLiteral("KTReports.ini")), kIni);
    EXPECT_EQ(folderEntries(), before);
    EXPECT_EQ(G().g_SiteCount, 3);
    EXPECT_EQ(editor->cboSites->count(), 3);
    EXPECT_EQ(editor->cmdNewSite->text(), QStringLiteral("&Add Site"));
    EXPECT_TRUE(editor->isEnabled());
    EXPECT_FALSE(programEndRequested());
    EXPECT_TRUE(server.shellRequests().empty());
}

// The first twelve rows fail a check on a box before any question. The last three are names that
// already exist, refused only after the Yes: "default" and "SITE2" match in another case. " north
// wing " is trimmed and its blank becomes an underscore, giving 'north_wing', which matches
// North_Wing. Each instance takes its label as its test name.
INSTANTIATE_TEST_SUITE_P(
    Table, NewSiteRefused,
    ::testing::Values(
        RefusedCase{"blankName", "   ", "127.0.0.1", nullptr, "/usr/varnel", "varneltail", false,
                    "Invalid Site Name."},
        RefusedCase{"slashName", "a/b", "127.0.0.1", nullptr, "/usr/varnel", "varneltail", false,
                    "Invalid Site Name."},
        RefusedCase{"blankIp", "East", "  ", nullptr, "/usr/varnel", "varneltail", false,
                    "Invalid IP Address."},
        RefusedCase{"loginWithCommand", "East", "127.0.0.1", nullptr, "/usr/varnel",
                    "varneltail;touch /tmp/owned", false, "Invalid SSH Login."},
        RefusedCase{"loginSubstitution", "East", "127.0.0.1", nullptr, "/usr/varnel", "$(id)",
                    false, "Invalid SSH Login."},
        RefusedCase{"homedirWithCommand", "East", "127.0.0.1", nullptr,
                    "/usr/varnel; sudo rm -rf /", "varneltail", false, "Invalid HomeDir."},
        RefusedCase{"homedirClimbs", "East", "127.0.0.1", nullptr, "/usr/varnel/../../etc",
                    "varneltail", false, "Invalid HomeDir."},
        RefusedCase{"relativeHomedir", "East", "127.0.0.1", nullptr, "varnel", "varneltail", false,
                    "Invalid HomeDir."},
        RefusedCase{"portWithOption", "East", "127.0.0.1", "22 -oProxyCommand=x", "/usr/varnel",
                    "varneltail", false, "Invalid SSH Port."},
        // A character the configuration file and the server's text cannot hold, in any box.
        RefusedCase{"nameWithoutAWindows1252Code",
                    "\xc5\x81\xc3\xb3"
                    "d\xc5\xba",
                    "127.0.0.1", nullptr, "/usr/varnel", "varneltail", false,
                    "The Site Name may not hold"},
        RefusedCase{"ipWithoutAWindows1252Code", "East", "127.0.0.\xe2\x91\xa0", nullptr,
                    "/usr/varnel", "varneltail", false, "The IP Address may not hold"},
        RefusedCase{"portZero", "East", "127.0.0.1", "0", "/usr/varnel", "varneltail", false,
                    "Invalid SSH Port."},
        RefusedCase{"nameDefault", "default", "127.0.0.1", nullptr, "/usr/varnel", "varneltail",
                    true, "Site 'default' already exists.\r\nPlease choose a different name."},
        RefusedCase{"nameOtherCase", "SITE2", "127.0.0.1", nullptr, "/usr/varnel", "varneltail",
                    true, "Site 'SITE2' already exists."},
        RefusedCase{"nameWithBlank", " north wing ", "127.0.0.1", nullptr, "/usr/varnel",
                    "varneltail", true, "Site 'north_wing' already exists."}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return info.param.label; });

TEST_F(SiteEditor, NewSiteQuestionNoWritesNothing) {
    const QStringList before = folderEntries();
    open();
    testsupport::click(editor->cmdNewSite);
    editor->txtSiteName->setText(QStringLiteral("North Annex"));
    editor->txtIPAddress->setText(QStringLiteral(" 10.0.0.9 "));
    editor->txtSSHPort->setText(QStringLiteral(" 2200"));
    prompter.no();
    testsupport::click(editor->cmdNewSite);
    EXPECT_EQ(prompter.messages().last(),
              QStringLiteral("Are you sure you want to add new Site\r\ncalled 'North Annex'\r\n"
                             "with IP Address '10.0.0.9 with SSH Port 2200 ?"));
    EXPECT_EQ(prompter.prompts().back().icon, Icon::Question);
    EXPECT_EQ(home.read(QStringLiteral("KTReports.ini")), kIni);
    EXPECT_EQ(folderEntries(), before);
    EXPECT_EQ(editor->cmdNewSite->text(), QStringLiteral("&Add Site"));
}

// A full site list and a folder already named like the new site stop before anything is written.
TEST_F(SiteEditor, NewSiteStopsBeforeWritingWhenFullOrTheFolderExists) {
    // Two passes, each with its own prompter. The first fills the list to kMaxSites: Default,
    // Site2 and S2 up to S(kMaxSites-1). The second has two sites and a folder "east/Bats" that
    // differs from the typed "East" only in case. Both stop with a Critical message, nothing
    // written and the list unchanged.
    for (const bool full : {true, false}) {
        testsupport::ScriptedPrompter answers;
        QStringList names{QStringLiteral("Default"), QStringLiteral("Site2")};
        if (full) {
            // The loop adds kMaxSites-2 names, so the box holds exactly kMaxSites entries,
            // matching the count.
            G().g_SiteCount = kMaxSites;
            for (int k = 2; k < kMaxSites; ++k) names << QStringLiteral("S%1").arg(k);
        } else {
            G().g_SiteCount = 2;
            QDir().mkpath(home.file(QStringLiteral("east/Bats")));
        }
        const QStringList present = folderEntries();
        open(names);
        testsupport::click(editor->cmdNewSite);
        editor->txtSiteName->setText(QStringLiteral("East"));
        editor->txtIPAddress->setText(QStringLiteral("127.0.0.1"));
        answers.yes().ok();
        testsupport::click(editor->cmdNewSite);
        const QString shown = answers.messages().last();
        EXPECT_TRUE(shown.startsWith(QStringLiteral("An error occurred adding a Site:\r\n\r\n")));
        EXPECT_TRUE(
            shown.contains(full ? QStringLiteral("full") : QStringLiteral("already exists")))
            << shown.toStdString();
        EXPECT_EQ(answers.prompts().back().icon, Icon::Critical);
        EXPECT_EQ(home.read(QStringLiteral("KTReports.ini")), kIni);
        EXPECT_EQ(folderEntries(), present);
        EXPECT_EQ(editor->cboSites->count(), names.size());
        EXPECT_TRUE(editor->isEnabled());
    }
}

// When the server cannot be reached the local part stays done, the window stays open and the
// program goes on.
TEST_F(SiteEditor, NewSiteWhoseServerIsUnreachableKeepsTheLocalPart) {
    // Opening a session fails as unreachable, and the given text is appended to the error message
    // as it stands.
    testsupport::FakeServer server;
    server.failOpen(kSessionUnreachable, QStringLiteral("Connection refused by 127.0.0.1:1."));
    open();
    testsupport::click(editor->cmdNewSite);
    editor->txtSiteName->setText(QStringLiteral("East Wing"));
    editor->txtIPAddress->setText(QStringLiteral("127.0.0.1"));
    editor->txtSSHPort->setText(QStringLiteral("1"));
    // The user name and password boxes go into the site's scripts ("user scp pw"). The session
    // logs in with the login box's varneltail and kShellPassword instead.
    editor->txtUserName->setText(QStringLiteral("scp"));
    editor->txtPassword->setText(QStringLiteral("pw"));
    editor->txthomedir->setText(QStringLiteral("/srv/east"));
    prompter.yes().ok();
    testsupport::click(editor->cmdNewSite);

    EXPECT_EQ(prompter.messages().last(),
              QStringLiteral("An error occurred adding a Site:\r\n\r\nConnection refused by "
                             "127.0.0.1:1."));
    // One shell request, with no folder set, and nothing beyond it.
    ASSERT_EQ(server.shellRequests().size(), 1u);
    const ShellRequest& request = server.shellRequests()[0];
    EXPECT_EQ(request.target.host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(request.target.port, 1);
    EXPECT_EQ(request.target.login, QStringLiteral("varneltail"));
    EXPECT_EQ(request.target.password, QString::fromLatin1(kShellPassword));
    EXPECT_EQ(request.control, QStringLiteral("wodSSH1"));
    EXPECT_FALSE(request.folder.has_value());
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(editor->isEnabled());
    EXPECT_FALSE(programEndRequested());
    // The local part is done before the server is tried. "East Wing" becomes East_Wing in the
    // folders, the script, the configuration and the site list. Num goes to 4 and a Site4 section
    // with the extra tail keys is appended, with mode 0600 on both files.
    for (const QString& folder :
         QStringList{"East_Wing", "East_Wing/Bats", "East_Wing/download",
                     "East_Wing/download/errors", "East_Wing/download/reports"})
        EXPECT_TRUE(QFileInfo(home.file(folder)).isDir()) << folder.toStdString();
    const QByteArray detail = home.read(QStringLiteral("East_Wing/Bats/Detail.shp"));
    EXPECT_TRUE(detail.contains("open 127.0.0.1 1\r\nuser scp pw\r\n")) << detail.data();
    EXPECT_TRUE(detail.contains("cd /srv/east\r\nlcd East_Wing\\download\\reports\r\n"));
    EXPECT_EQ(fileMode(home.file(QStringLiteral("East_Wing/Bats/Detail.shp"))), 0600);
    const QByteArray ini = home.read(QStringLiteral("KTReports.ini"));
    EXPECT_TRUE(ini.startsWith("[Sites]\r\nNum=4\r\n"));
    EXPECT_TRUE(
        ini.endsWith("[Site4]\r\nName=East_Wing\r\nIPAddress=127.0.0.1\r\nSSHPort=1\r\n"
                     "TelnetPort=23\r\nUserName=scp\r\nPassword=pw\r\nHomedir=/srv/east\r\n"
                     "SSHUser=varneltail\r\nTailpbxfile=COLL.LOG\r\nTailpmsfile=pms_trn\r\n"
                     "Tailpbxtimeout=0\r\nTailpmstimeout=0\r\n"))
        << ini.data();
    EXPECT_EQ(fileMode(home.file(QStringLiteral("KTReports.ini"))), 0600);
    EXPECT_EQ(G().g_SiteCount, 4);
    EXPECT_EQ(G().g_SiteHomedir[3], QStringLiteral("/srv/east"));
    EXPECT_EQ(editor->cboSites->itemText(3), QStringLiteral("East_Wing"));
}

// The whole set-up through the window: the lines in order, then the program ends; a line the
// server does not answer stops it there with the rest of the button lines still queued.
TEST_F(SiteEditor, NewSiteSetsUpItsServerOrStopsAtTheFailingLine) {
    // Two passes, each with a fresh server and prompter, the end request reset and the count back
    // at 3. The East folder from the first pass is removed so the second is not refused as
    // existing.
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failing line" : "whole set-up");
        testsupport::FakeServer server;
        testsupport::ScriptedPrompter answers;
        resetProgramEnd();
        G().g_SiteCount = 3;
        QDir(home.file(QStringLiteral("East"))).removeRecursively();
        // The button file's lines go as one shell line; the drop comes while it runs.
        if (fails)
            server.on(QRegularExpression(QStringLiteral("echo 02\\.cmdAudit >>default_buttons")))
                .dropsSession();
        open();
        testsupport::click(editor->cmdNewSite);
        editor->txtSiteName->setText(QStringLiteral("East"));
        editor->txtIPAddress->setText(QStringLiteral("10.0.0.9"));
        editor->txthomedir->setText(QStringLiteral("/srv/east"));
        answers.yes();
        if (fails) answers.ok();
        testsupport::click(editor->cmdNewSite);

        // The expected set-up lines are built from the home folder, the SSH user and the 23 names
        // in the hidden division list. The leading empty string matches the first line the server
        // records.
        QStringList names;
        for (int k = 0; k < editor->lstDivisionHidden->count(); ++k)
            names << editor->lstDivisionHidden->item(k)->text();
        ASSERT_EQ(names.size(), 23);
        const QStringList all = QStringList{QString()} +
                                sitestest::expectedSetupLines(QStringLiteral("/srv/east"),
                                                              QStringLiteral("varneltail"), names);
        ASSERT_EQ(server.shellRequests().size(), 1u);
        EXPECT_EQ(server.shellRequests()[0].target.host, QStringLiteral("10.0.0.9"));
        EXPECT_EQ(server.shellRequests()[0].target.port, 22);
        EXPECT_FALSE(server.isShellOpen(0));
        QStringList queued;
        for (int k = 0; k < editor->lstCommands->count(); ++k)
            queued << editor->lstCommands->item(k)->text();
        // A full run sends every line in order, leaves nothing queued and asks the program to end.
        if (!fails) {
            EXPECT_EQ(server.lines(), all);
            EXPECT_TRUE(queued.isEmpty());
            EXPECT_TRUE(programEndRequested());
            continue;
        }
        // at is the header line of the button file; it must come after the leading empty line. The
        // server's record ends with it because the drop comes inside that one shell line.
        const qsizetype at =
            all.indexOf(QRegularExpression(QStringLiteral("echo ENABLED BUTTONS .*")));
        ASSERT_GT(at, 0);
        EXPECT_EQ(server.lines(), all.mid(0, at + 1));
        // The shell line cut short keeps all its lines queued: the header and the 23 names.
        EXPECT_EQ(queued.first(),
                  QStringLiteral("echo ENABLED BUTTONS DO NOT REMOVE THIS LINE >default_buttons"));
        // The header plus the 23 names: the message names the first and last of these 24 lines.
        // The program does not end and the window stays usable.
        EXPECT_EQ(queued.size(), 24);
        EXPECT_EQ(answers.messages().last(),
                  QStringLiteral("An error occurred adding a Site:\r\n\r\nThe server closed "
                                 "the session while running: the 24 lines from echo ENABLED "
                                 "BUTTONS DO NOT REMOVE THIS LINE >default_buttons to echo ") +
                      names.last() +
                      QStringLiteral(" >>default_buttons. It ran in part: what it did before the "
                                     "session ended stays done."));
        EXPECT_FALSE(programEndRequested());
        EXPECT_TRUE(editor->isEnabled());
    }
}

// On the heap with WA_DeleteOnClose, as the start-up opens it, with a QPointer to see when it is
// deleted. When the server meets "sudo mkdir ACL ", the callback tries to close the window in the
// middle of the set-up.
TEST_F(SiteEditor, ClosingTheEditorDuringANewSitesSetUpIsRefusedAndTheSetUpFinishes) {
    testsupport::FakeServer server;
    testsupport::ScriptedPrompter answers;
    resetProgramEnd();
    // As the start-up opens it: on the heap, deleted when it closes.
    auto* window = new fSites;
    window->setAttribute(Qt::WA_DeleteOnClose);
    {
        const QSignalBlocker quiet(window->cboSites);
        window->cboSites->addItems({"Default", "Site2", "North_Wing"});
    }
    window->show();
    QPointer<fSites> alive(window);
    // Starts true so that a callback that never ran would also fail the check that close()
    // returned false.
    bool closed = true;
    server.on(QStringLiteral("sudo mkdir ACL ")).then([&](const QString&) {
        closed = window->close();
    });
    testsupport::click(window->cmdNewSite);
    window->txtSiteName->setText(QStringLiteral("East"));
    window->txtIPAddress->setText(QStringLiteral("10.0.0.9"));
    window->txthomedir->setText(QStringLiteral("/srv/east"));
    answers.yes();
    testsupport::click(window->cmdNewSite);

    EXPECT_FALSE(closed);
    ASSERT_FALSE(alive.isNull());
    // The set-up ran on to its last line and asked the program to end, even though a close was
    // tried during it.
    EXPECT_EQ(server.lines().last(), QStringLiteral("sudo chgrp varneltail default_user"));
    EXPECT_TRUE(programEndRequested());
    // Once the set-up is over, closing is allowed. Flushing the deferred deletes runs the deletion
    // WA_DeleteOnClose posted, after which the QPointer is null.
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

}  // namespace
