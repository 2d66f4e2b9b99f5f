/*
 * Builds the add and modify forms of the division table on OrgForm. Each form lays out a number
 * box and a name box, checks that both hold text before OrgForm's value checks, and turns the
 * fields into one change record line. The modify form also keeps the loaded row in hidden old
 * boxes and sends it ahead of the new values.
 */
#include "tables/DivisionForms.h"

#include "changes/ChangeRequest.h"

#include <QLineEdit>

namespace quillon {

namespace {
const QString kNumber = QStringLiteral("Division Number:");
const QString kName = QStringLiteral("Division Name:");
const QString kNameMissing = QStringLiteral("You must enter a Division name");
const QString kNumberMissing = QStringLiteral("You must enter a Division number");

// The name is tested first, so a form with both boxes empty reports the missing name.
QString emptyFieldProblem(const QLineEdit* name, const QLineEdit* number) {
    if (name->text().isEmpty()) return kNameMissing;
    if (number->text().isEmpty()) return kNumberMissing;
    return {};
}
}  // namespace

// The add form's closing pulls no tables; every other form's does.
fAddDiv::fAddDiv(QWidget* parent)
    : OrgForm({.acceptedAnswer = kRecordAddedOK,
               .successText = QStringLiteral("Div added OK"),
               .reloadWord = QStringLiteral("DIV"),
               .pullsTablesOnClose = false},
              QStringLiteral("Add Division "), parent) {
    setObjectName(QStringLiteral("fAddDiv"));
    txtdivnumber = keyBox(QStringLiteral("txtdivnumber"), kNumber, true);
    txtDivName = nameBox(QStringLiteral("txtDivName"), kName);
}

QString fAddDiv::firstProblem() {
    if (QString p = emptyFieldProblem(txtDivName, txtdivnumber); !p.isEmpty()) return p;
    return valueProblem();
}

QStringList fAddDiv::records() {
    // Both fields go bare here: number 12 and name Sales give 1,add,div,12,Sales.
    return {QStringLiteral("1,add,div,") + txtdivnumber->text() + QLatin1Char(',') +
            txtDivName->text()};
}

fEditDiv::fEditDiv(const QStringList& row, QWidget* parent)
    : OrgForm({kRecordModifyOK, QStringLiteral("Div Modified OK"), QStringLiteral("DIV")},
              QStringLiteral("Modify Division"), parent) {
    setObjectName(QStringLiteral("fEditDiv"));
    // Disabled, so the row's number is shown but cannot be typed over.
    txtdivnumber = keyBox(QStringLiteral("txtdivnumber"), kNumber, false);
    txtDivName = nameBox(QStringLiteral("txtDivName"), kName);
    txtdivnumber->setText(row.value(0));
    txtDivName->setText(row.value(1));
    txtdivnumberold =
        oldBox(QStringLiteral("txtdivnumberold"), row.value(0), kNumber, RecordField::Bare);
    txtDivNameold =
        oldBox(QStringLiteral("txtDivNameold"), row.value(1), kName, RecordField::Quoted);
}

QString fEditDiv::firstProblem() {
    if (QString p = emptyFieldProblem(txtDivName, txtdivnumber); !p.isEmpty()) return p;
    return valueProblem();
}

QStringList fEditDiv::records() {
    // The old pair comes first, then the new pair, with the names quoted: renaming 12 Sales to
    // Sales East gives 1,mod,div,12,"Sales",12,"Sales East".
    return {QStringLiteral("1,mod,div,") + txtdivnumberold->text() + QStringLiteral(",\"") +
            txtDivNameold->text() + QStringLiteral("\",") + txtdivnumber->text() +
            QStringLiteral(",\"") + txtDivName->text() + QLatin1Char('"')};
}

}  // namespace quillon
