#pragma once
// The picture buttons of the menu windows (the main window, the backup menus, the area-code
// and the price-list menus): a button showing one of the style's pictures, without a caption,
// and its caption in a label under it. Each menu gives its rows and its look.
#include <QList>
#include <QSize>
#include <QString>
#include <QStyle>

class QGridLayout;
class QLabel;
class QPushButton;
class QWidget;

namespace quillon {

struct PictureButtonRow {
    QString name;     // the button's
    QString caption;  // the label's text; trimmed, the button's accessible name
    QStyle::StandardPixmap picture;
    QString label = QString();  // the label's name; empty: the label has none
};

struct PictureButtonLook {
    QSize icon;
    QSize minimum;
    Qt::Alignment captionAlignment = Qt::AlignHCenter;
    bool captionAsTip = false;  // the button's tool tip is its trimmed caption
};

struct PictureButton {
    QPushButton* button;
    QLabel* label;
};

// The button and its caption label (the label's buddy is the button); no handler connected.
PictureButton makePictureButton(QWidget* parent, const PictureButtonRow& row,
                                const PictureButtonLook& look);

// The rows' buttons side by side in row `row` of `grid`, each caption in the grid row under
// its button.
QList<PictureButton> addPictureButtons(QGridLayout* grid, QWidget* parent,
                                       const QList<PictureButtonRow>& rows,
                                       const PictureButtonLook& look, Qt::Alignment buttonAlignment,
                                       int row = 0);

}  // namespace quillon
