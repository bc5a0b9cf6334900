#pragma once
// The description panel picReport: paints the lines of the selected node's
// description from its top-left corner down, each in its own size, labels
// in black and stored values in blue; a line wider than the panel wraps.
#include "reports/ReportPanelLines.h"

#include <QWidget>

namespace zd::report {

class ReportPanel : public QWidget {
    Q_OBJECT
public:
    explicit ReportPanel(QWidget* parent = nullptr);

    void setLines(const QList<PanelLine>& lines);
    const QList<PanelLine>& lines() const { return m_lines; }

    static constexpr QRgb kValueColour = 0x0000FF;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<PanelLine> m_lines;
};

} // namespace zd::report
