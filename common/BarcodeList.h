#pragma once
// The barcode formats in use (BARCODE_LIST rows whose IsUsed is set), ordered
// by type and code, numbered from 0. The PLU editor and the property dialogs
// reload it with only the EAN or only the ITF formats.
#include <QString>
#include <vector>

namespace zd {

class DbConnections;

struct BarcodeFormat {
    int barCode = 0;
    int itemNum = 0;
    int digitalNum = 0;
    QString eanData;
    QString descriptions;
    QString barType;   // "EAN" or "ITF"
    QString flagStat;
};

class BarcodeList {
public:
    enum class Filter { All, NoItf, NoEan };

    // Rebuilds the list; false (reported by the query) when BARCODE_LIST
    // cannot be read. No format in use gives an empty list.
    bool LoadBarcodeList(DbConnections& db, Filter filter = Filter::All);

    const std::vector<BarcodeFormat>& rows() const { return m_rows; }
    int size() const { return static_cast<int>(m_rows.size()); }
    const BarcodeFormat& at(int index) const { return m_rows.at(static_cast<size_t>(index)); }

private:
    std::vector<BarcodeFormat> m_rows;
};

} // namespace zd
