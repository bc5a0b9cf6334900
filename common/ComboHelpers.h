#pragma once
// Fills drop-down lists with codes and names and selects the entry of a
// stored value again. Every fill clears the list first; the entry formats and
// the matching rules are those of ComboEntries.
#include "common/ComboEntries.h"

#include <QString>

class QComboBox;

namespace zd {

class BarcodeList;
class DbConnections;
class FontList;

class ComboHelpers {
public:
    // The entries of a CR LF separated list; selects the first.
    static void FillComboFromList(QComboBox* combo, const QString& list);
    // "code : name" per font of the list; no selection.
    static void FillFontCombo(QComboBox* combo, const FontList& fonts);
    // "TRUE", "FALSE"; no selection.
    static void FillBooleanCombo(QComboBox* combo);
    // "MG_No: MG_Name" per main group; selects the first.
    static void FillMGCombo(QComboBox* combo, DbConnections& db);
    // "TGS_Code: TGS_Name" per label format; selects the first.
    static void FillTagcraftCombo(QComboBox* combo, DbConnections& db);
    // "Null: No Print", then the label formats from code 17; selects the first.
    static void FillTagcraftComboNoPrint(QComboBox* combo, DbConnections& db);
    // "index : BAR_Type : Descriptions" per format, so the list index is the
    // entry's position; no selection.
    static void FillBarcodeFormatCombo(QComboBox* combo, const BarcodeList& barcodes);

    // The first entry whose leading number is the code, else the first entry.
    static void SelectComboByCode(QComboBox* combo, int code);
    // The first entry whose leading number is the code, else no selection.
    static void SelectComboByCodeOrNone(QComboBox* combo, int code);
    // Turns the stored second-label value into its label-format code (value +
    // 16, or 0 for none) and selects that entry or none.
    static void SelectSecondTagcraft(QComboBox* combo, int& value);

    enum class TextNoMatch { SelectNone, SelectFirst };
    // The main program's form: the entry equal to the given text in upper
    // case, else none. The dialog library's: the entry equal to the text as
    // it stands, else the first entry.
    static void SelectComboByText(QComboBox* combo, const QString& text,
                                  ComboEntries::TextMatch match = ComboEntries::TextMatch::UpperCaseOfGiven,
                                  TextNoMatch noMatch = TextNoMatch::SelectNone);

    static QStringList entries(const QComboBox* combo);
};

} // namespace zd
