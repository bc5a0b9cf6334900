#pragma once
// The PLU editor's reads and writes of the PLU and DISCOUNT tables. A save
// replaces the PLU row and its discount row in one transaction: every
// statement is checked, and on any failure nothing changes. Values are bound,
// numbers as numbers; a numeric column refuses a text that is no number.
// Fields linked to a status column by the status descriptor set that column
// on save; a link to one of the columns the editor's check boxes decide, or
// to a column PLU does not have, is refused when the store is made.
#include "desk/plu/PluEditorState.h"

#include <QDate>
#include <QTime>

#include <optional>
#include <vector>

namespace zd {
class DbConnections;
class ErrorReporter;
class PluFieldTable;
}

namespace zd::desk {

struct PluDiscount {
    QDate startDate;     // invalid: not given
    QTime startTime;
    QDate endDate;
    QTime endTime;
    QString firstLimit = QStringLiteral("0");
    QString withinFirst = QStringLiteral("0");
    QString secondLimit = QStringLiteral("0");
    QString withinSecond = QStringLiteral("0");
    int type = 0;
    int markdown = 0;
};

struct StoredPlu {
    QStringList values;  // 79 texts
    PluFlags flags;
};

class PluRecordStore {
public:
    static constexpr const char* kSaveSource = "frmItemsmith.SaveToDatabase";

    PluRecordStore(DbConnections& db, const PluFieldTable& fields, ErrorReporter& reporter);

    // The PLU of that number in that main group; nullopt when there is none
    // (or the query failed, which QueryZoltDB reports).
    std::optional<StoredPlu> load(qint32 pluNo, qint32 mainGroup);
    std::optional<PluDiscount> loadDiscount(qint32 pluNo);
    // Whether a PLU row (deleted mark or not) carries the number; nullopt on failure.
    std::optional<bool> exists(qint32 pluNo);
    std::optional<qint32> mainGroupOf(qint32 pluNo);

    struct SaveRequest {
        QStringList values;
        PluFlags flags;
        std::optional<PluDiscount> discount;  // none: the PLU keeps no discount row
    };
    // Replaces the PLU row of values[0] and its discount row. False, reported
    // under kSaveSource, when anything fails; nothing is changed then.
    bool save(const SaveRequest& request);

    // Deletes the PLUs with their discount rows, whatever main group they
    // are in; one transaction.
    bool deletePlus(const QList<qint32>& numbers);

    struct StatusLink {
        int field;
        QString column;
    };
    const std::vector<StatusLink>& statusLinks() const { return m_links; }
    // "PLU_Column -> Stat_Column" of every link that was refused.
    const QStringList& refusedLinks() const { return m_refused; }

    // The bound value of a pending text for a field: Null for "", a number
    // for a numeric field, the text otherwise; nullopt (with the reason) for
    // a numeric field that holds no number.
    std::optional<QVariant> boundValue(int field, const QString& text, QString* why) const;
    // Whether a field's pending text sets its linked status column.
    bool linkedStatus(int field, const QString& text) const;

    // The columns and the insert statement a save writes, in order.
    QStringList insertColumns() const;

private:
    bool fail(const QString& why);

    DbConnections& m_db;
    const PluFieldTable& m_fields;
    ErrorReporter& m_reporter;
    std::vector<StatusLink> m_links;
    QStringList m_refused;
};

} // namespace zd::desk
