#pragma once
// A test as one running copy of the program among others: a nested run under another token
// stands for a second copy on the same computer name (a terminal server's users, the program
// started twice), under another computer name for a second computer.
#include "common/ThisComputer.h"
#include "platform/SystemInfo.h"

#include <QString>

namespace testsupport {

// ThisRunToken() gives `token` while the helper lives, so the names a copy makes its own are
// known; the token before comes back afterwards.
class RunToken {
public:
    explicit RunToken(const QString& token) : m_before(quillon::ThisRunToken()) {
        quillon::setRunTokenOverride(token);
    }
    ~RunToken() { quillon::setRunTokenOverride(m_before); }
    RunToken(const RunToken&) = delete;
    RunToken& operator=(const RunToken&) = delete;

private:
    QString m_before;
};

// The computer's name is `name` while the helper lives; the name before comes back afterwards.
class ComputerName {
public:
    explicit ComputerName(const QString& name) : m_before(quillon::GetPCName()) {
        platform::SystemInfo::setComputerNameOverride(name);
    }
    ~ComputerName() { platform::SystemInfo::setComputerNameOverride(m_before); }
    ComputerName(const ComputerName&) = delete;
    ComputerName& operator=(const ComputerName&) = delete;

private:
    QString m_before;
};

}  // namespace testsupport
