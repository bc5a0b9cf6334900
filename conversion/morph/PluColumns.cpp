#include "conversion/morph/PluColumns.h"

#include "conversion/morph/FieldLayout.h"
#include "platform/db.h"

#include <algorithm>

namespace zd::morph {
namespace {

bool isOneOf(const QString& name, std::initializer_list<const char*> names)
{
    for (const char* n : names) {
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

std::optional<PluColumns> PluColumns::of(db::Database& db, const FieldLayout& layout, QString* error)
{
    PluColumns out;
    const schema::Table* plu = schema::findTable(QStringLiteral("PLU"));
    const auto& items = layout.items();
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        const FieldItem& item = items[static_cast<size_t>(i)];
        if (!item.FieldInDBtable || !item.used)
            continue;
        const QString wanted = item.ItemInDBName.trimmed();
        if (isOneOf(wanted, {"PLU_IngreFonts", "PLU_Ingredient", "PLU_SPMFonts", "PLU_SPMessage"}))
            continue;
        if (isOneOf(wanted, {"KVZBinData", "Print_Status"}))
            continue;
        const QString name = db.checkedColumn(QStringLiteral("PLU"), wanted);
        const schema::Column* def = plu ? plu->column(name) : nullptr;
        if (name.isEmpty() || !def) {
            *error = QStringLiteral("The layout item \"%1\" names \"%2\", which is not a column of PLU.")
                         .arg(item.ItemName, item.ItemInDBName);
            return std::nullopt;
        }
        auto same = std::find_if(out.columns.begin(), out.columns.end(),
                                 [&](const PluColumn& c) { return c.name == name; });
        if (same != out.columns.end()) {
            same->item = i;
            continue;
        }
        PluColumn c;
        c.name = name;
        c.kind = def->kind;
        c.item = i;
        c.key = name.compare(QLatin1String("PLU_No"), Qt::CaseInsensitive) == 0;
        c.price = name.compare(QLatin1String("PLU_UPrice"), Qt::CaseInsensitive) == 0;
        out.columns.push_back(c);
    }
    if (std::none_of(out.columns.begin(), out.columns.end(), [](const PluColumn& c) { return c.key; })) {
        PluColumn key;
        key.name = QStringLiteral("PLU_No");
        key.kind = schema::ColumnKind::Integer;
        key.key = true;
        out.columns.insert(out.columns.begin(), key);
    }
    out.price = std::any_of(out.columns.begin(), out.columns.end(), [](const PluColumn& c) { return c.price; });
    const FieldItem* ingredient = layout.item(QStringLiteral("PLU_INGREDIENT"));
    const FieldItem* specialMessage = layout.item(QStringLiteral("PLU_SPMESSAGE"));
    out.ingredient = ingredient && ingredient->used;
    out.specialMessage = specialMessage && specialMessage->used;
    return out;
}

} // namespace zd::morph
