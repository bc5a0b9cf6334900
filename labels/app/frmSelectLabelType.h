#pragma once
// The model dialog of a new label: the scale models by name, the first one
// chosen; OK hands back the chosen model's row, any other close row 0.
#include <QDialog>
#include <QStringList>

class Glosspush;
class QComboBox;
class QLabel;

namespace zd {
class LanguageTexts;
}

namespace zd::tagcraft {

class frmSelectLabelType : public QDialog {
    Q_OBJECT
public:
    // modelNames: the scale-model table's names in table order.
    frmSelectLabelType(const QStringList& modelNames, const LanguageTexts* texts, QWidget* parent = nullptr);

    // The chosen model's row after OK; 0 after any other close.
    int m_iScaleModalIndex = 0;

    QComboBox* cboScaleModal() const { return m_models; }
    Glosspush* cmdOK() const { return m_ok; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void choose();

    QComboBox* m_models;
    QLabel* m_label;
    Glosspush* m_ok;
};

} // namespace zd::tagcraft
