#pragma once
// The import window: the older language database (typed or chosen), the
// target database (typed; the suite's own by default), Input and Exit. While
// an import runs, Input and Exit are disabled and the window cannot be
// closed; the status line shows each row as it is written and, at the end,
// the number of rows written.
#include "tools/zolttongue/LanguageImport.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zd::tongue {

class ZolttongueSession;

class frmImport : public QDialog {
    Q_OBJECT
public:
    explicit frmImport(ZolttongueSession& session, QWidget* parent = nullptr);

    // The open-file dialog of "Browse" (empty: cancelled); a seam for tests.
    std::function<QString(QWidget*, const QString& current)> chooseFile;

    // The commands behind the buttons.
    void Browse();
    ImportResult Input();
    bool running() const { return m_running; }

    QLineEdit* sourceBox() const { return txtOriginalDBFileNM; }
    QLineEdit* targetBox() const { return txtTargetlDBFileNM; }
    QLabel* statusLine() const { return lblStatus; }

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build();

    ZolttongueSession& m_session;
    LanguageImport m_import;
    bool m_running = false;

    QLabel* lblOriginalDBFileNM = nullptr;
    QLineEdit* txtOriginalDBFileNM = nullptr;
    QPushButton* cmdBrowseOriginalDB = nullptr;
    QLabel* lblTargetlDBFileNM = nullptr;
    QLineEdit* txtTargetlDBFileNM = nullptr;
    QLabel* lblInputTip = nullptr;
    QPushButton* cmdInputToTG = nullptr;
    QPushButton* cmdExit = nullptr;
    QLabel* lblStatus = nullptr;
};

} // namespace zd::tongue
