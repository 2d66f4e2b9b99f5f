/*
 * The modify form for one LD grid row. The area code and prefix are shown but locked, the name can
 * be edited, and the rate class is picked from a list. Hidden boxes keep the row's stored values
 * and the rate and calc table fields that its rate number leads to. Save sends a single modify
 * record built from the stored row and the changed one, and the tables are not pulled again on
 * close.
 */
#include "rates/frmeditAC.h"

#include "changes/ChangeRequest.h"
#include "widgets/NamedControls.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace quillon {

namespace {
// The hidden lookup boxes, in field order: box i takes field i+1 of the rate or calc row.
const char* const kRateBoxes[] = {"txtoaic", "txtoaac", "txtDDIC", "txtDDAC", "txtmarkup"};
const char* const kCalcBoxes[] = {"txtpmkup", "txtfmkup", "txtptax", "txtgrace", "txtthres",
                                  "txtddit",  "txtddat",  "txtoait", "txtoaat"};
}  // namespace

// The row's cells are read by index (1 area code, 2 prefix, 3 name, 4 rate number, 5 class), and a
// missing cell reads as empty. The tables are loaded here, so the lookups use the mirror as it
// stood when the form opened.
frmeditAC::frmeditAC(const QStringList& row, QWidget* parent)
    : ChangeForm({.acceptedAnswer = kRecordModifyOK,
                  .successText = QStringLiteral("Data Modified"),
                  .reloadWord = QStringLiteral("LD"),
                  .pullsTablesOnClose = false},
                 QStringLiteral("Modify Area Codes"), parent),
      m_tables(LdTables::load()) {
    setObjectName(QStringLiteral("frmeditAC"));
    cmdsave->setText(QStringLiteral("Save "));
    cmdcancel->setObjectName(QStringLiteral("Cmdclose"));

    const auto box = [this](const char* name, const QString& value) {
        return namedBox(this, QString::fromLatin1(name), value);
    };
    txtareacode = box("txtareacode", row.value(1));
    txtareacode->setEnabled(false);
    txtprefix = box("txtprefix", row.value(2));
    txtprefix->setEnabled(false);
    txtname = box("txtname", row.value(3));
    cborate = new QComboBox(this);
    cborate->setObjectName(QStringLiteral("cborate"));
    cborate->setEditable(false);
    addField(QStringLiteral("Area Code"), txtareacode);
    addField(QStringLiteral("Prefix"), txtprefix);
    addField(QStringLiteral("Name"), txtname);
    addField(QStringLiteral("Rate"), cborate);

    // These keep the row as stored and are sent as the old side of the modify record.
    txtareacodeold = box("txtareacodeold", row.value(1));
    txtprefixold = box("txtprefixold", row.value(2));
    txtnameold = box("txtnameold", row.value(3));
    txtrateold = box("txtrateold", row.value(4));
    for (QLineEdit* b : {txtareacodeold, txtprefixold, txtnameold, txtrateold}) addHidden(b);
    for (const char* name : kRateBoxes) rateBoxes << box(name, QString());
    for (const char* name : kCalcBoxes) calcBoxes << box(name, QString());
    for (QLineEdit* b : rateBoxes + calcBoxes) {
        b->setEnabled(false);
        addHidden(b);
    }

    // The row's class stands in the box as loaded; one the list has no number for keeps the
    // row's own rate.
    const QString rowClass = row.value(5);
    // For example, a class "Z" that has no number in the choices is added first and remembered, so
    // choosing it keeps the stored rate number.
    if (!rowClass.isEmpty() && !rateForChoice(modifyRateChoices(), rowClass)) {
        m_ownClass = rowClass;
        cborate->addItem(rowClass);
    }
    for (const RateChoice& c : modifyRateChoices()) cborate->addItem(c.text);
    // An empty or unknown class gives index -1, which leaves nothing chosen, so Save asks for a
    // rate.
    cborate->setCurrentIndex(cborate->findText(rowClass));
    fillLookupBoxes(row.value(4));
    // It is connected only after the first selection, so loading sets no m_Rate.
    connect(cborate, &QComboBox::currentIndexChanged, this, &frmeditAC::cborate_Click);
}

// A rate taken on a click comes first, then the row's own class with its stored number, then the
// list's number; the result is empty when none applies.
QString frmeditAC::chosenRate() const {
    if (!m_Rate.isEmpty()) return m_Rate;
    const QString text = cborate->currentText();
    if (!m_ownClass.isEmpty() && text == m_ownClass) return txtrateold->text();
    return rateForChoice(modifyRateChoices(), text).value_or(QString());
}

void frmeditAC::fillLookupBoxes(const QString& rateNumber) {
    // An index below zero means no such row, and the boxes are then cleared.
    const RateRows rows = rateRows(m_tables, rateNumber);
    for (int i = 0; i < rateBoxes.size(); ++i)
        rateBoxes[i]->setText(rows.rate >= 0 ? m_tables.rate[rows.rate].value(i + 1) : QString());
    for (int i = 0; i < calcBoxes.size(); ++i)
        calcBoxes[i]->setText(rows.calc >= 0 ? m_tables.calc[rows.calc].value(i + 1) : QString());
}

void frmeditAC::cborate_Click() {
    // It is cleared first so that chosenRate works from the new text and not from the previous
    // choice.
    m_Rate.clear();
    m_Rate = chosenRate();
    fillLookupBoxes(m_Rate);
}

QList<QWidget*> frmeditAC::inputFields() const {
    // The area code and prefix stay disabled whatever Save does.
    return {txtname, cborate};
}

// The checks run in order, and the first problem found is the one returned.
QString frmeditAC::firstProblem() {
    if (txtareacode->text().isEmpty()) return QStringLiteral("You must enter a areacode");
    if (txtprefix->text().isEmpty()) return QStringLiteral("You must enter a prefix");
    if (txtname->text().isEmpty()) return QStringLiteral("You must enter a Name");
    if (cborate->currentText().isEmpty()) return QStringLiteral("You must select a rate");
    if (QString p = nameProblem(QStringLiteral("Name"), txtname->text()); !p.isEmpty()) return p;
    // The stored values go back bare as they are, when the record can carry them; what else
    // they hold is refused as in a typed name.
    const struct {
        QString field;  // as the stored-value refusal names it
        QString label;  // as the name check names it
        QLineEdit* box;
    } stored[] = {
        {QStringLiteral("name"), QStringLiteral("stored name"), txtnameold},
        {QStringLiteral("Area Code"), QStringLiteral("Area Code"), txtareacodeold},
        {QStringLiteral("Prefix"), QStringLiteral("Prefix"), txtprefixold},
        {QStringLiteral("rate"), QStringLiteral("stored rate"), txtrateold},
    };
    // Each stored value must both fit a bare record field and pass the name check.
    for (const auto& v : stored) {
        if (QString p = storedValueProblem(v.field, v.box->text(), RecordField::Bare); !p.isEmpty())
            return p;
        if (QString p = nameProblem(v.label, v.box->text()); !p.isEmpty()) return p;
    }
    // This catches a chosen entry that leads to no rate number.
    if (chosenRate().isEmpty())
        return QStringLiteral("The rate of this row is not known: choose a rate from the list.");
    return {};
}

QStringList frmeditAC::records() {
    const LdRow old{txtareacodeold->text(), txtprefixold->text(), txtnameold->text(),
                    txtrateold->text()};
    // The key stays as stored and only the name and the rate change.
    const LdRow changed{txtareacodeold->text(), txtprefixold->text(), txtname->text(),
                        chosenRate()};
    return {ldModifyRecord(old, changed)};
}

}  // namespace quillon
