/*
 * A small modal window with two picture buttons, each of which opens another table window by its
 * registered name. A Cancel panel sits beside them for any wait that a window's load starts.
 */
#include "rates/frmareacode.h"

#include "widgets/BusyPointer.h"
#include "widgets/LongWaitCancel.h"
#include "widgets/PictureButtons.h"
#include "widgets/WaitPanel.h"
#include "widgets/WindowRegistry.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>

namespace quillon {

frmareacode::frmareacode(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmareacode"));
    setWindowTitle(QStringLiteral("Areacodes/Prefixes"));
    setModal(true);

    auto* buttons = new QGridLayout;
    // The buttons come back in the order they are listed, which is why made[0] is cmdLD and
    // made[1] is cmdaddac.
    const QList<PictureButton> made =
        addPictureButtons(buttons, this,
                          {{QStringLiteral("cmdLD"), QStringLiteral("Modify Area Codes"),
                            QStyle::SP_FileDialogDetailedView},
                           {QStringLiteral("cmdaddac"), QStringLiteral("Add Area Codes"),
                            QStyle::SP_FileDialogNewFolder}},
                          {QSize(40, 40), QSize(96, 64)}, Qt::AlignHCenter);
    cmdLD = made[0].button;
    cmdaddac = made[1].button;
    connect(cmdLD, &QPushButton::clicked, this, &frmareacode::cmdLD_Click);
    connect(cmdaddac, &QPushButton::clicked, this, &frmareacode::cmdaddac_Click);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(buttons);
    // A table window loads before it shows: its load's Cancel is here.
    layout->addWidget(new WaitPanel(this, WaitPanel::Cancel::AnyWait), 0, Qt::AlignBottom);
    Form_Load();
}

void frmareacode::Form_Load() {
    cmdLD->setEnabled(true);
    cmdaddac->setEnabled(true);
}

// The busy pointer lasts until the named window has loaded and closed, and openWindowOrTell tells
// the user itself when the window cannot be opened.
void frmareacode::open(const QString& window) {
    BusyPointer busy(this);
    openWindowOrTell(window, this);
}

void frmareacode::cmdLD_Click() {
    open(QStringLiteral("frmac"));
}

void frmareacode::cmdaddac_Click() {
    open(QStringLiteral("frmaddac"));
}

}  // namespace quillon
