// The calculator's answer without its window, on the fake server: fetched from the report folder,
// proven to be the asked call's and made the pricing report; every other ending leaves no answer
// behind and is told as the failure, or as the fetch's cancelled wait.
#include "common/ProgramClock.h"
#include "rates/CallCostWork.h"
#include "remote/ServerWaits.h"
#include "support/FakeServer.h"
#include "support/FakeSite.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTimer>

#include <functional>

using namespace quillon;
using testsupport::FakeServer;
using testsupport::FakeSite;

namespace {

const QByteArray kAnswer617 =
    "617,555,Boston MA,5,0002,0.10,0.10,60,0.32,4,0.08,60,0.00,0.05,7.5,0.04,10,0.25,0.77\n";
const QString kRemote = QStringLiteral("/usr/varnel/TESTPC_CCAL.rep");

class CallCostOnFake : public ::testing::Test {
protected:
    CallCostOnFake() { QDir().mkpath(home.file("North/Download")); }
    CallCostFetch fetch(const QString& remote = kRemote) const {
        return {remote,
                home.file("North/Download/answer.rep"),
                home.file("North/Download/report.rtf"),
                "617",
                "555",
                "5",
                "0002"};
    }
    testsupport::TempHome home;
    quillon::SettableClock programClock{QDateTime(QDate(2026, 12, 9), QTime(14, 5))};
    FakeSite site;
};

TEST_F(CallCostOnFake, TheAskedCallsAnswerBecomesThePricingReport) {
    FakeServer server;
    server.addFile("/usr/varnel/backup/TESTPC_CCAL.rep", kAnswer617);
    const Outcome brought =
        bringCallCostAnswer(FakeSite::kIndex, fetch("/usr/varnel/backup/TESTPC_CCAL.rep"));
    EXPECT_TRUE(brought.ok()) << brought.words().toStdString();
    EXPECT_EQ(server.fetches().front().remotePath, "/usr/varnel/backup/TESTPC_CCAL.rep");
    QFile report(fetch().reportPath);
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    EXPECT_TRUE(report.readAll().contains("Boston MA"));
}

// The server may spell the minutes and the line type as numbers of its own ("5.0", "2"): the
// same numbers price the asked call. The area code and the prefix are compared as written,
// and a term that is not a plain number as well.
TEST_F(CallCostOnFake, TheTermsAreComparedAsNumbersTheCallAsWritten) {
    const struct {
        const char* answered;     // replaces "617,555,Boston MA,5,0002,"
        const char* asked = "5";  // the minutes asked for
        bool priced = false;
    } cases[] = {
        {"617,555,Boston MA,5.0,0002,", "5", true},
        {"617,555,Boston MA,05,2,", "5", true},
        {"617,555,Boston MA,5.,2.00,", "5", true},
        {"617,555,Boston MA,5.50,0002,", "5.5", true},
        {"617,555,Boston MA,.5,0002,", "0.5", true},
        {"617,555,Boston MA,0.0,0002,", "0", true},
        {"617,555,Boston MA,5.01,0002,", "5"},
        {"617,555,Boston MA,5,0003,", "5"},
        {"617,555,Boston MA,5 min,0002,", "5"},
        {"617,555,Boston MA,,0002,", "5"},
        // Nothing, or a point alone, is no number, not even 0.
        {"617,555,Boston MA,,0002,", "0"},
        {"617,555,Boston MA,.,0002,", "0"},
        {"0617,555,Boston MA,5,0002,", "5"},
        {"617,0555,Boston MA,5,0002,", "5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.answered) + " for " + c.asked);
        FakeServer server;
        const QByteArray answer =
            QByteArray(kAnswer617).replace("617,555,Boston MA,5,0002,", c.answered);
        ASSERT_NE(answer, QByteArray(kAnswer617));
        server.addFile(kRemote, answer);
        CallCostFetch asked = fetch();
        asked.minutes = QString::fromLatin1(c.asked);
        const Outcome brought = bringCallCostAnswer(FakeSite::kIndex, asked);
        EXPECT_EQ(brought.ok(), c.priced) << brought.words().toStdString();
        EXPECT_EQ(QFile::exists(fetch().reportPath), c.priced);
        if (!c.priced) EXPECT_TRUE(brought.words().contains("prices another call"));
        QFile::remove(fetch().reportPath);
    }
}

TEST_F(CallCostOnFake, AnyOtherEndingLeavesNoAnswer) {
    struct Case {
        const char* what;
        std::function<void(FakeServer&)> arrange;
        Outcome::Kind kind;
        const char* holds;
    };
    const Case cases[] = {
        {"another call",
         [](FakeServer& s) {
             s.addFile(kRemote, QByteArray(kAnswer617).replace("617,555,Boston MA", "201,555,N"));
         },
         Outcome::Kind::Failed, "prices another call (201-555), not 617-555"},
        {"another length",
         [](FakeServer& s) {
             s.addFile(kRemote, QByteArray(kAnswer617).replace("Boston MA,5,", "Boston MA,15,"));
         },
         Outcome::Kind::Failed,
         "prices another call (617-555, 15 minutes, line type 0002), not 617-555, 5 minutes, "
         "line type 0002"},
        {"another line type",
         [](FakeServer& s) {
             s.addFile(kRemote, QByteArray(kAnswer617).replace(",5,0002,", ",5,0001,"));
         },
         Outcome::Kind::Failed,
         "prices another call (617-555, 5 minutes, line type 0001), not 617-555, 5 minutes, "
         "line type 0002"},
        {"short record", [](FakeServer& s) { s.addFile(kRemote, "617,555,Boston,5,0002\n"); },
         Outcome::Kind::Failed, "has 5 fields where 19 are needed"},
        {"fetch fails", [](FakeServer& s) { s.failFetch(kRemote, kSessionFailed, "gone"); },
         Outcome::Kind::Failed,
         "could not be brought back from the server (/usr/varnel/TESTPC_CCAL.rep)"},
        // A Cancel is the user's: told as the cancelled wait, not as a critical failure.
        {"cancelled",
         [](FakeServer& s) {
             s.addFile(kRemote, kAnswer617);
             s.blockFetchUntilCancel(kRemote);
             s.onFetch(kRemote, [] {
                 QTimer::singleShot(20, [] { ServerWaits::instance().cancelCurrent(); });
             });
         },
         Outcome::Kind::Cancelled, "Fetching the price of the call was cancelled."},
    };
    for (const Case& c : cases) {
        FakeServer server;
        c.arrange(server);
        const Outcome brought = bringCallCostAnswer(FakeSite::kIndex, fetch());
        EXPECT_EQ(brought.kind, c.kind) << c.what;
        EXPECT_TRUE(brought.words().contains(QString::fromUtf8(c.holds)))
            << c.what << ": " << brought.words().toStdString();
        if (c.kind == Outcome::Kind::Failed)
            EXPECT_EQ(brought.icon, platform::Icon::Critical) << c.what;
        EXPECT_FALSE(QFile::exists(fetch().answerPath)) << c.what;
        EXPECT_FALSE(QFile::exists(fetch().reportPath)) << c.what;
    }
}

}  // namespace
