#include "common/ThisComputer.h"

#include "platform/SystemInfo.h"

#include <QDate>
#include <QLocale>

namespace quillon {

QString TodayString() {
    return QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy"));
}

QString GetPCName() {
    const QString name = platform::SystemInfo::computerName();
    return name.isEmpty() ? QStringLiteral(" ") : name;
}

QString RegReadString(const QString&, const QString&, const QString&) {
    return QStringLiteral("Not Found");
}

QString GetProgramFilesDir() {
    return QStringLiteral("Not Found");
}

}  // namespace quillon
