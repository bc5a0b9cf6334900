#pragma once
// The file dialogs of the main window's file commands, behind one seam so
// that tests can answer them. Filters come in the old form
// "Description|pattern|Description|pattern"; a cancelled dialog gives the
// empty text.
#include <QString>

class QWidget;

namespace zd::tagcraft {

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    virtual QString open(QWidget* parent, const QString& title, const QString& filter) = 0;
    // suffix: added to a name typed without one.
    virtual QString save(QWidget* parent, const QString& title, const QString& filter, const QString& suffix) = 0;

    // "Data Files (*.DAT)|*.DAT|All Files (*.*)|*.*||" -> "Data Files (*.DAT *.dat);;All Files (*)":
    // the descriptions, each pattern matching either case.
    static QString qtFilter(const QString& filter);
};

// The toolkit's dialogs.
class QtFileDialogs : public FileDialogs {
public:
    QString open(QWidget* parent, const QString& title, const QString& filter) override;
    QString save(QWidget* parent, const QString& title, const QString& filter, const QString& suffix) override;
};

} // namespace zd::tagcraft
