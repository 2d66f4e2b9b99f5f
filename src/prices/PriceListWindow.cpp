/*
 * Shows a price list dialog: a sortable grid of PriceLines, Guest and Admin options, a Modify
 * button and a wait panel. Every load goes through load(), which pulls the site tables, builds the
 * list for the chosen set and fills the grid. m_lines keeps the lines behind the grid's rows, and
 * lineAt maps a sorted row back to its line. Modify or a double click hands a copy of the chosen
 * line to the modify window, and the list loads again whenever that window opened.
 */
#include "prices/PriceListWindow.h"

#include "changes/SiteTables.h"
#include "common/DebugLog.h"
#include "common/Globals.h"
#include "common/Messages.h"
#include "widgets/BusyPointer.h"
#include "widgets/SortableGrid.h"
#include "widgets/WaitPanel.h"
#include "widgets/WindowRegistry.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace quillon {

PriceListWindow::PriceListWindow(PriceListKind kind, const QString& caption,
                                 const QString& modifyWindow, QWidget* parent)
    : QDialog(parent), m_kind(kind), m_modifyWindow(modifyWindow) {
    setWindowTitle(caption);
    setModal(true);

    pricinggrid = new SortableGrid(this);
    pricinggrid->setObjectName(QStringLiteral("pricinggrid"));
    pricinggrid->setHiddenColumns(kHiddenPriceColumns);
    connect(pricinggrid, &SortableGrid::rowDoubleClicked, this,
            &PriceListWindow::pricinggrid_DblClick);

    optguest = new QRadioButton(QStringLiteral("Guest"), this);
    optguest->setObjectName(QStringLiteral("optguest"));
    optadmin = new QRadioButton(QStringLiteral("Admin"), this);
    optadmin->setObjectName(QStringLiteral("optadmin"));
    // toggled fires for both buttons on a switch; acting only on the one turned on gives one load
    // per switch.
    connect(optguest, &QRadioButton::toggled, this, [this](bool on) {
        if (on) optguest_Click();
    });
    connect(optadmin, &QRadioButton::toggled, this, [this](bool on) {
        if (on) optadmin_Click();
    });

    cmdmodify = new QPushButton(QStringLiteral("Modify"), this);
    cmdmodify->setObjectName(QStringLiteral("cmdmodify"));
    cmdmodify->setAutoDefault(false);
    connect(cmdmodify, &QPushButton::clicked, this, &PriceListWindow::cmdmodify_Click);

    lbldir = new QLabel(
        QStringLiteral("Click on the row then click on  modify or Double click the row you want "
                       "to modify."),
        this);
    lbldir->setObjectName(QStringLiteral("lbldir"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pricinggrid, 1);
    layout->addWidget(optguest, 0, Qt::AlignLeft);
    layout->addWidget(optadmin, 0, Qt::AlignLeft);
    layout->addWidget(cmdmodify, 0, Qt::AlignLeft);
    layout->addWidget(lbldir);
    layout->addWidget(new WaitPanel(this, WaitPanel::Cancel::AnyWait), 0, Qt::AlignRight);
}

PriceListWindow::~PriceListWindow() = default;

const PriceLine* PriceListWindow::lineAt(int row) const {
    const int i = pricinggrid->sourceIndex(row);
    // sourceIndex undoes the sorting; an index outside m_lines, such as the header row's, gives
    // nullptr.
    return i >= 0 && i < m_lines.size() ? &m_lines.at(i) : nullptr;
}

void PriceListWindow::Form_Load() {
    // The set chosen at the pricing question, whatever option the user clicked since.
    const bool admin = G().g_AdminPricing;
    QRadioButton* option = admin ? optadmin : optguest;
    {
        // Blocking toggled stops this check from starting a second load on top of the one below.
        const QSignalBlocker quiet(option);
        option->setChecked(true);
    }
    load(admin ? PriceSet::Admin : PriceSet::Guest);
}

void PriceListWindow::optadmin_Click() {
    load(PriceSet::Admin);
}

void PriceListWindow::optguest_Click() {
    load(PriceSet::Guest);
}

void PriceListWindow::load(PriceSet set) {
    const ReentryGuard::Entry entry = m_loading.enter();
    // A load already running holds the guard, so a nested call only puts the option back to that
    // load's set.
    if (!entry) {
        // A click while a load waits: the option shows the set that load shows.
        QRadioButton* shown = m_set == PriceSet::Admin ? optadmin : optguest;
        const QSignalBlocker quiet(shown);
        shown->setChecked(true);
        return;
    }
    BusyPointer busy(this);
    // m_set is set before the pull, so a click arriving during the pull restores this set.
    m_set = set;
    setWindowTitle(priceListCaption(m_kind, set));

    const TableMirrorResult pulled = pullSiteTables();

    WriteDebugLog(QStringLiteral("Loading Calc Grid"));
    if (m_kind == PriceListKind::International) WriteDebugLog(QStringLiteral("Loading CC Grid"));
    WriteDebugLog(QStringLiteral("Loading Rate Grid"));
    PriceList list = buildPriceList(m_kind, set, readMirrorPriceTables(m_kind));
    for (const QString& skipped : list.skipped) WriteDebugLog(skipped);

    m_lines = std::move(list.lines);
    QList<QStringList> rows;
    rows.reserve(m_lines.size());
    for (const PriceLine& line : m_lines) rows << line.cells;
    // Repaints stay off while the grid is filled and sized, and it is drawn once at the end.
    pricinggrid->setUpdatesEnabled(false);
    pricinggrid->load(list.headers, std::move(rows));
    pricinggrid->AutoSizeGrid();
    pricinggrid->setUpdatesEnabled(true);
    // The normal pointer comes back before any message box is shown.
    busy.release();

    // At most one message appears: the table problem is told only when the pull reported nothing.
    if (tellFailedPull(pulled) == PullTold::Nothing && !list.problem.isEmpty())
        tell(list.problem, platform::Icon::Exclamation);
}

void PriceListWindow::cmdmodify_Click() {
    const int row = pricinggrid->currentRow();
    const PriceLine* line = lineAt(row);
    // Row 0 is the grid's header and has no line.
    if (row == 0 || !line) return;
    bool opened = false;
    {
        BusyPointer busy(this);
        opened = openWindowOrTell(m_modifyWindow, this, QVariant::fromValue(*line));
    }
    // The reload uses g_AdminPricing's set, not the option clicked last.
    if (opened) Form_Load();
}

void PriceListWindow::pricinggrid_DblClick() {
    cmdmodify_Click();
}

frmdomesticpricing::frmdomesticpricing(QWidget* parent)
    : PriceListWindow(PriceListKind::Domestic, QStringLiteral("Domestic Pricing"),
                      QStringLiteral("frmdomesticpricingmodify"), parent) {
    setObjectName(QStringLiteral("frmdomesticpricing"));
    // The list is filled during construction, before the window is shown.
    Form_Load();
}

frminternational::frminternational(QWidget* parent)
    : PriceListWindow(PriceListKind::International, QStringLiteral("International Pricing"),
                      QStringLiteral("frminternationalpricingmodify"), parent) {
    setObjectName(QStringLiteral("frminternational"));
    Form_Load();
}

}  // namespace quillon
