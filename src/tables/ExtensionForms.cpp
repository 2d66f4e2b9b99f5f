/*
 * Builds the add and modify forms of the extension table. A shared base lays out the number, the
 * name, a department pick list and five amount boxes, checks for empty fields in a fixed order and
 * writes the new values as one comma list. The add form starts every amount at 0 and sends only
 * the new values. The modify form fills the boxes from a grid row, keeps that row in hidden old
 * boxes and sends the old and new values in one record. Each form runs its empty-field check
 * before OrgForm's value checks.
 */
#include "tables/ExtensionForms.h"

#include "changes/ChangeRequest.h"
#include "widgets/KeyedPickList.h"

#include <QComboBox>
#include <QLineEdit>

namespace quillon {

ExtensionForm::ExtensionForm(ChangeMember member, const QString& caption, bool numberEditable,
                             QWidget* parent)
    : OrgForm(std::move(member), caption, parent) {
    txtextnumber =
        keyBox(QStringLiteral("txtextnumber"), QStringLiteral("Extension Number"), numberEditable);
    txtextname = nameBox(QStringLiteral("txtextname"), QStringLiteral("Extension Name"));
    // The department list is filled from dpt.csv at once, so the modify form can preselect the
    // row's department.
    departments = pickList(QStringLiteral("cboDepartment"), QStringLiteral("cboDepartmenthidden"),
                           QStringLiteral("Department Number"), QStringLiteral("dpt.csv"));
    cboDepartment = departments->shown();
    cboDepartmenthidden = departments->twin();
    txtequipment = amountBox(QStringLiteral("txtequipment"), QStringLiteral("Equipment Cost"));
    txtcredit = amountBox(QStringLiteral("txtcredit"), QStringLiteral("Credit"));
    txtoverhead = amountBox(QStringLiteral("txtoverhead"), QStringLiteral("Overhead"));
    txttotal = amountBox(QStringLiteral("txttotal"), QStringLiteral("Total Usage"));
    txtother = amountBox(QStringLiteral("txtother"), QStringLiteral("Other"));
}

QString ExtensionForm::emptyFieldProblem(bool nameChecked) const {
    // The order of this table is the order in which missing fields are reported. The entry without
    // a box stands for the department list, which counts as empty while nothing is chosen.
    const std::pair<const QLineEdit*, const char*> boxes[] = {
        {txtextnumber, "You must enter an extension Number"},
        {txtother, "You must enter a value in Other category"},
        {txtoverhead, "You must enter a value in OverHead category"},
        {txttotal, "YYou must enter a value in Total category"},
        {txtextname, "YYou must enter an extension Name"},
        {nullptr, "You must choose a Department"},
        {txtequipment, "You must enter a value in Equipment category"},
        {txtcredit, "You must enter a value in Credit category"},
    };
    for (const auto& [box, message] : boxes) {
        // Emptiness is worked out before the name skip but only used after it, so a skipped name
        // is never reported.
        const bool empty = box ? box->text().isEmpty() : departments->currentIndex() < 0;
        if (box == txtextname && !nameChecked) continue;
        if (empty) return QString::fromLatin1(message);
    }
    return {};
}

QString ExtensionForm::newValues(bool quotedName) const {
    // Only the name can be quoted. The department goes as the pick list's key, not its shown text.
    const QString quote = quotedName ? QStringLiteral("\"") : QString();
    return txtextnumber->text() + QLatin1Char(',') + quote + txtextname->text() + quote +
           QLatin1Char(',') + departments->currentKey() + QLatin1Char(',') + txtequipment->text() +
           QLatin1Char(',') + txtcredit->text() + QLatin1Char(',') + txtoverhead->text() +
           QLatin1Char(',') + txttotal->text() + QLatin1Char(',') + txtother->text();
}

fAddext::fAddext(QWidget* parent)
    : ExtensionForm({kRecordAddedOK, QStringLiteral("EXT added OK"), QStringLiteral("EXT")},
                    QStringLiteral("Add Extension"), /*numberEditable=*/true, parent) {
    setObjectName(QStringLiteral("fAddext"));
    for (QLineEdit* box : {txtequipment, txtcredit, txtoverhead, txttotal, txtother})
        box->setText(QStringLiteral("0"));
}

QString fAddext::firstProblem() {
    // The add form's own name message comes first, which is why the shared check is told to skip
    // the name.
    if (txtextname->text().isEmpty())
        return QStringLiteral("You must enter a name for this extension");
    // The add form sends every field, so each must hold something.
    if (QString p = emptyFieldProblem(false); !p.isEmpty()) return p;
    return valueProblem();
}

QStringList fAddext::records() {
    return {QStringLiteral("1,add,ext,") + newValues(false)};
}

feditext::feditext(const QStringList& row, QWidget* parent)
    : ExtensionForm({kRecordModifyOK, QStringLiteral("EXT Modified OK"), QStringLiteral("EXT")},
                    QStringLiteral("Modify Extension"), /*numberEditable=*/false, parent) {
    setObjectName(QStringLiteral("feditext"));
    txtextnumber->setText(row.value(0));
    txtextname->setText(row.value(1));
    const std::array<QLineEdit*, 5> amounts{txtequipment, txtcredit, txtoverhead, txttotal,
                                            txtother};
    // Columns 3 to 7 of the row are the five amounts in the order of the array, from equipment in
    // column 3 to other in column 7.
    for (int i = 0; i < 5; ++i) showStored(amounts[i], row.value(3 + i));
    // The old row as the record carries it: the name quoted, every other field bare.
    const struct {
        QLineEdit** box;
        const char* name;
        const char* label;
        RecordField where;
    } olds[] = {
        {&txtextnumberold, "txtextnumberold", "Extension Number", RecordField::Bare},
        {&txtextnameold, "txtextnameold", "Extension Name", RecordField::Quoted},
        {&txtdptnumberold, "txtdptnumberold", "Department Number", RecordField::Bare},
        {&txtequipmentold, "txtequipmentold", "Equipment Cost", RecordField::Bare},
        {&txtcreditold, "txtcreditold", "Credit", RecordField::Bare},
        {&txtoverheadold, "txtoverheadold", "Overhead", RecordField::Bare},
        {&txttotalold, "txttotalold", "Total Usage", RecordField::Bare},
        {&txtotherold, "txtotherold", "Other", RecordField::Bare},
    };
    // Each old box takes the row column equal to its position in the table above, 0 to 7.
    for (int i = 0; i < 8; ++i)
        *olds[i].box = oldBox(QString::fromLatin1(olds[i].name), row.value(i),
                              QString::fromLatin1(olds[i].label), olds[i].where);
    // Column 2 is the department key handed to the list's preselect.
    departments->preselect(row.value(2));
}

QString feditext::firstProblem() {
    if (QString p = emptyFieldProblem(true); !p.isEmpty()) return p;
    return valueProblem();
}

QStringList feditext::records() {
    // The old half is rebuilt from the hidden boxes, so edits to the shown boxes never reach it.
    const QString old = txtextnumberold->text() + QStringLiteral(",\"") + txtextnameold->text() +
                        QStringLiteral("\",") + txtdptnumberold->text() + QLatin1Char(',') +
                        txtequipmentold->text() + QLatin1Char(',') + txtcreditold->text() +
                        QLatin1Char(',') + txtoverheadold->text() + QLatin1Char(',') +
                        txttotalold->text() + QLatin1Char(',') + txtotherold->text();
    // Old row, new row; the line ends in two blanks, as the server has always received it.
    return {QStringLiteral("1,mod,ext,") + old + QLatin1Char(',') + newValues(true) +
            QStringLiteral("  ")};
}

}  // namespace quillon
