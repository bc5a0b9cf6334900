/*
 * Fetches the caption texts from the language rows in one go, so that building a row text later is
 * plain string joining without another lookup.
 */
#include "conversion/morph/ConvertProgress.h"

#include "conversion/morph/ConvertContext.h"

namespace zd::morph {

ProgressTexts ProgressTexts::load(ConvertContext& context)
{
    const QString form = QStringLiteral("Global");
    ProgressTexts t;
    t.totalLine = context.GetLangString(form, QStringLiteral("msgTotalLine"));
    t.currentLine = context.GetLangString(form, QStringLiteral("msgCurrentLine"));
    t.rateProgress = context.GetLangString(form, QStringLiteral("msgRateProgress"));
    t.creatingData = context.GetLangString(form, QStringLiteral("msgCreatingData"));
    t.complete = context.GetLangString(form, QStringLiteral("msgCreateDataComplete"));
    return t;
}

QString ProgressTexts::rowText(qint64 total, qint64 current) const
{
    // A total of 0 shows 0 percent instead of dividing by zero. Multiplying before dividing keeps
    // the share in whole numbers: 1 of 3 gives 100 / 3 = 33.
    const qint64 rate = total > 0 ? current * 100 / total : 0;
    return totalLine + QString::number(total) + QStringLiteral("\r\n") + currentLine + QString::number(current) +
           QStringLiteral("\r\n") + rateProgress + QString::number(rate) + QStringLiteral(" %");
}

} // namespace zd::morph
