#pragma once
// The about box: program title, version and copyright from the language
// table, and an OK button. (Linux has no system-information program, so the
// box offers none.)
#include <QDialog>

class QLabel;
class QPushButton;

namespace zd {
class LanguageTexts;
}

namespace zd::tagcraft {

class frmAbout : public QDialog {
    Q_OBJECT
public:
    frmAbout(const LanguageTexts* texts, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return m_title; }
    QLabel* versionLabel() const { return m_version; }
    QLabel* descriptionLabel() const { return m_description; }
    QPushButton* okButton() const { return m_ok; }

    // "Version 1.0.0": the program's major, minor and revision numbers.
    static QString versionText();

private:
    QLabel* m_title;
    QLabel* m_version;
    QLabel* m_description;
    QPushButton* m_ok;
};

} // namespace zd::tagcraft
