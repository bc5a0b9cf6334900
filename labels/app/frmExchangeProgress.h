#pragma once
// Where an exchange with the scales stands while it runs: the step the
// driver works on, and for every scale what became of each step so far. Its
// Stop button stops the exchange; the window closes with the exchange, whose
// outcome the main window's popup then shows.
#include "labels/model/LabelExchange.h"

#include <QDialog>

#include <functional>

class Glosspush;
class QLabel;
class QTreeWidget;

namespace zd {
class LanguageTexts;
}

namespace zd::tagcraft {

class frmExchangeProgress : public QDialog {
    Q_OBJECT
public:
    using Text = std::function<QString(const QString& form, const QString& key)>;
    // textOf: the designer's language texts by form and key; stop: what
    // Stop does.
    frmExchangeProgress(const LanguageTexts* texts, Text textOf, std::function<void()> stop, QWidget* parent);

    // Shows where the exchange stands now.
    void ShowProgress(const LabelExchange::Progress& progress);
    // Lets the window close: the exchange has ended.
    void finish();

    QLabel* lblStep() const { return m_step; }
    QTreeWidget* lvwScales() const { return m_scales; }
    Glosspush* cmdStop() const { return m_stop; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    QString text(const char* key) const;

    Text m_text;
    std::function<void()> m_onStop;
    QLabel* m_step;
    QTreeWidget* m_scales;
    Glosspush* m_stop;
    bool m_finished = false;
};

} // namespace zd::tagcraft
