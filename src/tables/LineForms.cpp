/*
 * Builds the add and modify forms of the line table: a line number box and two pick lists,
 * extensions from ext.csv and line types from lt.csv, whose keys go into the record. Both forms
 * run the same empty-field check before OrgForm's value checks. The modify form keeps the loaded
 * number, extension and line type in hidden old boxes and sends them before the new values.
 */
#include "tables/LineForms.h"

#include "changes/ChangeRequest.h"
#include "widgets/KeyedPickList.h"

#include <QComboBox>
#include <QLineEdit>

namespace quillon {

namespace {
const QString kNumber = QStringLiteral("Line Number");
const QString kExtension = QStringLiteral("Extension Number");
const QString kLineType = QStringLiteral("Line Type Number");

// Neither form may send a line without its number, extension and line type.
QString emptyFieldProblem(const QLineEdit* number, const KeyedPickList* extension,
                          const KeyedPickList* lineType) {
    // Checked in record order, number then extension then line type; a pick list counts as empty
    // while its current index is below 0.
    if (number->text().isEmpty()) return QStringLiteral("You must enter a Line number");
    if (extension->currentIndex() < 0) return QStringLiteral("You must choose an Extension");
    if (lineType->currentIndex() < 0) return QStringLiteral("You must choose a Line Type");
    return {};
}
}  // namespace

FAddLine::FAddLine(QWidget* parent)
    : OrgForm({kRecordAddedOK, QStringLiteral("LINE added OK"), QStringLiteral("LINE")},
              QStringLiteral("Add Line"), parent) {
    setObjectName(QStringLiteral("FAddLine"));
    txtlinenumber = keyBox(QStringLiteral("txtlinenumber"), kNumber, true);
    // The lists are made without a table, so they stay empty until the fill calls below.
    extensions = pickList(QStringLiteral("cboext"), QStringLiteral("cboexthidden"), kExtension);
    lineTypes = pickList(QStringLiteral("cbolt"), QStringLiteral("cbolthidden"), kLineType);
    // The line types are read before the extensions, as the system reads them.
    fill(lineTypes, QStringLiteral("lt.csv"));
    fill(extensions, QStringLiteral("ext.csv"));
    cbolt = lineTypes->shown();
    cbolthidden = lineTypes->twin();
    cboext = extensions->shown();
    cboexthidden = extensions->twin();
}

QString FAddLine::firstProblem() {
    if (QString p = emptyFieldProblem(txtlinenumber, extensions, lineTypes); !p.isEmpty()) return p;
    return valueProblem();
}

QStringList FAddLine::records() {
    // Both lists give their keys, not the shown text: 1,add,line, then the line number, the
    // extension key and the line type key.
    return {QStringLiteral("1,add,line,") + txtlinenumber->text() + QLatin1Char(',') +
            extensions->currentKey() + QLatin1Char(',') + lineTypes->currentKey()};
}

feditline::feditline(const QStringList& row, QWidget* parent)
    : OrgForm({kRecordModifyOK, QStringLiteral("LINE Modified OK"), QStringLiteral("LINE")},
              QStringLiteral("Modify Line"), parent) {
    setObjectName(QStringLiteral("feditline"));
    // The line number cannot be changed; only the extension and the line type can.
    txtlinenumber = keyBox(QStringLiteral("txtlinenumber"), kNumber, false);
    txtlinenumber->setText(row.value(0));
    txtlinenumberold =
        oldBox(QStringLiteral("txtlinenumberold"), row.value(0), kNumber, RecordField::Bare);
    txtextnumberold =
        oldBox(QStringLiteral("txtextnumberold"), row.value(1), kExtension, RecordField::Bare);
    txtlinetypeold =
        oldBox(QStringLiteral("txtlinetypeold"), row.value(2), kLineType, RecordField::Bare);
    extensions = pickList(QStringLiteral("cboext"), QStringLiteral("cboexthidden"), kExtension);
    lineTypes = pickList(QStringLiteral("cbolt1"), QStringLiteral("cbolthidden"), kLineType);
    fill(lineTypes, QStringLiteral("lt.csv"));
    // Each list is preselected right after its own fill, the line type from row column 2 and the
    // extension from column 1.
    lineTypes->preselect(row.value(2));
    fill(extensions, QStringLiteral("ext.csv"));
    extensions->preselect(row.value(1));
    cbolt1 = lineTypes->shown();
    cbolthidden = lineTypes->twin();
    cboext = extensions->shown();
    cboexthidden = extensions->twin();
}

QString feditline::firstProblem() {
    if (QString p = emptyFieldProblem(txtlinenumber, extensions, lineTypes); !p.isEmpty()) return p;
    return valueProblem();
}

QStringList feditline::records() {
    // All six fields go bare, the old three then the new three: moving line L from extension E1 to
    // E2 with line type T kept gives 1,mod,line,L,E1,T,L,E2,T.
    return {QStringLiteral("1,mod,line,") + txtlinenumberold->text() + QLatin1Char(',') +
            txtextnumberold->text() + QLatin1Char(',') + txtlinetypeold->text() + QLatin1Char(',') +
            txtlinenumber->text() + QLatin1Char(',') + extensions->currentKey() + QLatin1Char(',') +
            lineTypes->currentKey()};
}

}  // namespace quillon
