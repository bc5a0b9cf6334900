#pragma once
// The restore dialog: the kept backup days, newest names last; OK (or a
// double click) asks, then copies the chosen day's settings files back into
// the program folder. The caller reads m_bCancel afterwards: false only when
// a restore was done and every file was copied.
#include <QDialog>
#include <QStringList>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace zd {
class ErrorReporter;
class LanguageTexts;
struct FormLook;
}

namespace zd::desk {

class frmRestoreSetting : public QDialog {
    Q_OBJECT
public:
    frmRestoreSetting(const QString& programFolder, ErrorReporter& reporter,
                      const LanguageTexts& texts, const FormLook& look, QWidget* parent = nullptr);

    bool m_bCancel = true;

    // The backup folder of each list entry; an entry carries its slot number
    // (from 1) as item data.
    const QStringList& backupFolders() const { return m_slots; }

private:
    void onOK();

    QString m_programFolder;
    ErrorReporter& m_reporter;
    const LanguageTexts& m_texts;
    QStringList m_slots;

    QLabel* udtRestoreSetting = nullptr;
    QListWidget* lstSelectDate = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
};

} // namespace zd::desk
