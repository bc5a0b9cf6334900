/*
 * Turns the selected tree node into lines of labelled text without touching a widget or a
 * database: the wording comes in through the TextOf callback and the stored values through the
 * definition. The three views start with the same large title pair and append normal lines to it.
 * Only ReportView produces value items, taking the type's word from TypeWord and the days from the
 * definition.
 */
#include "reports/ReportPanelLines.h"

#include <QLocale>

namespace zd::report {

// Size and colour are dropped and nothing is put between the items, so a gap between label and
// value has to be part of the texts themselves.
QString PanelLine::text() const
{
    QString out;
    for (const PanelItem& item : items)
        out += item.text;
    return out;
}

namespace {

PanelLine line(int size, QList<PanelItem> items = {})
{
    return PanelLine{size, std::move(items)};
}

PanelItem label(const QString& text)
{
    return PanelItem{text, false};
}

PanelItem value(const QString& text)
{
    return PanelItem{text, true};
}

// The large title and the large empty line under it.
QList<PanelLine> titled(const QString& title)
{
    // The second line has no items; it still takes up room because ReportPanel gives an empty line
    // the height of its point size.
    return {line(ReportPanelLines::kTitleSize, {label(title)}), line(ReportPanelLines::kTitleSize)};
}

} // namespace

QString ReportPanelLines::SystemShortDate(const QDate& day)
{
    return QLocale::system().toString(day, QLocale::ShortFormat);
}

QString ReportPanelLines::TypeWord(int reportType, const TextOf& text)
{
    // The index is the report type, so the keys must keep the order of the type numbers; entry 3,
    // for example, serves the clerk log. The range test below takes its limit from the array's
    // size and follows when a key is added.
    static const char* const keys[] = {
        "msgPicPLUTotalReport",       "msgPicMGTotalReport",        "msgPicDeptTotalReport",
        "msgPicClerkTotalReport",     "msgPicRealTimeDetailReport", "msgPicRealTimeTotalReport",
        "msgPicPluDataReport",        "msgPicPLUTranReport",
    };
    if (reportType < 0 || reportType >= static_cast<int>(std::size(keys)))
        return {};
    return text(QString::fromLatin1(keys[reportType]));
}

QList<PanelLine> ReportPanelLines::RootView(const TextOf& text)
{
    QList<PanelLine> lines = titled(text(QStringLiteral("msgDataReportRootLine1")));
    for (const char* key : {"msgDataReportRootLine2", "msgDataReportRootLine3", "msgDataReportRootLine4",
                            "msgDataReportRootLine5"})
        lines << line(kTextSize, {label(text(QString::fromLatin1(key)))});
    return lines;
}

QList<PanelLine> ReportPanelLines::GroupView(const QString& nodeText, const TextOf& text)
{
    QList<PanelLine> lines = titled(QStringLiteral("  ") + nodeText);
    lines << line(kTextSize, {label(text(QStringLiteral("msgDataReportGroupLine1")))});
    lines << line(kTextSize, {label(text(QStringLiteral("msgDataReportGroupLine2")))});
    return lines;
}

QList<PanelLine> ReportPanelLines::ReportView(const QString& nodeText,
                                              const std::optional<ReportDefinition>& definition, const TextOf& text,
                                              const QDate& today, const DateText& dateText,
                                              const FieldCaption& caption)
{
    QList<PanelLine> lines = titled(QStringLiteral("  ") + nodeText);
    // This return has to stay ahead of the dereference below, since an empty optional holds no
    // definition to read.
    if (!definition)
        return lines;
    const ReportDefinition& d = *definition;
    const QString none = text(QStringLiteral("msgNone"));
    const bool noSort = d.SortBy == QLatin1String("None");
    // A grouping may name several fields, comma-joined.
    const auto captions = [&](const QString& fields) {
        // Without a caption callback the stored text is shown unchanged, as in "SC_No,PLU_MG".
        // With one, each name is replaced by its caption and the captions are joined with a comma
        // and a blank; empty parts are skipped.
        if (!caption)
            return fields;
        QStringList out;
        for (const QString& field : fields.split(u',', Qt::SkipEmptyParts))
            out << caption(d.ReportType, field);
        return out.join(QStringLiteral(", "));
    };

    lines << line(kTextSize, {label(text(QStringLiteral("msgDataReportReportType"))),
                              value(TypeWord(d.ReportType, text))});
    // ReportOrderChoice::Next stores no grouping as an empty text, while the word "None" is
    // accepted here as well; both show the same wording.
    const bool noGrouping = d.GroupBy.isEmpty() || d.GroupBy == QLatin1String("None");
    lines << line(kTextSize, {label(text(QStringLiteral("msgDataReportReportGroupby"))),
                              value(noGrouping ? none : captions(d.GroupBy))});
    // The comparison minds letter case: only "Desc" shows as descending, and any other order shows
    // as ascending. Without a sort column the direction has no meaning and is replaced by the word
    // for none.
    const QString order = noSort ? none
                          : d.SortOrder == QLatin1String("Desc") ? text(QStringLiteral("msgDataReportReportOrderDesc"))
                                                                 : text(QStringLiteral("msgDataReportReportOrderAsc"));
    lines << line(kTextSize, {label(text(QStringLiteral("msgDataReportReportOrder"))), value(order),
                              label(text(QStringLiteral("msgDataReportReportBaseon"))),
                              value(noSort ? none : captions(d.SortBy))});
    lines << line(kTextSize, {label(text(QStringLiteral("msgDataReportReportColumn"))), value(d.SelectedFieldsAlias)});
    // The clerk log and the PLU data are not read by day.
    if (d.ReportType != ClerkLog && d.ReportType != PluData) {
        // Calling an empty std::function throws, so the system's short date form steps in when the
        // caller passes no dateText.
        const DateText show = dateText ? dateText : DateText(&SystemShortDate);
        lines << line(kTextSize, {label(text(QStringLiteral("msgDataReportReportDateStart"))),
                                  value(show(d.firstDay(today))),
                                  label(text(QStringLiteral("msgDataReportReportDateEnd"))),
                                  value(show(d.lastDay(today)))});
    }
    return lines;
}

} // namespace zd::report
