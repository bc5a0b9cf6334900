#pragma once
// The PLU field table: the editable columns of the PLU table in their fixed
// order, with caption, status column, visibility, width and the kind of value
// each holds, and the column lists the PLU queries and the editor use. The
// main program has 79 fields; the batch price tool the first 76.
#include <QHash>
#include <QString>
#include <vector>

namespace zd {

class ErrorReporter;
class LanguageTexts;

struct PluField {
    QString columnName;
    QString caption;        // text "Global.<column>"
    QString statusColumn;   // from the status descriptor; empty when none
    bool visible = false;
    int width = 100;
    int typeCode = 0;       // 0 number, 1 text, 2 date or time
};

class PluFieldTable {
public:
    enum class Variant { Main, BatchPrice };
    static constexpr int kMainCount = 79;
    static constexpr int kBatchPriceCount = 76;
    static constexpr int kTypeNumber = 0;
    static constexpr int kTypeText = 1;
    static constexpr int kTypeDateTime = 2;

    explicit PluFieldTable(Variant variant = Variant::Main);

    // Builds the table: visibility from the positions listed in showValue
    // (key Show of section PLU; parts that are not positions are skipped),
    // captions from the texts (none when texts is null), status columns from
    // the status descriptor file (a missing file is reported and the table
    // stays without them), then the column lists.
    bool InitPLUFieldTable(const QString& showValue, const QString& statusDescPath,
                           const LanguageTexts* texts, ErrorReporter& reporter);

    // Fills the status column of every field from the status descriptor.
    void LoadPLUStatusDesc(const QString& statusDescPath, ErrorReporter& reporter);

    // The column name -> status column mapping of a status descriptor text
    // (lines "status,1,col|col|..."); keys upper case. The first mapping of a
    // column wins.
    static QHash<QString, QString> statusMapping(const QString& descriptorText);

    // The root's "desc/PLU_STATUS.dsc".
    static QString defaultStatusDescPath();
    // Key Show of section PLU of the settings file.
    static QString readShowSetting(const QString& iniPath);

    int size() const { return static_cast<int>(m_fields.size()); }
    const PluField& at(int index) const { return m_fields.at(static_cast<size_t>(index)); }
    PluField& at(int index) { return m_fields.at(static_cast<size_t>(index)); }
    const std::vector<PluField>& fields() const { return m_fields; }
    // Position of a column (without regard to case); -1 when not a field.
    int indexOf(const QString& columnName) const;

    // The column names in table order joined by ",".
    const QString& fieldList() const { return m_fieldList; }
    // The status columns the editor loads besides the fields.
    const QString& fixedStatusList() const { return m_fixedStatusList; }

private:
    Variant m_variant;
    std::vector<PluField> m_fields;
    QString m_fieldList;
    QString m_fixedStatusList;
};

} // namespace zd
