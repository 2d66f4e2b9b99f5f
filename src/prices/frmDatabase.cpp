/*
 * Builds a modal dialog with two picture buttons, each of which opens one pricing list window by
 * name through openList, with a wait panel below them. The constructor lays out the buttons,
 * connects their clicks and then calls Form_Load, which enables both.
 */
#include "prices/frmDatabase.h"

#include "widgets/BusyPointer.h"
#include "widgets/LongWaitCancel.h"
#include "widgets/PictureButtons.h"
#include "widgets/WaitPanel.h"
#include "widgets/WindowRegistry.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace quillon {

frmDatabase::frmDatabase(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmDatabase"));
    setWindowTitle(QStringLiteral("Database Manager"));
    setModal(true);

    auto* frame = new QGroupBox(this);
    auto* grid = new QGridLayout(frame);
    const QList<PictureButton> made =
        addPictureButtons(grid, frame,
                          {{QStringLiteral("cmdpricing"), QStringLiteral("Domestic Pricing"),
                            QStyle::SP_FileDialogDetailedView, QStringLiteral("lblpricing")},
                           {QStringLiteral("cmdCC"), QStringLiteral("International Pricing"),
                            QStyle::SP_DriveNetIcon, QStringLiteral("lblCC")}},
                          {QSize(48, 48), QSize(72, 72)}, Qt::AlignHCenter);
    // The indexes follow the order of the list passed above: 0 is the domestic entry and 1 is the
    // international one, so reordering that list means changing these four lines.
    cmdpricing = made[0].button;
    lblpricing = made[0].label;
    cmdCC = made[1].button;
    lblCC = made[1].label;
    connect(cmdpricing, &QPushButton::clicked, this, &frmDatabase::cmdpricing_Click);
    connect(cmdCC, &QPushButton::clicked, this, &frmDatabase::cmdCC_Click);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    // A table window loads before it shows: its load's Cancel is here.
    layout->addWidget(new WaitPanel(this, WaitPanel::Cancel::AnyWait), 0, Qt::AlignBottom);
    // Form_Load runs last because it touches the buttons made above.
    Form_Load();
}

frmDatabase::~frmDatabase() = default;

void frmDatabase::Form_Load() {
    cmdpricing->setEnabled(true);
    cmdCC->setEnabled(true);
}

void frmDatabase::openList(const QString& window) {
    // busy is a local, so it lasts until openWindowOrTell returns, including any load the window
    // does before it shows.
    BusyPointer busy(this);
    openWindowOrTell(window, this);
}

void frmDatabase::cmdpricing_Click() {
    openList(QStringLiteral("frmdomesticpricing"));
}

void frmDatabase::cmdCC_Click() {
    openList(QStringLiteral("frminternational"));
}

}  // namespace quillon
