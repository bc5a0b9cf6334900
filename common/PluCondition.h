#pragma once
// An SQL condition without "where" for the paged PLU lists, its values bound
// to its "?" placeholders in order. The word redo (in any case) stands for
// the remembered query. A condition made from a name query carries the
// query, and its text is the query's own: a list in PLU number order then
// finds its PLUs among the names kept in memory instead of running it.
#include "common/PluNameQuery.h"
#include "common/PluScope.h"

#include <QString>
#include <QVariantList>

#include <optional>

namespace zd {

class PluCondition {
public:
    PluCondition() = default;
    PluCondition(QString text, QVariantList params = {}) : m_text(std::move(text)), m_params(std::move(params)) {}

    static PluCondition redo() { return {QStringLiteral("redo"), {}}; }
    static PluCondition names(const PluNameQuery& query);

    // This condition within the scope as well. A name query in the whole
    // store takes the scope in; any other condition adds the scope's SQL.
    PluCondition within(const PluScope& scope) const;

    const QString& text() const { return m_text; }
    const QVariantList& params() const { return m_params; }
    const std::optional<PluNameQuery>& name() const { return m_name; }
    bool isRedo() const;
    bool isEmpty() const { return m_text.isEmpty(); }

private:
    QString m_text;
    QVariantList m_params;
    std::optional<PluNameQuery> m_name;
};

} // namespace zd
