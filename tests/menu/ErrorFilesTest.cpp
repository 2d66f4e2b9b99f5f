// The server's error files: names, the local list, the removal lines and the pull.
#include "menu/ErrorFiles.h"

#include "common/Globals.h"
#include "support/FakeServer.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <functional>

using quillon::G;
using testsupport::FakeServer;

namespace {

// The five server names come in this fixed order, and the pull asks for them in it.
// serverFileOfCopy maps a copy name ending in ".RTF", in any case, back to the upper-case server
// name. Anything else gives an empty name: the bare server name, a suffix after ".RTF", an unknown
// middle part, or a dated saved copy.
TEST(ErrorFileNames, CopiesAreKnownOnlyUnderTheirOwnNames) {
    EXPECT_EQ(quillon::serverErrorFiles(),
              (QStringList{"ERROR.COM", "ERROR.LOG", "ERROR.PMS", "ERROR.NEW", "ERROR.911"}));
    EXPECT_EQ(quillon::serverFileOfCopy(QStringLiteral("ERROR.911.RTF")),
              QStringLiteral("ERROR.911"));
    EXPECT_EQ(quillon::serverFileOfCopy(QStringLiteral("error.log.rtf")),
              QStringLiteral("ERROR.LOG"));
    for (const char* other : {"ERROR.COM", "ERROR.COM.RTF.bak", "errors-old.txt", "ERROR.XYZ.RTF",
                              "12-16-08_14-05_ERROR.COM.RTF"})
        EXPECT_TRUE(quillon::serverFileOfCopy(QLatin1String(other)).isEmpty()) << other;
}

// Of these eight names only three give lines, in the order their copies first appear.
// "error.com.rtf" repeats ERROR.COM.RTF in another case and adds no second line. Names with shell
// characters, the user's file and the bare "ERROR.PMS" give nothing.
TEST(ErrorRemoval, SendsOnlyTheKnownFilesWhoseCopyIsListedEachOnce) {
    const QStringList listed{"ERROR.911.RTF",      "ERROR.COM.RTF", "error x; rm -rf ~",
                             "errors-old.txt",     "error.com.rtf", "Error.Log.Rtf",
                             "error$(reboot).RTF", "ERROR.PMS"};
    EXPECT_EQ(
        quillon::removalLines(listed),
        (QStringList{"sudo rm -f ERROR.911", "sudo rm -f ERROR.COM", "sudo rm -f ERROR.LOG"}));
    // An empty list gives no lines, so a caller can test isEmpty before opening any session.
    EXPECT_TRUE(quillon::removalLines({}).isEmpty());
}

// The removal without its window: which server files went, and the outcome told of the rest.
TEST(ErrorRemoval, RemovesInTheLoginsFolderAndNamesWhatStayed) {
    testsupport::TempHome home;
    testsupport::configureFakeSite(1);
    // Two known copies and one file of the user's; mine.txt never turns into a removal line.
    const QStringList copies{"ERROR.COM.RTF", "ERROR.PMS.RTF", "mine.txt"};
    struct Case {
        const char* what;
        std::function<void(FakeServer&)> arrange;
        QStringList removed;
        quillon::Outcome::Kind kind;
        // An empty prefix accepts any words; see the check below.
        const char* words;  // their start
    };
    const Case cases[] = {
        {"all removed",
         [](FakeServer&) {},
         {"ERROR.COM", "ERROR.PMS"},
         quillon::Outcome::Kind::Done,
         ""},
        {"one refused",
         [](FakeServer& s) {
             // The fake answers this one line with an error and status 1. ERROR.COM stays and is
             // named in the failure words, while ERROR.PMS is still removed.
             s.on("sudo rm -f ERROR.COM")
                 .reply("rm: cannot remove 'ERROR.COM': Is a directory\n")
                 .status(1);
         },
         {"ERROR.PMS"},
         quillon::Outcome::Kind::Failed,
         "These error files could not be removed from the server:\r\n\r\nERROR.COM: rm: "},
        {"no session",
         [](FakeServer& s) { s.failOpen(quillon::kSessionUnreachable, "Connection refused"); },
         {},
         quillon::Outcome::Kind::Failed,
         "The error files were not removed from the server.\r\n\r\nConnection refused"},
    };
    // A fresh FakeServer per case, so each case's request count starts at zero.
    for (const Case& c : cases) {
        FakeServer server;
        c.arrange(server);
        const quillon::ErrorRemoval got = quillon::removeServerErrorFiles(1, copies);
        // Compares the count first and then checks each expected name, so the result does not
        // depend on the order of got.removed.
        EXPECT_EQ(QStringList(got.removed.begin(), got.removed.end()).size(), c.removed.size())
            << c.what;
        for (const QString& f : c.removed) EXPECT_TRUE(got.removed.contains(f)) << c.what;
        EXPECT_EQ(got.outcome.kind, c.kind) << c.what;
        // The second operand lets the "all removed" case, whose prefix is empty, pass whatever the
        // words are.
        EXPECT_TRUE(got.outcome.words().startsWith(QLatin1String(c.words)) || !*c.words)
            << c.what << ": " << got.outcome.words().toStdString();
        // All the removal lines of a case go in one shell request, and a session that fails to
        // open still records that request.
        ASSERT_EQ(server.shellRequests().size(), 1u) << c.what;
        // No folder is set, so the lines run in the login's start folder.
        EXPECT_FALSE(server.shellRequests()[0].folder.has_value()) << c.what;
    }
    // No known copy: nothing is sent.
    FakeServer server;
    // With no known copy the outcome is ok and no shell request is made at all.
    EXPECT_TRUE(quillon::removeServerErrorFiles(1, {"mine.txt"}).outcome.ok());
    EXPECT_TRUE(server.shellRequests().empty());
}

TEST(ErrorList, ShowsTheFilesBeginningWithErrorInAnyCase) {
    testsupport::TempHome home;
    // The files are written under a lower-case "download/errors", not the "Download/ERRORS" used
    // elsewhere.
    for (const char* f : {"ERROR.COM.RTF", "error.log.rtf", "errors-old.txt", "Errata.txt",
                          "12-16-08_14-05_ERROR.COM.RTF", "notes.txt"})
        home.write(QStringLiteral("Site1/download/errors/") + QLatin1String(f), "x");
    // A folder whose name begins with "error" must not be listed, since only files count.
    QDir().mkpath(home.file("Site1/download/errors/error-folder"));

    // The folder is found however it is spelt.
    const QString folder = quillon::errorFolder(QStringLiteral("Site1"));
    EXPECT_EQ(folder, home.file("Site1/download/errors"));
    // Names beginning with "error" in any case are kept, errors-old.txt included. Errata.txt, the
    // dated copy, notes.txt and the subfolder are dropped.
    EXPECT_EQ(quillon::listErrorFiles(folder),
              (QStringList{"ERROR.COM.RTF", "error.log.rtf", "errors-old.txt"}));
    // A folder that does not exist gives an empty list rather than a failure.
    EXPECT_TRUE(quillon::listErrorFiles(home.file("Site1/missing")).isEmpty());
}

TEST(ErrorSaveName, IsDateTimeAndEntry) {
    // Seconds are dropped: 16 Dec 2008 14:05:59 gives the prefix "12-16-08_14-05_".
    const QDateTime when(QDate(2008, 12, 16), QTime(14, 5, 59));
    EXPECT_EQ(quillon::savedCopyName(when, QStringLiteral("ERROR.COM.RTF")),
              QStringLiteral("12-16-08_14-05_ERROR.COM.RTF"));
    // Each part is padded to two digits: 2 Jan 2009 03:04 gives "01-02-09_03-04_".
    EXPECT_EQ(quillon::savedCopyName(QDateTime(QDate(2009, 1, 2), QTime(3, 4)), "e"),
              QStringLiteral("01-02-09_03-04_e"));
    // Refused: empty or blank names, "." and "..", either path separator, a tab, and any trailing
    // line end.
    for (const char* bad : {"", "   ", ".", "..", "a/b", "a\\b", "tab\there", "kept.rtf\n",
                            "kept.rtf\r\n", "kept.rtf\r"})
        EXPECT_FALSE(quillon::isUsableCopyName(QString::fromUtf8(bad))) << bad;
    // Spaces and shell characters are allowed, because the name is only a local file name.
    for (const char* good : {"kept.rtf", "error x; rm -rf ~", "12-16-08_14-05_ERROR.COM.RTF"})
        EXPECT_TRUE(quillon::isUsableCopyName(QString::fromUtf8(good))) << good;
}

// --- the pull over the fake server -----------------------------------------------------------

class ErrorPullTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::configureFakeSite(1);
        // The folder is made in advance, so the pull only has to write copies into it.
        folder = home.file("Site1/Download/ERRORS");
        QDir().mkpath(folder);
    }
    QStringList local() const { return QDir(folder).entryList(QDir::Files, QDir::Name); }
    // The logger appends each line when a list is given; with nullptr the log lines are dropped.
    quillon::ErrorPullResult pull(QStringList* logged = nullptr) {
        return quillon::pullErrorFiles(quillon::filesRequestForSite(1), folder,
                                       [logged](const QString& line) {
                                           if (logged) *logged << line;
                                       });
    }

    testsupport::TempHome home;
    FakeServer server;
    QString folder;
};

TEST_F(ErrorPullTest, FetchesWhatTheServerHasAsItStandsAndDropsStaleCopies) {
    server.addFile("ERROR.COM", "line 1\nline 2\n").addFile("ERROR.911", "911\r\nraw\n");
    // Copies of files the server no longer has, one in another case, and a file of the user's.
    home.write(QStringLiteral("Site1/Download/ERRORS/ERROR.LOG.RTF"), "old");
    // A stale copy in lower case is removed as well, since copies match in any case.
    home.write(QStringLiteral("Site1/Download/ERRORS/error.pms.rtf"), "old");
    // A file that is not a copy of a server error file is left alone.
    home.write(QStringLiteral("Site1/Download/ERRORS/errors-old.txt"), "mine");

    QStringList logged;
    const quillon::ErrorPullResult r = pull(&logged);

    EXPECT_TRUE(r.completed) << r.outcome.text.toStdString();
    // fetched lists only the files the server had, in the fixed name order.
    EXPECT_EQ(r.fetched, (QStringList{"ERROR.COM", "ERROR.911"}));
    // One file session of the file-transfer login; each file by its bare name, in order.
    ASSERT_EQ(server.filesRequests().size(), 1u);
    EXPECT_EQ(server.filesRequests()[0].target.login, "varnel");
    QStringList asked;
    // All five names are asked for, including the three the server lacks. Each goes to the folder
    // under its name plus ".RTF".
    for (const auto& f : server.fetches()) {
        asked << f.remotePath;
        EXPECT_EQ(f.localPath, folder + "/" + f.remotePath + ".RTF");
    }
    EXPECT_EQ(asked, quillon::serverErrorFiles());
    EXPECT_FALSE(server.isFilesOpen(0));
    // The stale ERROR.LOG.RTF and error.pms.rtf are gone; only fresh copies and the user's file
    // remain.
    EXPECT_EQ(local(), (QStringList{"ERROR.911.RTF", "ERROR.COM.RTF", "errors-old.txt"}));
    EXPECT_EQ(home.read("Site1/Download/ERRORS/ERROR.COM.RTF"), QByteArray("line 1\nline 2\n"));
    EXPECT_EQ(home.read("Site1/Download/ERRORS/ERROR.911.RTF"), QByteArray("911\r\nraw\n"));
    EXPECT_EQ(home.read("Site1/Download/ERRORS/errors-old.txt"), QByteArray("mine"));
    EXPECT_EQ(logged, (QStringList{"STARTING FTP FOR ERRORS", "CLOSING FTP FOR ERRORS"}));
}

// A fetch that ends the session ends the pull: the copies fetched before it stay, the files
// after it are not asked for.
TEST_F(ErrorPullTest, ALostSessionEndsThePullAndKeepsWhatCameBefore) {
    server.addFile("ERROR.COM", "com\n").addFile("ERROR.NEW", "new\n");
    // A timeout on ERROR.PMS ends the session itself, not just that one file.
    server.failFetch("ERROR.PMS", quillon::kSessionTimedOut);
    QStringList logged;
    const quillon::ErrorPullResult r = pull(&logged);

    EXPECT_FALSE(r.completed);
    EXPECT_EQ(r.fetched, QStringList{"ERROR.COM"});
    EXPECT_TRUE(r.outcome.text.contains("ERROR.PMS")) << r.outcome.text.toStdString();
    // Three fetches (COM, LOG, PMS) in name order; ERROR.NEW and ERROR.911 are never asked for.
    EXPECT_EQ(server.fetches().size(), 3u);
    EXPECT_EQ(local(), QStringList{"ERROR.COM.RTF"});
    // There is no closing line, because the session ended with the failed fetch.
    EXPECT_EQ(logged,
              (QStringList{"STARTING FTP FOR ERRORS", "FTP FOR ERRORS FAILED: " + r.outcome.text}));
}

// A file the server has and does not send (a read it refuses) leaves the session open: it is
// named and logged, its old copy is gone and the files after it still come.
TEST_F(ErrorPullTest, AFileTheServerDoesNotSendIsNamedAndThePullGoesOn) {
    server.addFile("ERROR.COM", "com\n").addFile("ERROR.LOG", "log\n");
    // kSessionFailed on one fetch leaves the session open, unlike the timeout above.
    server.failFetch("ERROR.COM", quillon::kSessionFailed,
                     "Could not fetch ERROR.COM: Permission denied");
    // This old copy must not survive the refused read.
    home.write(QStringLiteral("Site1/Download/ERRORS/ERROR.COM.RTF"), "old");
    QStringList logged;
    const quillon::ErrorPullResult r = pull(&logged);

    EXPECT_TRUE(r.completed);
    EXPECT_EQ(r.fetched, QStringList{"ERROR.LOG"});
    EXPECT_FALSE(r.outcome.ok());
    EXPECT_EQ(r.outcome.text, "Could not fetch ERROR.COM: Permission denied");
    // All five names are still asked for after the refused one.
    EXPECT_EQ(server.fetches().size(), 5u);
    EXPECT_EQ(local(), QStringList{"ERROR.LOG.RTF"});
    EXPECT_EQ(logged, (QStringList{"STARTING FTP FOR ERRORS",
                                   "FTP FOR ERRORS FAILED: Could not fetch ERROR.COM: "
                                   "Permission denied",
                                   "CLOSING FTP FOR ERRORS"}));
}

TEST_F(ErrorPullTest, DoesNotStartWhileAnotherIsRunning) {
    server.addFile("ERROR.LOG", "x\n");
    quillon::ErrorPullResult second;
    bool ranDuring = false;
    // Comes while the first pull waits for the server.
    server.onFetch("ERROR.COM", [&] {
        // Read inside the first pull's fetch of ERROR.COM, while that pull is still running.
        ranDuring = quillon::errorPullRunning();
        // A second pull started from within the first, on the same thread, is skipped and opens no
        // session.
        second = pull();
    });
    const quillon::ErrorPullResult first = pull();

    ASSERT_TRUE(ranDuring);
    EXPECT_TRUE(second.skipped);
    EXPECT_TRUE(second.fetched.isEmpty());
    EXPECT_EQ(server.filesRequests().size(), 1u);
    EXPECT_TRUE(first.completed) << first.outcome.text.toStdString();
    EXPECT_EQ(first.fetched, QStringList{"ERROR.LOG"});
    // The running flag is cleared once the first pull returns.
    EXPECT_FALSE(quillon::errorPullRunning());
}

TEST_F(ErrorPullTest, UnreachableServerLeavesNoCopyAndSaysWhy) {
    server.failOpen(quillon::kSessionUnreachable, "Could not connect to the server 10.0.0.9");
    home.write(QStringLiteral("Site1/Download/ERRORS/ERROR.COM.RTF"), "old");

    QStringList logged;
    const quillon::ErrorPullResult r = pull(&logged);
    EXPECT_FALSE(r.completed);
    EXPECT_EQ(r.outcome.text, "Could not connect to the server 10.0.0.9");
    // The old copy is not left behind even though the session never opened.
    EXPECT_TRUE(local().isEmpty());
    // No closing line follows, since no session was open.
    EXPECT_EQ(logged, (QStringList{"STARTING FTP FOR ERRORS",
                                   "FTP FOR ERRORS FAILED: Could not connect to the server "
                                   "10.0.0.9"}));
}

}  // namespace
