#pragma once
// The button's one property page, captioned "General". The button adds no
// properties of its own, so the page has no controls; Esc or the window's
// close button ends it.
#include <QDialog>

class GlosspushPropPage : public QDialog {
    Q_OBJECT
public:
    explicit GlosspushPropPage(QWidget* parent = nullptr);

    static QString caption();
};
