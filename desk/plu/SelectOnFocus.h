#pragma once
// Selects the whole text of a box when it gets the focus, so that typing
// replaces it: the editor's name, ingredient, special-message and place
// boxes and the name query do so.
#include <QObject>

class QLineEdit;
class QPlainTextEdit;

namespace zd::desk {

class SelectOnFocus : public QObject {
public:
    // The filter lives as long as the box.
    static void install(QLineEdit* box);
    static void install(QPlainTextEdit* box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};

} // namespace zd::desk
