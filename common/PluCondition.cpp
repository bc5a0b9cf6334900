#include "common/PluCondition.h"

namespace zd {

PluCondition PluCondition::names(const PluNameQuery& query)
{
    PluCondition condition(query.conditionText(), query.conditionParams());
    condition.m_name = query;
    return condition;
}

PluCondition PluCondition::within(const PluScope& scope) const
{
    if (scope.kind == PluScope::Kind::Store)
        return *this;
    if (m_name && m_name->scope.kind == PluScope::Kind::Store)
        return names({m_name->part, scope});
    // Two scopes at once are no name query: the SQL answers it. The
    // condition is kept whole, whatever "or" it holds.
    const QString inScope = scope.conditionText();
    return PluCondition(m_text.isEmpty() ? inScope : u'(' + m_text + QStringLiteral(") and ") + inScope,
                        m_params + scope.conditionParams());
}

bool PluCondition::isRedo() const
{
    return m_text.compare(QLatin1String("redo"), Qt::CaseInsensitive) == 0;
}

} // namespace zd
