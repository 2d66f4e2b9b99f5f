#pragma once
// A second copy or computer at work while the first waits: `act` runs once, at the first look
// (every 10 ms, on whichever event loop is serving events, a wait's included) after the stand-in's
// journal holds an entry that contains `text`: while that line or call is under way, when it is
// slowed.
#include "support/SimServer.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

namespace testsupport {

class WhenJournal {
public:
    WhenJournal(const QString& text, std::function<void()> act) {
        m_look.setInterval(10);
        QObject::connect(&m_look, &QTimer::timeout, [this, text, act] {
            for (const QString& entry : SimServer::journal()) {
                if (!entry.contains(text)) continue;
                m_look.stop();
                m_done = true;
                act();
                return;
            }
        });
        m_look.start();
    }
    bool done() const { return m_done; }

private:
    QTimer m_look;
    bool m_done = false;
};

}  // namespace testsupport
