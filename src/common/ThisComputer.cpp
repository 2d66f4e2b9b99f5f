/*
 * Supplies today's date, the computer's name, and the names this running copy puts on server
 * files. Those names join a plain-word computer name, a random token drawn once per process and a
 * per-process counter; setRunTokenOverride swaps the token and resets the counter.
 */
#include "common/ThisComputer.h"

#include "platform/SystemInfo.h"

#include <QDate>
#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <atomic>

namespace quillon {

QString TodayString() {
    return QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy"));
}

QString GetPCName() {
    const QString name = platform::SystemInfo::computerName();
    // A single space keeps the name non-empty; plainComputerWord trims it and turns it into "_".
    return name.isEmpty() ? QStringLiteral(" ") : name;
}

namespace {
QString& runTokenOverride() {
    static QString token;
    return token;
}
std::atomic<int>& freshNames() {
    static std::atomic<int> count{0};
    return count;
}
}  // namespace

QString ThisRunToken() {
    // Drawn on the first call only; the 32-bit value is padded to eight hex digits, so 0xA3F gives
    // "00000A3F".
    static const QString drawn =
        QStringLiteral("%1")
            .arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'))
            .toUpper();
    return runTokenOverride().isEmpty() ? drawn : runTokenOverride();
}

QString plainComputerWord(const QString& pc) {
    QString word = pc.trimmed();
    static const QRegularExpression other(QStringLiteral("[^A-Za-z0-9_-]"));
    word.replace(other, QStringLiteral("_"));
    // " my pc! " trims to "my pc!" and becomes "my_pc_".
    return word.isEmpty() ? QStringLiteral("_") : word.left(64);
}

QString thisRunName() {
    // A computer may be called anything; the name goes into shell lines unquoted.
    return plainComputerWord(GetPCName()) + QLatin1Char('_') + ThisRunToken();
}

QString freshRunName() {
    // The atomic increment gives concurrent calls distinct numbers; the first call ends in "_1".
    return thisRunName() + QLatin1Char('_') + QString::number(++freshNames());
}

void setRunTokenOverride(const QString& token) {
    runTokenOverride() = token;
    freshNames() = 0;
}

QString RegReadString(const QString&, const QString&, const QString&) {
    return QStringLiteral("Not Found");
}

QString GetProgramFilesDir() {
    return QStringLiteral("Not Found");
}

}  // namespace quillon
