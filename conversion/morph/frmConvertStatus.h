#pragma once
// The import's progress window: one centred label of progress text on a
// small fixed window, shown without blocking while the import runs.
#include "conversion/morph/ConvertProgress.h"

#include <QDialog>

class QLabel;

namespace zd::morph {

class frmConvertStatus : public QDialog, public ProgressSink {
    Q_OBJECT
public:
    explicit frmConvertStatus(QWidget* parent = nullptr);

    void setText(const QString& text) override;
    QString text() const;

private:
    QLabel* m_status = nullptr; // txtstatus
};

} // namespace zd::morph
