#pragma once
// One line of the system's CSV files, split by its own rules.
#include <QString>
#include <QStringList>

namespace quillon {

// Splits one CSV line by the system's own rules (see the tests); returns the fields.
QStringList SplitCsvLine(const QString& line);
QString StripNulls(const QString& text);

}  // namespace quillon
