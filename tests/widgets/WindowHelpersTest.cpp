// The small helpers every window uses: busy pointer, not-twice guard, timers, number boxes,
// KeyUp calls, the progress label and the wait panel.
#include "common/ReentryGuard.h"
#include "support/Pace.h"
#include "support/ScriptedPrompter.h"
#include "support/Wait.h"
#include "widgets/BusyPointer.h"
#include "widgets/KeyUpFilter.h"
#include "widgets/LongWaitCancel.h"
#include "widgets/NumericTextFilter.h"
#include "widgets/ProgressLabel.h"
#include "widgets/TellOutcome.h"
#include "widgets/Timers.h"
#include "widgets/WaitPanel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

using namespace quillon;

namespace {

// ---- busy pointer ------------------------------------------------------------------------

TEST(BusyPointerTest, ShowsTheHourglassForItsScopeOrUntilReleased) {
    QWidget w;
    {
        BusyPointer busy(&w);
        EXPECT_EQ(w.cursor().shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(w.cursor().shape(), Qt::ArrowCursor);
    BusyPointer busy(&w);
    busy.release();
    EXPECT_EQ(w.cursor().shape(), Qt::ArrowCursor);
    w.setCursor(Qt::IBeamCursor);
    busy.release();  // a second release changes nothing
    EXPECT_EQ(w.cursor().shape(), Qt::IBeamCursor);
}

TEST(BusyPointerTest, GivesBackWhatTheWindowShowedBefore) {
    QWidget w;
    w.setCursor(Qt::PointingHandCursor);
    {
        BusyPointer outer(&w);
        {
            BusyPointer inner(&w);
            EXPECT_EQ(w.cursor().shape(), Qt::WaitCursor);
        }
        // The outer step still runs.
        EXPECT_EQ(w.cursor().shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(w.cursor().shape(), Qt::PointingHandCursor);
}

TEST(BusyPointerTest, AWindowGoneOrNoneIsHarmless) {
    BusyPointer none(nullptr);
    auto* w = new QWidget;
    BusyPointer busy(w);
    delete w;
    busy.release();
}

// ---- not twice ---------------------------------------------------------------------------

// A handler that waits in a local event loop, as a window does while the server answers.
struct Waiter {
    ReentryGuard guard;
    int started = 0;
    int refused = 0;
    std::function<void()> whileWaiting;

    void handler() {
        const ReentryGuard::Entry entry = guard.enter();
        if (!entry) {
            ++refused;
            return;
        }
        ++started;
        QEventLoop loop;
        QTimer::singleShot(0, &loop, [&] {
            if (whileWaiting) whileWaiting();
            loop.quit();
        });
        loop.exec();
    }
};

TEST(ReentryGuardTest, RefusesASecondEntryFromANestedEventLoop) {
    Waiter w;
    bool clicked = false;
    w.whileWaiting = [&] {
        if (clicked) return;  // one second click, even if the guard let it in
        clicked = true;
        EXPECT_TRUE(w.guard.running());
        w.handler();  // the second click, delivered while the first waits
    };
    w.handler();
    EXPECT_EQ(w.started, 1);
    EXPECT_EQ(w.refused, 1);
    EXPECT_FALSE(w.guard.running());
    w.whileWaiting = nullptr;
    w.handler();  // once the first has ended, the work may run again
    EXPECT_EQ(w.started, 2);
}

TEST(ReentryGuardTest, LeavingEarlyLetsTheNextEntryIn) {
    ReentryGuard guard;
    ReentryGuard::Entry first = guard.enter();
    ASSERT_TRUE(first);
    EXPECT_FALSE(guard.enter());
    first.leave();
    EXPECT_FALSE(guard.running());
    const ReentryGuard::Entry second = guard.enter();
    EXPECT_TRUE(second);
    first.leave();  // the first entry, already left, takes nothing from the second
    EXPECT_TRUE(guard.running());
}

TEST(ReentryGuardTest, AnEntryMayOutliveItsGuard) {
    auto guard = std::make_unique<ReentryGuard>();
    const ReentryGuard::Entry entry = guard->enter();
    guard.reset();
    EXPECT_TRUE(entry);
}

// ---- timers ------------------------------------------------------------------------------

TEST(TimersTest, NamedOwnedNotStartedAndCallingItsHandler) {
    auto owner = std::make_unique<QObject>();
    int ticks = 0;
    QTimer* t = makeTimer(owner.get(), "tmrreport", 1000, TimerShot::Repeating, [&] { ++ticks; });
    EXPECT_EQ(owner->findChild<QTimer*>("tmrreport"), t);
    EXPECT_EQ(t->interval(), 1000);
    EXPECT_FALSE(t->isSingleShot());
    EXPECT_FALSE(t->isActive());

    QTimer* once = makeTimer(owner.get(), "tmrNowLoad", 0, TimerShot::Single, [&] { ++ticks; });
    EXPECT_TRUE(once->isSingleShot());
    once->start();
    ASSERT_TRUE(testsupport::waitFor([&] { return ticks == 1; }, 5000));
    QPointer<QTimer> gone(once);
    owner.reset();
    EXPECT_TRUE(gone.isNull());
}

// ---- number boxes ------------------------------------------------------------------------

// A number box as the windows wire it: its change handler applies the rule.
void numberBox(QLineEdit& box) {
    QObject::connect(&box, &QLineEdit::textChanged, &box, [&box] { applyNumericTextFilter(&box); });
}

TEST(NumericTextFilterTest, KeepsTheLongestLeadingNumber) {
    const std::pair<const char*, const char*> cases[] = {
        {"1a", "1"},      {"a12", ""},   {"12.5", "12.5"}, {"", ""},    {"12x3", "12"},
        {"1.2.3", "1.2"}, {"-", ""},     {"-5", "-5"},     {"1e", "1"}, {"1e5", "1e5"},
        {" 7", " 7"},     {"7 a", "7 "}, {"abc", ""},
    };
    for (const auto& [text, left] : cases) {
        EXPECT_EQ(numericPrefix(text), left) << '"' << text << '"';
        QLineEdit box;
        numberBox(box);
        box.setText(text);
        EXPECT_EQ(box.text(), left) << '"' << text << '"';
        EXPECT_EQ(box.cursorPosition(), box.text().size()) << '"' << text << '"';
    }
}

TEST(NumericTextFilterTest, TypedLettersGoAtOnceAndTheLimitStillHolds) {
    QLineEdit box;
    box.setMaxLength(3);
    numberBox(box);
    box.setFocus();
    QTest::keyClicks(&box, "1a2b34");
    EXPECT_EQ(box.text(), "123");
    // The rule applied to a box that came to hold a letter before it was wired.
    QLineEdit plain;
    plain.setText("4x");
    applyNumericTextFilter(&plain);
    EXPECT_EQ(plain.text(), "4");
    EXPECT_EQ(plain.cursorPosition(), 1);
}

// ---- KeyUp calls -------------------------------------------------------------------------

TEST(KeyUpFilterTest, KeyReleasesOnTheWatchedWidgetBecomeCodes) {
    QListWidget watched;
    QListWidget other;
    QList<int> codes;
    KeyUpFilter::install(&watched, [&](int code) { codes << code; });
    for (const Qt::Key k :
         {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Delete, Qt::Key_Space, Qt::Key_A, Qt::Key_Period})
        QTest::keyRelease(&watched, k);
    QTest::keyPress(&watched, Qt::Key_Delete);  // a press alone is no KeyUp
    QTest::keyRelease(&other, Qt::Key_Delete);
    EXPECT_EQ(codes, (QList<int>{kKeyEnter, kKeyEnter, kKeyDelete, kKeySpace, 0, 0}));
}

TEST(KeyUpFilterTest, OneKeyOnlyAndTheWidgetStillGetsItsKeys) {
    QLineEdit box;
    int deletes = 0;
    KeyUpFilter::onKey(&box, kKeyDelete, [&] { ++deletes; });
    box.setFocus();
    QTest::keyClicks(&box, "ab");
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_EQ(deletes, 0);
    QTest::keyClick(&box, Qt::Key_Home);
    QTest::keyClick(&box, Qt::Key_Delete);
    EXPECT_EQ(deletes, 1);
    EXPECT_EQ(box.text(), "b");
}

// ---- progress label ----------------------------------------------------------------------

TEST(ProgressLabelTest, GrowsToTenDotsThenStartsAgainAtOne) {
    ProgressLabel label("Report Running");
    QStringList seen;
    for (int i = 0; i < 12; ++i) {
        label.tick();
        seen << label.text();
    }
    EXPECT_EQ(seen[0], "Report Running.");
    EXPECT_EQ(seen[9], "Report Running..........");
    EXPECT_EQ(seen[10], "Report Running.");
    EXPECT_EQ(seen[11], "Report Running..");

    // A new text counts its dots afresh.
    label.setBaseText("Connecting to North");
    EXPECT_EQ(label.text(), "Connecting to North");
    for (int i = 0; i < 10; ++i) label.tick();
    EXPECT_EQ(label.text(), "Connecting to North..........");
    label.tick();
    EXPECT_EQ(label.text(), "Connecting to North.");
}

TEST(ProgressLabelTest, AWindowsOwnNumberOfDotsEndsTheRun) {
    for (const int most : {3, 11}) {
        ProgressLabel label("PROCESSING", most, nullptr);
        for (int i = 0; i < most; ++i) label.tick();
        EXPECT_EQ(label.text(), "PROCESSING" + QString(most, '.'));
        label.tick();
        EXPECT_EQ(label.text(), "PROCESSING.");
    }
}

// ---- wait panel ----------------------------------------------------------------------------

// The panel's label runs its dots exactly while it is shown; the names are the window's.
TEST(WaitPanelTest, ShowsTheRunningLabelWithItsDotsUnderTheWindowsNames) {
    QWidget window;
    auto* panel = new WaitPanel(
        &window, {"Connecting to North", ProgressLabel::kMostDots, "lblgetdata", "tmrgetdata"},
        WaitPanel::Cancel::Offered);
    window.show();
    EXPECT_EQ(window.findChild<QLabel*>("lblgetdata"), panel->label());
    EXPECT_EQ(window.findChild<QTimer*>("tmrgetdata"), panel->dots());
    EXPECT_EQ(window.findChild<LongWaitCancel*>("cmdcancelwait"), panel->cancelButton());
    EXPECT_TRUE(panel->label()->isHidden());
    EXPECT_FALSE(panel->dots()->isActive());
    EXPECT_EQ(panel->dots()->interval(), 1000);

    panel->showRunning(true);
    EXPECT_TRUE(panel->label()->isVisible());
    EXPECT_TRUE(panel->dots()->isActive());
    // One tick of its running timer, given at once rather than after its second.
    panel->dots_Timer();
    EXPECT_EQ(panel->label()->text(), "Connecting to North.");
    panel->showRunning(false);
    EXPECT_TRUE(panel->label()->isHidden());
    EXPECT_FALSE(panel->dots()->isActive());

    // A menu whose opened window has its own Cancel shows none.
    WaitPanel menu(nullptr, {"Retrieving Backups List", 3}, WaitPanel::Cancel::None);
    EXPECT_EQ(menu.cancelButton(), nullptr);
    EXPECT_EQ(menu.findChild<LongWaitCancel*>(), nullptr);
    EXPECT_EQ(menu.label()->objectName(), "lblrunning");
    EXPECT_EQ(menu.dots()->objectName(), "tmrreport");
}

// The Cancel stands beside the label in the panel's row; a panel without a label has nothing
// to run when asked to.
TEST(WaitPanelTest, HoldsItsCancelBesideItsLabelAndRunsNothingWithoutALabel) {
    for (const WaitPanel::Cancel kind : {WaitPanel::Cancel::Offered, WaitPanel::Cancel::AnyWait}) {
        WaitPanel running(nullptr, {"Report Running"}, kind);
        ASSERT_NE(running.cancelButton(), nullptr);
        EXPECT_GE(running.layout()->indexOf(running.label()), 0);
        EXPECT_GE(running.layout()->indexOf(running.cancelButton()), 0);
        WaitPanel cancelOnly(nullptr, kind);
        ASSERT_NE(cancelOnly.cancelButton(), nullptr);
        EXPECT_GE(cancelOnly.layout()->indexOf(cancelOnly.cancelButton()), 0);
        cancelOnly.showRunning(true);
        EXPECT_EQ(cancelOnly.label(), nullptr);
        EXPECT_EQ(cancelOnly.dots(), nullptr);
    }
}

// A panel of the Cancel alone takes no room before a wait: the window ends with its own
// controls. During a wait it shows below them, the window grown by its height and the other
// controls where they were; between two lines of one piece of work it stays; once the wait is
// over it hides and the window has its size again.
TEST(WaitPanelTest, ACancelAloneTakesRoomOnlyWhileAWaitRuns) {
    QWidget window;
    auto* list = new QListWidget(&window);
    auto* box = new QLineEdit(&window);
    auto* panel = new WaitPanel(&window, WaitPanel::Cancel::Offered);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(list, 1);
    layout->addWidget(box);
    layout->addWidget(panel, 0, Qt::AlignRight);
    window.show();
    QApplication::processEvents();
    const QSize size = window.size();
    const QRect listAt = list->geometry();
    const QRect boxAt = box->geometry();
    EXPECT_TRUE(panel->isHidden());
    EXPECT_EQ(boxAt.bottom() + 1 + layout->contentsMargins().bottom(), window.height());

    LongWaitCancel* cancel = panel->cancelButton();
    cancel->offer([] {});
    QApplication::processEvents();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(cancel->isVisible());
    EXPECT_EQ(window.width(), size.width());
    EXPECT_GT(window.height(), size.height());
    EXPECT_EQ(list->geometry(), listAt);
    EXPECT_EQ(box->geometry(), boxAt);
    EXPECT_TRUE(window.rect().contains(panel->geometry()));
    EXPECT_GE(panel->geometry().top(), boxAt.bottom());
    const int grown = window.height();

    // The next line of the same work offers it again before the event loop runs: the panel
    // stays up meanwhile rather than flicker with the window's size.
    cancel->withdraw();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(window.height(), grown);
    cancel->offer([] {});
    QApplication::processEvents();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(box->geometry(), boxAt);

    cancel->withdraw();
    QApplication::processEvents();
    EXPECT_TRUE(panel->isHidden());
    EXPECT_EQ(window.size(), size);
    EXPECT_EQ(list->geometry(), listAt);
    EXPECT_EQ(box->geometry(), boxAt);

    // A second wait looks as the first did.
    cancel->offer([] {});
    QApplication::processEvents();
    EXPECT_EQ(box->geometry(), boxAt);
    EXPECT_TRUE(panel->isVisible());
    cancel->withdraw();
    QApplication::processEvents();
    EXPECT_EQ(window.size(), size);
}

// What server work ended in is told one way: a wait the user ended with the one text and icon
// whatever the window would have said of a failure, a failure with the work's words and icon
// and the window's title, a done outcome without words not at all.
TEST(TellOutcomeTest, TellsEachKindItsOneWay) {
    const QString list = QStringLiteral("The list");
    const ServerFailure cancel{kSessionCancelled, QStringLiteral("ended"), QString()};
    const ServerFailure timeout{kSessionTimedOut, QStringLiteral("No answer."),
                                QStringLiteral("ls")};
    const QString cancelled = cancelledWaitText(list);
    struct Case {
        const char* name;
        Outcome outcome;
        QString title;
        QString text;  // empty: nothing told
        platform::Icon icon;
        QString toldTitle;
    };
    const Case cases[] = {
        {"cancel", Outcome::cancelled(list), "Login", cancelled, platform::Icon::Information, ""},
        {"cancel and more", Outcome::cancelled(list, " Nothing was fetched."), "",
         cancelled + " Nothing was fetched.", platform::Icon::Information, ""},
        {"failure the user ended", Outcome::failed(list, cancel, "The list failed."), "Login",
         cancelled, platform::Icon::Information, ""},
        // Nothing reached the server: the cancel's look, without "the server may still finish".
        {"cancel before sending", Outcome::cancelledUnsent("The list was not sent."), "Login",
         "The list was not sent.", platform::Icon::Information, ""},
        {"cancel after work done", Outcome::failed(list, cancel).withLead("A: copied\r\nB: "),
         "Login", "A: copied\r\nB: " + cancelled, platform::Icon::Information, ""},
        {"failure, own words", Outcome::failed(list, timeout, "The list failed.\r\n\r\nNo answer."),
         "Login", "The list failed.\r\n\r\nNo answer.", platform::Icon::Exclamation, "Login"},
        {"failure, its text", Outcome::failed(list, timeout, {}, platform::Icon::Critical), "",
         "No answer.", platform::Icon::Critical, ""},
        {"words added later", Outcome::failed(list, timeout).withText("Not listed."), "",
         "Not listed.", platform::Icon::Exclamation, ""},
        {"refused", Outcome::refused("Taken."), "", "Taken.", platform::Icon::Exclamation, ""},
        {"done, said", Outcome::done("Added."), "", "Added.", platform::Icon::None, ""},
        {"done, silent", Outcome::done(), "", "", platform::Icon::None, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ScriptedPrompter prompter;
        if (!c.text.isEmpty()) prompter.ok();
        tell(c.outcome, c.title);
        if (c.text.isEmpty()) {
            EXPECT_TRUE(prompter.prompts().empty());
            continue;
        }
        ASSERT_EQ(prompter.prompts().size(), 1u);
        EXPECT_EQ(prompter.prompts()[0].text, c.text);
        EXPECT_EQ(prompter.prompts()[0].icon, c.icon);
        EXPECT_EQ(prompter.prompts()[0].title, c.toldTitle);
    }
    // The code stays for work that decides by it.
    EXPECT_EQ(Outcome::failed(list, cancel).code(), kSessionCancelled);
    EXPECT_EQ(Outcome::failed(list, timeout).code(), kSessionTimedOut);
    EXPECT_EQ(Outcome::refused("Taken.").code(), kSessionOk);
}

// The dots on real time: a dot a second while the panel runs, every second, not only once.
TEST(WaitPanelTest, RunsItsDotsOnASecondsPace) {
    QWidget window;
    auto* panel = new WaitPanel(&window, {"Report Running"}, WaitPanel::Cancel::Offered);
    window.show();
    testsupport::TimerPace pace(panel->dots(), /*expectedMs=*/1000);
    panel->showRunning(true);
    const QLabel* label = panel->label();
    for (const char* dots : {"Report Running.", "Report Running.."})
        pace.expectTick([label, dots] { return label->text() == dots; }, dots);
}

}  // namespace
