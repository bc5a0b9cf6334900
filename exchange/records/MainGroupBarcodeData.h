#pragma once
// The 14-figure barcode data of a PLU that takes its barcode format from its
// main group: the format's flags, the item code in the format's item digits,
// zeros, the type figure and the bar flag. The part that depends on the main
// group alone is worked out once per main group and kept until clear(): a
// run builds it for thousands of PLUs of a few groups.
#include <QHash>
#include <QString>
#include <QStringView>

#include <optional>

namespace zd::records {

class BarcodeDictionary;
class MainGroupProperties;

class MainGroupBarcodeData {
public:
    // Both tables must outlive this object; call clear() when either is read
    // anew.
    MainGroupBarcodeData(const MainGroupProperties& mg, const BarcodeDictionary& barcodes);

    void clear() { m_forms.clear(); }

    // The data, or nullopt with the reason in *why.
    std::optional<QString> of(qint16 mainGroup, QStringView itemCode, QString* why) const;

private:
    // The barcode data of a main group's format, less its item code.
    struct Form {
        QString error; // why the main group has no barcode data
        QString flags;
        int itemNum = 0;
        QString end; // the type figure and the bar flag
    };
    const Form& form(qint16 mainGroup) const;

    const MainGroupProperties& m_mg;
    const BarcodeDictionary& m_barcodes;
    mutable QHash<qint16, Form> m_forms;
};

} // namespace zd::records
