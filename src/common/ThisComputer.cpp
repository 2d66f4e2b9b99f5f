#include "common/ThisComputer.h"

#include "platform/SystemInfo.h"

#include <QDate>
#include <QLocale>
#include <QRandomGenerator>

namespace quillon {

QString TodayString() {
    return QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy"));
}

QString GetPCName() {
    const QString name = platform::SystemInfo::computerName();
    return name.isEmpty() ? QStringLiteral(" ") : name;
}

namespace {
QString& runTokenOverride() {
    static QString token;
    return token;
}
}  // namespace

QString ThisRunToken() {
    static const QString drawn =
        QStringLiteral("%1")
            .arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'))
            .toUpper();
    return runTokenOverride().isEmpty() ? drawn : runTokenOverride();
}

void setRunTokenOverride(const QString& token) {
    runTokenOverride() = token;
}

QString RegReadString(const QString&, const QString&, const QString&) {
    return QStringLiteral("Not Found");
}

QString GetProgramFilesDir() {
    return QStringLiteral("Not Found");
}

}  // namespace quillon
