/*
 * Holds one report definition both as joined texts and as split lists, and brings the two into
 * step. StartNew or Load fills the texts but leaves the split lists as they were until InitVar
 * runs. InitVar needs TypeFieldList set beforehand, since it checks the selected fields against
 * it, and it ends in ProcSelectedFieldsWidth, which rewrites the width text and WidthArray
 * together.
 */
#include "reports/ReportDraft.h"

#include "common/TextNumbers.h"

namespace zd::report {

namespace {
QString dayText(const QString& stored, const QDate& today)
{
    // Ten characters are the day alone: "2024-05-01 00:00:00" reads as 2024-05-01.
    const QDate day = QDate::fromString(stored.left(10), Qt::ISODate);
    return (day.isValid() ? day : today).toString(Qt::ISODate);
}
} // namespace

QStringList ReportDraft::splitList(const QString& text)
{
    // Splitting an empty text would give one empty entry, which InitVar would count as a column.
    return text.isEmpty() ? QStringList() : text.split(u',');
}

QString ReportDraft::FieldCaptionPrefixOf(int type)
{
    static const char* const prefixes[kTypes] = {"PLUTOTAL",           "MGTOTAL",
                                                 "DEPTTOTAL",          "CLERKLOG",
                                                 "REALTIMEBUFF_DETAIL", "REALTIMEBUFF_TOTAL",
                                                 "Global",             "PLU_TOTAL_TRANSACTION"};
    return type >= 0 && type < kTypes ? QString::fromLatin1(prefixes[type]) : QString();
}

bool ReportDraft::HasDateStep(int type)
{
    return type != ClerkLog && type != PluData && type != PluTransactions;
}

QString ReportDraft::NormalisedName(const QString& typed)
{
    QString out = typed;
    out.replace(u'\'', u' ').replace(u'"', u' ');
    return out;
}

QString ReportDraft::NormalisedHeading(const QString& typed)
{
    QString out = NormalisedName(typed);
    out.replace(u',', u' ');
    return out;
}

void ReportDraft::SetType(int type)
{
    if (type < 0 || type >= kTypes)
        return;
    ReportType = type;
    FieldCaptionPrefix = FieldCaptionPrefixOf(type);
}

void ReportDraft::InitVar()
{
    TypeFieldArray = splitList(TypeFieldList);
    SelectedFieldArray = splitList(SelectedFields);
    AliasArray = splitList(SelectedFieldsAlias);
    // Fields and headings must pair up one to one, none empty, each field known to the type.
    // Fields "A,B" with the heading "X" are 2 against 1, so all three texts are emptied. Two empty
    // lists count as consistent and keep their widths.
    bool consistent = AliasArray.size() == SelectedFieldArray.size();
    for (int i = 0; consistent && i < SelectedFieldArray.size(); ++i) {
        consistent = !SelectedFieldArray[i].isEmpty() && !AliasArray[i].isEmpty() &&
                     TypeFieldArray.contains(SelectedFieldArray[i]);
    }
    if (!consistent) {
        SelectedFields.clear();
        SelectedFieldsAlias.clear();
        SelectedFieldsWidth.clear();
    }
    // Split again because the texts may just have been emptied.
    SelectedFieldArray = splitList(SelectedFields);
    AliasArray = splitList(SelectedFieldsAlias);
    ProcSelectedFieldsWidth();
}

void ReportDraft::ProcSelectedFieldsWidth()
{
    if (SelectedFieldsWidth.isEmpty())
        SelectedFieldsWidth = QStringLiteral("14,14,14,14,14,14,14");
    // Missing entries are filled up to seven; entries after the seventh are dropped.
    QStringList widths = SelectedFieldsWidth.split(u',');
    while (widths.size() < kColumns)
        widths << QString::number(kNewColumnWidth);

    double spare[kColumns];
    for (int i = 0; i < kColumns; ++i) {
        const double over = TextNumbers::leadingNumber(widths[i]) - kMinWidth;
        spare[i] = over > 0 ? over : 0;
    }
    // The columns share one budget above the minimum, first come first served.
    qint64 total = 0;
    // Each column takes its width above 8 from a budget of 44. Widths 30,40,14,14,14,14,14 ask for
    // 22, then 32: the total 54 passes 44, so the second column gets the remaining 22 and the
    // later ones nothing. The result is 30,30,8,8,8,8,8, a sum of 100. Seven widths of 14 use 42
    // and stay as they are.
    for (int i = 0; i < kColumns; ++i) {
        const qint64 before = total;
        total = TextNumbers::roundHalfEven(static_cast<double>(total) + spare[i]);
        if (total > kSpareWidth) {
            spare[i] = static_cast<double>(kSpareWidth - before);
            for (int j = i + 1; j < kColumns; ++j)
                spare[j] = 0;
            break;
        }
    }
    QStringList out;
    for (int i = 0; i < kColumns; ++i)
        out << QString::number(spare[i] + kMinWidth, 'g', 15);
    SelectedFieldsWidth = out.join(u',');
    WidthArray = out;
}

int ReportDraft::widthAt(int i) const
{
    // An index without a width gives the minimum of 8.
    return i >= 0 && i < WidthArray.size() ? static_cast<int>(TextNumbers::roundHalfEven(
                                                 TextNumbers::leadingNumber(WidthArray[i])))
                                           : kMinWidth;
}

void ReportDraft::StartNew(const QString& group, const QDate& today)
{
    ReportType = 0;
    ReportDir = group;
    ReportName.clear();
    SelectedFields.clear();
    SelectedFieldsAlias.clear();
    SelectedFieldsWidth = QStringLiteral("14,14,14,14,14,14,14");
    GroupBy.clear();
    SortBy.clear();
    SortOrder.clear();
    blnUseCurrentDate = true;
    StartDate = EndDate = today.toString(Qt::ISODate);
}

void ReportDraft::Load(const ReportDefinition& stored, const QDate& today)
{
    // Assigns only the base part, so the working fields, such as IsNewReport and the split lists,
    // keep their values.
    static_cast<ReportDefinition&>(*this) = stored;
    StartDate = dayText(stored.StartDate, today);
    EndDate = dayText(stored.EndDate, today);
    FieldCaptionPrefix = FieldCaptionPrefixOf(ReportType);
}

void ReportDraft::LoadForReport(const ReportDefinition& stored, const QDate& today)
{
    Load(stored, today);
    if (blnUseCurrentDate)
        StartDate = EndDate = today.toString(Qt::ISODate);
}

} // namespace zd::report
