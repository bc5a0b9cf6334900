#pragma once
// What the description panel beside the report tree shows for the selected
// node, as lines of text: for the root a short guide to the program, for a
// group a short guide to groups, for a report its stored definition (type,
// grouping, order, columns and, for reports over dated data, the days it
// covers). The first line and the empty line under it are large, the rest
// normal; labels are black and stored values blue. The panel widget only
// paints these lines.
#include "reports/ReportDefinition.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace zd::report {

struct PanelItem {
    QString text;
    bool value = false;   // a stored value (blue), else a label (black)
    bool operator==(const PanelItem&) const = default;
};

struct PanelLine {
    int pointSize = 12;
    QList<PanelItem> items;
    QString text() const;   // the items' texts one after the other
};

class ReportPanelLines {
public:
    static constexpr int kTitleSize = 18;
    static constexpr int kTextSize = 12;

    // The text of a key of the form "frmMain".
    using TextOf = std::function<QString(const QString& key)>;
    // A day as the panel shows it; the system's short date form by default.
    using DateText = std::function<QString(const QDate& day)>;
    // The caption of a field of the report's type (its column heading in the
    // wizard); the field's own name where none is given.
    using FieldCaption = std::function<QString(int reportType, const QString& field)>;

    static QList<PanelLine> RootView(const TextOf& text);
    static QList<PanelLine> GroupView(const QString& nodeText, const TextOf& text);
    // definition: the row stored under the node's text; without one only
    // the title shows. The grouping and sort fields show by their captions.
    static QList<PanelLine> ReportView(const QString& nodeText, const std::optional<ReportDefinition>& definition,
                                       const TextOf& text, const QDate& today, const DateText& dateText = {},
                                       const FieldCaption& caption = {});

    // The word the panel names a report type by; empty for a type it does
    // not know.
    static QString TypeWord(int reportType, const TextOf& text);
    static QString SystemShortDate(const QDate& day);
};

} // namespace zd::report
