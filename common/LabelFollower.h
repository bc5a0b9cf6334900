#pragma once
// A label that shows while any of its controls shows and hides with the
// last of them, so that no caption stands beside an empty place ("Flag
// Code:" without its boxes). The controls' own code shows and hides them;
// the label follows by itself. A row that holds controls follows them the
// same way, so that an empty row takes no room.
//
//     LabelFollower::follow(lblFlagCode, {txtFlagCode1, txtFlagCode2});
#include <QList>
#include <QObject>

class QWidget;

namespace zd {

class LabelFollower : public QObject {
public:
    // The follower lives as long as the label.
    static void follow(QWidget* label, const QList<QWidget*>& controls);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    LabelFollower(QWidget* label, const QList<QWidget*>& controls);
    void update();

    QWidget* m_label;
    QList<QWidget*> m_controls;
};

} // namespace zd
