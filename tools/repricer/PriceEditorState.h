#pragma once
// The values of the batch price tool's editor without its widgets: one text
// per entry of the PLU field table for the PLU last queried (a Null column is
// an empty text), the number of that PLU, and the rules that turn the boxes
// into what a save writes.
//
// A save acts on the PLU that was queried: a number typed into the box after
// the query is refused until that number is queried too, so that the values
// of one PLU are never written into another.
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace zd {
class PluFieldTable;
}

namespace zd::repricer {

class PriceEditorState {
public:
    explicit PriceEditorState(const PluFieldTable& fields);

    // ClearPriceEditor: no PLU, every value empty.
    void clear();
    // A PLU read from the table: its number and its field values in table order.
    void load(qint32 pluNo, const QStringList& values);
    std::optional<qint32> loadedPlu() const { return m_loaded; }

    const QStringList& values() const { return m_values; }
    QString value(const QString& column) const;

    // ShowPriceEditor: what the three boxes show.
    double price() const;
    double usedByDays() const;
    // The first line of the commodity text (before the first CR).
    QString nameLine() const;

    // The commodity text and its fonts as the text editor takes them, and the
    // editor's result stored back; an empty result (cancel or failure) keeps
    // what was there.
    QString commodityEditInput() const;
    void applyCommodityEdit(const QString& result);

    // Whether the boxes or the commodity text differ from the PLU as it was
    // loaded: typed work that another query or closing the window would drop.
    bool edited(std::optional<double> priceBox, std::optional<double> usedByBox) const;

    enum class SaveCheck {
        Nothing,     // the box is empty or 0: nothing to do
        NotQueried,  // the box names another PLU than the one queried
        Ready,
    };
    SaveCheck checkSave(std::optional<double> boxValue) const;

    // CollectPriceEditor: the values a save writes, in the box's PLU.
    struct SaveValues {
        qint32 pluNo = 0;
        double price = 0;
        qint32 usedByDays = 0;
        QString fonts;       // PLU_CommFonts
        QString commodity;   // PLU_Commodity
        QString date;        // PLU_UPDate, "yyyy-MM-dd"
        QString time;        // PLU_UPTime, "HH:mm:ss"
        int mark = 0;        // Print_Status
    };
    SaveValues collect(double price, double usedByDays, const QDateTime& now, int mark) const;

    // The PLU number a box value stands for: rounded to a whole number.
    static qint32 pluNumberOf(double boxValue);

private:
    int position(const QString& column) const;
    void setValue(const QString& column, const QString& text);

    const PluFieldTable& m_fields;
    QStringList m_values;
    QStringList m_loadedValues;
    std::optional<qint32> m_loaded;
};

} // namespace zd::repricer
