#pragma once
// A flexible barcode format of the scales: flag figures, item-code figures,
// two data fields (type, length, shift), check characters and the barcode
// type, each kept as the position chosen in its list. A format is one row of
// CODEWEAVE; its save also updates the format's row of BARCODE_LIST (code =
// format number + 32) and marks it in use.
#include <QString>

#include <optional>

namespace zd::db {
class Database;
}

namespace zd::codeweave {

struct CodeweaveFormat {
    enum Flags { F2 = 0, F1F2 = 1, NoFlags = 2 };
    // Barcode type position whose format names no type of its own.
    static constexpr int kAnyType = 2;

    int flags = F2;
    int barcodeType = 1;
    int itemLength = 5;
    int data1Type = 0;
    int data1Length = 5;
    int data1Shift = 0;
    int data2Type = 4;
    int data2Length = 5;
    int data2Shift = 0;
    bool midCD = false;
    bool lastCD = false;
    bool lastByte = false;

    // SetCaption: the layout text ("F1F2CCCCCPPPPPCD") and its number of figures.
    struct Layout {
        QString text;
        int figures = 0;
    };
    Layout SetCaption() const;

    // The stored forms: CWV_CheckDigi's bits, CWV_BARTYPE, FlagStat.
    int checkDigi() const;
    int barType() const;
    QString flagStat() const;
    // A stored row's values back into positions.
    void setCheckDigi(int bits, int storedBarType);

    bool operator==(const CodeweaveFormat&) const = default;
};

class CodeweaveStore {
public:
    explicit CodeweaveStore(db::Database& mainDb) : m_db(mainDb) {}

    // The format stored under the number; nullopt when there is none or the
    // read failed (failed set, lastError()).
    std::optional<CodeweaveFormat> load(int number, bool* failed = nullptr);

    enum class Saved { Saved, NoBarcodeRow, Failed };
    // The CODEWEAVE row and the BARCODE_LIST row in one transaction.
    // barcodeTypeEntry: the chosen barcode type's list text. NoBarcodeRow: the
    // format is stored but no row of the barcode list matched.
    Saved save(int number, const CodeweaveFormat& format, const QString& barcodeTypeEntry);

    // The type a barcode type entry stands for: after the first "-" (up to a
    // second one) when it has one, else the whole entry.
    static QString barcodeTypeText(const QString& entry);
    // The send list of a format to picked scales (addresses joined by ";"):
    // one "address,2000+last part,number" line per dotted address of four
    // parts, joined by CR LF.
    static QString sendList(const QString& scales, int number);

    const QString& lastError() const { return m_error; }

private:
    bool fail();

    db::Database& m_db;
    QString m_error;
};

} // namespace zd::codeweave
