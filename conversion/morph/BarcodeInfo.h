#pragma once
// The barcode formats in use, as the host PLU import builds a PLU's 14
// figures of barcode data from them: format number, type, item-code figures
// and flag states, looked up by "<format>_<type>" (exact, with case).
#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace zd::db {
class Database;
}

namespace zd::morph {

struct BarInfo {
    qint16 BAR_Code = 0;
    QString BAR_Type;
    qint16 ItemNum = 0;     // figures of the item code
    QString FlagStat;       // first character: flag 1, last character: flag 2
    qint16 DigitalNum = 0;
};

class BarInfoTable {
public:
    // ReadDBBarInfo: the BARCODE_LIST rows in use whose code is 0 or more,
    // ordered by type and code; the first row of a key keeps it. A failing
    // query leaves the table empty. Always false, as callers expect.
    bool ReadDBBarInfo(db::Database& db);

    const BarInfo* find(qint16 format, const QString& type) const;
    const std::vector<BarInfo>& rows() const { return m_rows; }
    void clear();

    // The flag part, the item code padded to the format's figures, a zero
    // filler, the type mark (9 for ITF) and the bar flag: 14 characters.
    // nullopt with the reason when the format is not in the table or the
    // parts alone are longer than 14 characters.
    std::optional<QString> CreateEANData(qint16 I_BarCodeFormat, const QString& I_BarCodeType, qint16 I_BarFlag,
                                         qint16 PLU_Flag1, qint16 PLU_Flag2, const QString& I_ItemCode,
                                         QString* error) const;

private:
    std::vector<BarInfo> m_rows;
    QHash<QString, int> m_index; // BarInfoIndex: key -> row
};

} // namespace zd::morph
