/*
 * Fills combo boxes from lists, fonts, barcode formats and two-column queries, and selects entries
 * again by code or text. The database lists share fillCodeNames. Selecting copies the item texts
 * out and lets ComboEntries search them, so the visible text is the key and a box must be filled
 * before a value is selected in it.
 */
#include "common/ComboHelpers.h"

#include "common/BarcodeList.h"
#include "common/DbConnections.h"
#include "common/FontList.h"

#include <QComboBox>

namespace zd {
namespace {
void selectFirst(QComboBox* combo)
{
    combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
}

// The query must give the code in its first column and the name in its second, as both are read by
// position. A fromCode of 0 lets every code through.
void fillCodeNames(QComboBox* combo, DbConnections& db, const QString& sql, int fromCode, bool noPrint)
{
    // Cleared before the query, so when that fails the box stays empty, without even the "No
    // Print" entry.
    combo->clear();
    auto rs = db.QueryZoltDB(sql);
    if (!rs)
        return;
    // Added ahead of the rows, so that selectFirst() lands on it and a search for code 0 meets it
    // first.
    if (noPrint)
        combo->addItem(ComboEntries::noPrintEntry());
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        const QVariant code = rs->value(0);
        // With fromCode 17, code 16 is skipped and 17 kept; a NULL code converts to 0 and is
        // skipped too.
        if (fromCode > 0 && code.toLongLong() < fromCode)
            continue;
        combo->addItem(ComboEntries::codeNameEntry(code, rs->value(1)));
    }
    selectFirst(combo);
}
} // namespace

QStringList ComboHelpers::entries(const QComboBox* combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

void ComboHelpers::FillComboFromList(QComboBox* combo, const QString& list)
{
    combo->clear();
    combo->addItems(ComboEntries::fromList(list));
    selectFirst(combo);
}

void ComboHelpers::FillFontCombo(QComboBox* combo, const FontList& fonts)
{
    combo->clear();
    for (const FontEntry& f : fonts.rows())
        combo->addItem(ComboEntries::fontEntry(f.code, f.name));
    // Qt selects the first item added to an empty combo box by itself, so "no selection" has to be
    // set explicitly.
    combo->setCurrentIndex(-1);
}

void ComboHelpers::FillBooleanCombo(QComboBox* combo)
{
    combo->clear();
    combo->addItems(ComboEntries::booleanEntries());
    combo->setCurrentIndex(-1);
}

void ComboHelpers::FillMGCombo(QComboBox* combo, DbConnections& db)
{
    fillCodeNames(combo, db, QStringLiteral("select MG_No,MG_Name from MG order by MG_No"), 0, false);
}

void ComboHelpers::FillTagcraftCombo(QComboBox* combo, DbConnections& db)
{
    fillCodeNames(combo, db, QStringLiteral("select TGS_Code,TGS_Name from TAGCRAFT order by TGS_Code"), 0,
                  false);
}

void ComboHelpers::FillTagcraftComboNoPrint(QComboBox* combo, DbConnections& db)
{
    fillCodeNames(combo, db, QStringLiteral("select TGS_Code,TGS_Name from TAGCRAFT order by TGS_Code"),
                  ComboEntries::kFirstSecondTagcraftCode, true);
}

void ComboHelpers::FillBarcodeFormatCombo(QComboBox* combo, const BarcodeList& barcodes)
{
    combo->clear();
    // The number shown is the position in the barcode list, not the format's BAR_Code, so the box
    // is only valid for the list it was filled from.
    for (int i = 0; i < barcodes.size(); ++i)
        combo->addItem(ComboEntries::barcodeFormatEntry(i, barcodes.at(i).barType, barcodes.at(i).descriptions));
    combo->setCurrentIndex(-1);
}

void ComboHelpers::SelectComboByCode(QComboBox* combo, int code)
{
    const int index = ComboEntries::findByCode(entries(combo), code);
    combo->setCurrentIndex(index >= 0 ? index : (combo->count() > 0 ? 0 : -1));
}

void ComboHelpers::SelectComboByCodeOrNone(QComboBox* combo, int code)
{
    // findByCode gives -1 when nothing matches, which is also Qt's index for no selection.
    combo->setCurrentIndex(ComboEntries::findByCode(entries(combo), code));
}

void ComboHelpers::SelectSecondTagcraft(QComboBox* combo, int& value)
{
    // The caller's variable is overwritten: a stored 3 becomes 19, and 0 stays 0 and selects
    // "Null: No Print". Calling this twice on the same variable would shift it twice.
    value = ComboEntries::secondTagcraftCode(value);
    SelectComboByCodeOrNone(combo, value);
}

void ComboHelpers::SelectComboByText(QComboBox* combo, const QString& text, ComboEntries::TextMatch match,
                                     TextNoMatch noMatch)
{
    const int index = ComboEntries::findByText(entries(combo), text, match);
    // With SelectNone a failed search passes its -1 on, which clears the selection.
    if (index < 0 && noMatch == TextNoMatch::SelectFirst)
        selectFirst(combo);
    else
        combo->setCurrentIndex(index);
}

} // namespace zd
