/*
 * Compiles the PLU descriptor into the field list that a record is built from. Column names are
 * resolved to positions in the select and each field's source is settled here, so building a
 * record needs no name lookups. Columns that are missing are gathered over the whole descriptor
 * and reported together, and no plan results. Absent status columns go to a list of their own and
 * do not stop the plan.
 */
#include "exchange/records/PluRecordPlan.h"

#include "platform/db.h"

namespace zd::records {

namespace {

const QString kPluTable = QStringLiteral("PLU");

} // namespace

int PluRecordPlan::statusColumnFor(db::Database& db, const QString& name, QStringList* absent)
{
    // Asked first because columnFor() would enter the name among the missing columns, which
    // rejects the plan. An absent status column is listed once, however many fields it governs,
    // and becomes -1.
    if (db.checkedColumn(kPluTable, name).isEmpty()) {
        if (!absent->contains(name))
            absent->append(name);
        return -1;
    }
    QStringList none;
    return columnFor(db, name, &none);
}

QString PluRecordPlan::selectText(const QString& where, bool withRowid) const
{
    // The order is appended to the condition, so where must not bring an ORDER BY of its own.
    return PluColumns::selectText(where + QStringLiteral(" ORDER BY PLU_No"), withRowid);
}

std::unique_ptr<PluRecordPlan> PluRecordPlan::compile(db::Database& db, const KVZDescTable& desc,
                                                      const KVZStatusTable& statusItems, const FieldCodec& codec,
                                                      QString* fault, QStringList* absentStatus)
{
    auto plan = std::make_unique<PluRecordPlan>();
    QStringList missing;
    plan->no = plan->columnFor(db, QStringLiteral("PLU_No"), &missing);
    plan->deleted = plan->columnFor(db, QStringLiteral("PLU_DELETE"), &missing);
    plan->mainGroup = plan->columnFor(db, QStringLiteral("PLU_MG"), &missing);
    plan->labFormat = plan->columnFor(db, QStringLiteral("PLU_LBFormat1"), &missing);
    plan->barFormat = plan->columnFor(db, QStringLiteral("PLU_BarFormat"), &missing);
    plan->itemCode = plan->columnFor(db, QStringLiteral("PLU_ItemCode"), &missing);
    for (int i = 0; i < static_cast<int>(statusItems.size()); ++i) {
        // The pair keeps the item's index in statusItems, and the encoder applies it to its own
        // status items, so both must hold the same items in the same order.
        if (statusItems[i].ItemKind == 1)
            plan->status.emplace_back(i, plan->statusColumnFor(db, statusItems[i].ItemName, absentStatus));
    }
    QStringList descriptorFaults;
    for (size_t n = 0; n < desc.size(); ++n) {
        const KVZDesc& row = desc[n];
        // A skipped row yields no field, yet it can still name the font column for a text field
        // right after it.
        if (row.DBColumn.isEmpty() || row.FieldLen < 1)
            continue;
        Field f;
        f.name = row.FieldName;
        f.type = row.FieldType;
        f.width = row.FieldLen;
        f.kind = FieldCodec::kindOf(row.FieldType);
        f.conditional = row.Placement != 0;
        const QString name = row.FieldName.toUpper();
        if (!f.conditional) {
            if (name == u"PLU_STATUS")
                f.part = Part::Status1;
            else if (name == u"PLU_STATUS2")
                f.part = Part::Status2;
            else if (name == u"PLU_EANFLAGS")
                f.part = Part::Nothing;
            else
                f.column = plan->columnFor(db, row.DBColumn, &missing);
        } else {
            // A field governed by an item that is not taken from its column is
            // never present.
            if (row.StatusKind.toInt() != 1)
                continue;
            f.statusColumn = plan->statusColumnFor(db, row.StatusName, absentStatus);
            if (f.kind == FieldKind::AsciiTxt) {
                f.part = Part::Text;
                // The font list comes from the descriptor row directly before the text, whether or
                // not that row became a field. The loop goes on after a fault so that one message
                // names them all.
                if (n == 0 || desc[n - 1].DBColumn.isEmpty()) {
                    descriptorFaults << QStringLiteral("the text field %1 has no font column before it")
                                            .arg(row.FieldName);
                    continue;
                }
                f.column = plan->columnFor(db, row.DBColumn, &missing);
                f.fontColumn = plan->columnFor(db, desc[n - 1].DBColumn, &missing);
            } else if (name == u"PLU_STATUSB") {
                f.part = Part::Status3;
            } else if (name == u"PLU_STATUS2B") {
                f.part = Part::Status4;
            } else if (name == u"PLU_EANFLAGS") {
                f.part = Part::Nothing;
            } else if (name == u"PLU_DISOUNT") {
                f.part = Part::Discount;
            } else {
                if (name == u"PLU_LBFORMAT1")
                    f.part = Part::LabFormat;
                else if (name == u"PLU_BARFORMAT")
                    f.part = Part::BarFormat;
                else if (name == u"PLU_EANDATA")
                    f.part = Part::EanData;
                // The two formats and the barcode data need their own column as well: it is used
                // for rows that do not follow the main group.
                f.column = plan->columnFor(db, row.DBColumn, &missing);
            }
        }
        if (f.part == Part::Value || f.part == Part::LabFormat || f.part == Part::BarFormat || f.part == Part::EanData) {
            QByteArray hex;
            QString why;
            // The Null value is the same for every PLU, so it is encoded once. An empty result is
            // stored as non-null, because a null ofNull tells the encoder that this attempt failed
            // and must be repeated there.
            if (codec.encode(hex, f.nullText(), f.codecWidth(), f.kind, u"0", &why))
                f.ofNull = hex.isNull() ? QByteArray("") : hex;
        }
        // Marks the fields whose text may not be hex, so that the encoder need not scan the
        // others.
        f.mayHoldOther = f.part == Part::EanData
            || (f.kind == FieldKind::Other
                && (f.part == Part::Value || f.part == Part::LabFormat || f.part == Part::BarFormat));
        plan->fields.push_back(f);
    }
    if (!missing.isEmpty() || !descriptorFaults.isEmpty()) {
        QStringList reasons;
        if (!missing.isEmpty())
            reasons << QStringLiteral("the PLU table has no column %1").arg(missing.join(QStringLiteral(", ")));
        reasons += descriptorFaults;
        *fault = QStringLiteral("The PLU descriptor cannot be used: %1.").arg(reasons.join(QStringLiteral("; ")));
        return nullptr;
    }
    return plan;
}

} // namespace zd::records
