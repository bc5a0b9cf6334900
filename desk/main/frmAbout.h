#pragma once
// The about box frmAbout: the program's icon and title, its version with the
// edition text of the settings, and the copyright text; OK (Enter or Esc)
// closes it.
#include <QDialog>

class QLabel;
class QPushButton;

namespace zd {
class LanguageTexts;
struct FormLook;
}

namespace zd::desk {

class frmAbout : public QDialog {
    Q_OBJECT
public:
    frmAbout(const LanguageTexts& texts, const QString& settingsPath, const FormLook& look, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return lblTitle; }
    QLabel* versionLabel() const { return lblVersion; }
    QLabel* descriptionLabel() const { return lblDescription; }

private:
    QLabel* picIcon = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblDescription = nullptr;
    QPushButton* cmdOK = nullptr;
};

} // namespace zd::desk
