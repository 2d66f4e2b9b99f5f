#pragma once
// The change forms in tests: how a case opens one (an add form, or a modify form on a row), the
// server's answer to the request a form sent, and a Save that waits, the form's own timer
// polling, until the server's answer has closed it.
#include "changes/ChangeForm.h"
#include "changes/ChangeRequest.h"
#include "support/Controls.h"
#include "support/FakeServer.h"
#include "support/FakeSite.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTest>

#include <functional>
#include <memory>

namespace testsupport {

using FormOpener = std::function<std::unique_ptr<quillon::ChangeForm>()>;

template <class W>
FormOpener addForm() {
    return [] { return std::make_unique<W>(); };
}
template <class W>
FormOpener modifyForm(QStringList row) {
    return [row] { return std::make_unique<W>(row); };
}

// A form's text box and pick list by name.
inline QLineEdit* box(const QObject& form, const char* name) {
    return control<QLineEdit>(form, name);
}
inline QComboBox* list(const QObject& form, const char* name) {
    return control<QComboBox>(form, name);
}

// The answer the server writes for the request the form sent, listed at the next poll.
inline void answerRequest(FakeServer& server, quillon::ChangeForm& f, const QByteArray& bytes) {
    const QString done = f.exchange().answerName();
    server.on(quillon::answerPollLine(done)).reply(done + QLatin1Char('\n'));
    server.addFile(FakeSite::folder() + QLatin1Char('/') + done, bytes);
}
// A poll that finds no answer yet, as ls says so.
inline void answerNotYet(FakeServer& server, quillon::ChangeForm& f) {
    const QString done = f.exchange().answerName();
    server.on(quillon::answerPollLine(done))
        .reply(QStringLiteral("ls: cannot access '") + done +
               QStringLiteral("': No such file or directory\n"));
}

// Shows the form, clicks its send button (named `save`) and waits until the answer closed it.
inline void saveAndWait(quillon::ChangeForm& f, const char* save = "cmdsave") {
    f.show();
    QTest::mouseClick(control<QPushButton>(f, save), Qt::LeftButton);
    EXPECT_TRUE(waitFor([&] { return !f.isVisible(); }, 20000));
}

}  // namespace testsupport
