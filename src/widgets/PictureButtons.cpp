/*
 * Builds picture buttons with caption labels and lays a row of them into a grid, each caption in
 * the grid row under its button.
 */
#include "widgets/PictureButtons.h"

#include "widgets/NamedControls.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace quillon {

PictureButton makePictureButton(QWidget* parent, const PictureButtonRow& row,
                                const PictureButtonLook& look) {
    QPushButton* button =
        namedPictureButton(parent, row.name, row.picture, look.icon, look.minimum);
    // The button uses the trimmed caption as its accessible name and, where asked, its tool tip.
    // The label shows the caption untrimmed.
    const QString named = row.caption.trimmed();
    button->setAccessibleName(named);
    if (look.captionAsTip) button->setToolTip(named);
    QLabel* label = namedLabel(parent, row.label, row.caption);
    label->setAlignment(look.captionAlignment);
    label->setBuddy(button);
    return {button, label};
}

QList<PictureButton> addPictureButtons(QGridLayout* grid, QWidget* parent,
                                       const QList<PictureButtonRow>& rows,
                                       const PictureButtonLook& look, Qt::Alignment buttonAlignment,
                                       int row) {
    QList<PictureButton> made;
    for (const PictureButtonRow& r : rows) {
        const PictureButton b = makePictureButton(parent, r, look);
        // The column is the number of buttons already placed: with row 0, the third button goes to
        // row 0, column 2, and its label to row 1, column 2.
        const int column = int(made.size());
        grid->addWidget(b.button, row, column, buttonAlignment);
        grid->addWidget(b.label, row + 1, column);
        made << b;
    }
    return made;
}

}  // namespace quillon
