/*
 * Writes the name search as SQL; text and values both put the name before the scope, since
 * placeholders are bound in order.
 */
#include "common/PluNameQuery.h"

namespace zd {

QString PluNameQuery::conditionText() const
{
    const QString name = QStringLiteral("contains_text(PLU_Commodity,?)");
    const QString inScope = scope.conditionText();
    return inScope.isEmpty() ? name : name + QStringLiteral(" and ") + inScope;
}

QVariantList PluNameQuery::conditionParams() const
{
    return QVariantList{part} + scope.conditionParams();
}

} // namespace zd
