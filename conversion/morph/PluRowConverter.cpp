/*
 * Converts one host line, cut into cells or of fixed width, into the values of the layout's items
 * and a PluRow with the PLU number, the long texts and the prices that could not be read. The
 * constructor works out a rule for each item; convert then clears the old values, converts the
 * items in layout order and lets completeRow settle what depends on several of them. The values
 * stay in the layout, where one item may read or overwrite another's, so the order of the items
 * matters. The next conversion clears them, so a line's values must be used or copied before that.
 */
#include "conversion/morph/PluRowConverter.h"

#include "common/TextBlanks.h"
#include "common/TextNumbers.h"
#include "conversion/morph/BarcodeInfo.h"
#include "conversion/morph/HostValues.h"
#include "conversion/morph/TextAndFonts.h"
#include "platform/clock.h"

#include <cmath>
#include <limits>

namespace zd::morph {
namespace {

QString trim(const QString& text)
{
    return TextBlanks::trim(text);
}

bool sameCaseBlind(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A working number of the row: the whole value as a number, rounded half to
// even; 0 when it is empty, not a number or out of range.
qint16 shortValue(const QString& value)
{
    return static_cast<qint16>(TextNumbers::wholeNumber(value, -32768, 32767).value_or(0));
}

qint32 longValue(const QString& value)
{
    // The limits are checked before the cast, so a number too large for the type becomes 0 and
    // does not wrap round to some other PLU number.
    return static_cast<qint32>(TextNumbers::wholeNumber(value, std::numeric_limits<qint32>::min(),
                                                        std::numeric_limits<qint32>::max())
                                   .value_or(0));
}

// "Numerically 0": the leading number of the text, so that an empty text
// or one that is not a number counts as 0.
bool numericallyZero(const QString& value)
{
    return TextNumbers::leadingNumber(value) == 0;
}

} // namespace

// The rules are kept by position and named() remembers positions too, so items must not be added,
// removed or reordered in the layout while this converter is in use.
PluRowConverter::PluRowConverter(FieldLayout& layout, const BarInfoTable& barInfo, RowOptions options,
                                 ScriptHook script, Report report)
    : m_layout(layout), m_barInfo(barInfo), m_options(std::move(options)), m_script(std::move(script)),
      m_report(std::move(report))
{
    // The layout stays the same for the whole run: its rules are worked out once.
    for (const FieldItem& item : m_layout.items()) {
        ItemRule rule;
        rule.name = trim(item.ItemInDBName).toUpper();
        const QString type = item.FieldsType.trimmed().toUpper();
        if (type == u"FIXED" || type == u"UNFIXED")
            rule.kind = Kind::Plain;
        else if (type == u"STATUS")
            rule.kind = Kind::Status;
        else if (type == u"PRICE")
            rule.kind = Kind::Price;
        else if (type == u"DELETE_FLAGS")
            rule.kind = Kind::DeleteFlags;
        else if (type == u"EAN_DATA")
            rule.kind = Kind::EanData;
        else if (type == u"BAR_FLAG")
            rule.kind = Kind::BarFlag;
        else if (type == u"F1F2")
            rule.kind = Kind::FlagPair;
        // A fixed-width item needs both a length and a start to count as in the file. The test is
        // for nonzero, while fieldTextOf reads text only for positive positions.
        rule.inFile = m_options.delimited ? item.DivisionFlag != 0 : item.FixedPosLen != 0 && item.FixedPosValue != 0;
        if (rule.name == u"PLU_LBFORMAT1")
            rule.target = Target::LabelNumber;
        else if (rule.name == u"PLU_COMMODITY")
            rule.target = Target::Commodity;
        else if (rule.name == u"PLU_INGREDIENT")
            rule.target = Target::Ingredient;
        else if (rule.name == u"PLU_SPMESSAGE")
            rule.target = Target::SpecialMessage;
        else if (rule.name == u"PLU_ITEMCODE")
            rule.target = Target::ItemCode;
        else if (rule.name == u"PLU_FLAG1" || rule.name == u"PLU_FLAG2")
            rule.target = Target::Flag;
        m_rules.push_back(rule);
    }
}

PluRow PluRowConverter::convertCells(const QStringList& cells)
{
    return convert(&cells, nullptr);
}

PluRow PluRowConverter::convertLine(const QString& line)
{
    return convert(nullptr, &line);
}

// Exactly one of cells and line is given; fieldTextOf uses line without a test when there are no
// cells.
PluRow PluRowConverter::convert(const QStringList* cells, const QString* line)
{
    PluRow row;
    m_ingreLines = 0;
    m_spmLines = 0;
    m_unreadPrices.clear();
    // Several conversions leave their item untouched when the text is of no use, such as an
    // unreadable price or a label number out of range. Without this clearing the value of the line
    // before would stay in place.
    m_layout.clearValues();
    auto& items = m_layout.items();
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        const FieldItem& item = items[static_cast<size_t>(i)];
        // An empty delete-mark cell is no mark: with the default in its place
        // it would equal the mark and delete every PLU the file leaves blank.
        const bool defaultWhenEmpty = m_rules[static_cast<size_t>(i)].kind != Kind::DeleteFlags;
        QString text = fieldTextOf(item, cells, line, defaultWhenEmpty);
        // The script gets the text after the default has been put in, and may change it in place
        // before the item is converted.
        if (m_script)
            m_script(item.ItemInDBName, item.DefValue, text);
        // Runs in layout order, and later items rely on it: a font item must be converted before
        // its text item, and STAT1_UNIT before the items that ask whether the PLU is weighed.
        convertItem(i, text, row.texts);
    }
    completeRow(row);
    row.unreadPrices = std::move(m_unreadPrices);
    return row;
}

QString PluRowConverter::fieldTextOf(const FieldItem& item, const QStringList* cells, const QString* line,
                                     bool defaultWhenEmpty) const
{
    QString text;
    if (cells) {
        // DivisionFlag counts cells from 1, so 3 reads cells[2]. A line with too few cells gives
        // an empty text, which is then treated like a blank cell.
        if (item.DivisionFlag > 0 && item.DivisionFlag <= cells->size())
            text = cells->at(item.DivisionFlag - 1);
        // A delimited text keeps its blanks; a blank one takes the default.
        return defaultWhenEmpty && trim(text).isEmpty() ? item.DefValue : text;
    }
    // FixedPosValue counts characters from 1: start 5 with length 3 takes the fifth to the seventh
    // character. A line that ends earlier gives a shorter or empty text.
    if (item.FixedPosLen > 0 && item.FixedPosValue > 0)
        text = trim(line->mid(item.FixedPosValue - 1, item.FixedPosLen));
    return defaultWhenEmpty && text.isEmpty() ? item.DefValue : text;
}

QString PluRowConverter::formatted(int index, const QString& value) const
{
    return FieldLayout::FormatDataByDataType(m_layout.items()[static_cast<size_t>(index)].DataTypeInFile, value);
}

// Looks a name up in the layout once and remembers its position, a negative one for a name the
// layout lacks, so that lookups on later lines cost little. The pointer leads into the layout
// itself, so callers change the item's value through it.
FieldItem* PluRowConverter::named(const char* name)
{
    auto it = m_named.find(name);
    if (it == m_named.end())
        it = m_named.emplace(name, m_layout.find(QString::fromLatin1(name))).first;
    return it->second < 0 ? nullptr : &m_layout.items()[static_cast<size_t>(it->second)];
}

// Hands the text to the conversion for the item's kind. Some of these write to other items than
// the one at index, such as the flags or the unit.
void PluRowConverter::convertItem(int index, const QString& fieldText, PluTexts& texts)
{
    switch (m_rules[static_cast<size_t>(index)].kind) {
    case Kind::Plain: plainItem(index, fieldText, texts); break;
    case Kind::Status: statusItem(index, fieldText); break;
    case Kind::Price: priceItem(index, fieldText); break;
    case Kind::DeleteFlags: {
        FieldItem& item = m_layout.items()[static_cast<size_t>(index)];
        // Only a written mark deletes, also where the mark itself is empty.
        const QString mark = trim(fieldText);
        item.Value = !mark.isEmpty() && mark == item.DefValue ? QStringLiteral("1") : QStringLiteral("0");
        break;
    }
    case Kind::EanData: eanItem(index, fieldText); break;
    case Kind::BarFlag: barFlagItem(index, fieldText); break;
    case Kind::FlagPair: flagPairItem(index, fieldText); break;
    case Kind::Other: break; // an unknown kind keeps an empty value
    }
}

// Whether the barcode data item is in the file and used: the item code and
// the flags then come from the barcode data.
bool PluRowConverter::eanDataFromFile()
{
    // Must agree with the delimited case in eanItem and completeRow: where this is true plainItem
    // leaves the item code and flags alone, and those two fill them.
    const FieldItem* ean = named("PLU_EANDATA");
    if (!ean || !ean->used)
        return false;
    return m_options.delimited ? ean->DivisionFlag != 0 : ean->FixedPosValue != 0;
}

void PluRowConverter::plainItem(int index, const QString& fieldText, PluTexts& texts)
{
    FieldItem& item = m_layout.items()[static_cast<size_t>(index)];
    const ItemRule& rule = m_rules[static_cast<size_t>(index)];
    const bool delimited = m_options.delimited;

    // Works in two steps: first the rule is chosen from the item's target, the kind of file and
    // whether the item is in it, then the rule is applied. Other is the plain copy of the text or
    // the default.
    enum class Rule { LabelNumber, Commodity, TextLines, Guarded, Other } how = Rule::Other;
    switch (rule.target) {
    case Target::LabelNumber: how = Rule::LabelNumber; break;
    case Target::Commodity: how = rule.inFile ? Rule::Commodity : Rule::Other; break;
    case Target::Ingredient:
    case Target::SpecialMessage: how = delimited || rule.inFile ? Rule::TextLines : Rule::Other; break;
    case Target::ItemCode: how = delimited ? Rule::Guarded : Rule::Other; break;
    // A flag with its own place in a fixed-width line is taken from there. One without a place is
    // guarded, so that its default does not replace a flag taken from the barcode data.
    case Target::Flag: how = delimited || !rule.inFile ? Rule::Guarded : Rule::Other; break;
    case Target::Other: break;
    }

    switch (how) {
    case Rule::LabelNumber: {
        // The file's number is an offset: with a start number of 100, a 5 becomes label 105. The
        // sum is made in 64 bits and then checked, so it cannot wrap; a number or sum out of range
        // leaves the value as it was.
        const std::optional<qint64> number = TextNumbers::wholeNumber(formatted(index, fieldText), -32768, 32767);
        if (!number)
            return;
        const qint64 label = m_options.settings.LabformatStartNo + *number;
        if (label < -32768 || label > 32767)
            return;
        item.Value = QString::number(label);
        return;
    }
    case Rule::Commodity: {
        // A length of 0 turns the name off and empties it, while a negative one leaves the value
        // alone.
        const qint16 max = m_options.settings.MaxCommodityLegth;
        if (max == 0) {
            item.Value.clear();
            return;
        }
        if (max < 0)
            return;
        if (m_options.keys.CommodityAutoline == 1) {
            if (index == 0)
                return; // no item before to carry the fonts
            // The item before carries the fonts: its value goes into the formatting and is then
            // replaced by the fonts that come out of it, while this item gets the text lines. The
            // font item must therefore stand directly before this one.
            FieldItem& before = m_layout.items()[static_cast<size_t>(index - 1)];
            QString fonts;
            QString lines;
            TextAndFonts::split(TextAndFonts::FormatTextAndFonts(trim(fieldText), max, before.Value), &fonts, &lines);
            before.Value = formatted(index - 1, fonts);
            item.Value = formatted(index, lines);
            return;
        }
        // Without automatic lines the name is simply cut to the longest length, and the font item
        // before it stays as converted.
        item.Value = formatted(index, trim(fieldText).left(max));
        return;
    }
    case Rule::TextLines:
        textLines(index, fieldText, rule.target == Target::Ingredient, texts);
        return;
    case Rule::Guarded:
        // When the barcode data supplies this value, writing the item's own text or default here
        // could undo what eanItem has already put in.
        if (!eanDataFromFile())
            item.Value = formatted(index, fieldText);
        return;
    case Rule::Other:
        // Not in the file: the default, whatever a script made of the text.
        item.Value = formatted(index, rule.inFile ? fieldText : item.DefValue);
        return;
    }
}

// Collects the ingredient or message text in the row's text buffers and not in the item's value,
// because a text may be spread over several items of the layout. The two texts share this code and
// differ only in their limits, buffers and line counter.
void PluRowConverter::textLines(int index, const QString& fieldText, bool ingredient, PluTexts& texts)
{
    FieldItem& item = m_layout.items()[static_cast<size_t>(index)];
    if (!item.used)
        return;
    const qint16 max = ingredient ? m_options.settings.MaxIngredLegth : m_options.settings.MaxSPMessageLegth;
    const qint16 autoline = ingredient ? m_options.keys.IngredientAutoline : m_options.keys.SPMMessageAutoline;
    QString& fontsBuffer = ingredient ? texts.ingreFonts : texts.spmFonts;
    QString& textBuffer = ingredient ? texts.ingreText : texts.spmText;
    int& lines = ingredient ? m_ingreLines : m_spmLines;
    if (max == 0) {
        item.Value.clear();
        return;
    }
    if (max < 0 || index == 0)
        return; // no line length, or no item before to carry the font
    FieldItem& before = m_layout.items()[static_cast<size_t>(index - 1)];
    // With automatic lines one item holds the whole text, so the buffers are set and not added to.
    // The counter is one more than the number of carriage returns: two of them mean three lines.
    if (autoline == 1) {
        QString fonts;
        QString cut;
        TextAndFonts::split(TextAndFonts::FormatTextAndFonts(trim(fieldText), max, before.Value), &fonts, &cut);
        fontsBuffer = formatted(index - 1, fonts);
        textBuffer = formatted(index, cut);
        lines = cut.isEmpty() ? 0 : static_cast<int>(cut.count(u'\r')) + 1;
        return;
    }
    // One line per item, its default a fixed prefix of the line; the font
    // comes from the default of the item before.
    const QString text = fieldText == item.DefValue ? QString() : trim(fieldText);
    // The nth font in the comma list belongs to the nth line of the text, so both get their
    // separator together. The counter decides this, not the buffer's length, because a first line
    // may be empty and still counts.
    if (lines > 0) {
        fontsBuffer += u',';
        textBuffer += u'\r';
    }
    fontsBuffer += before.DefValue;
    textBuffer += item.DefValue + text;
    ++lines;
}

// For most status items the default is the text that means 1. STAT1_UNIT is the other way round:
// its default names the weighed units, and a match gives 0.
void PluRowConverter::statusItem(int index, const QString& fieldText)
{
    FieldItem& item = m_layout.items()[static_cast<size_t>(index)];
    const ItemRule& rule = m_rules[static_cast<size_t>(index)];
    const QString text = trim(fieldText);
    const QString one = QStringLiteral("1");
    const QString zero = QStringLiteral("0");
    const bool delimited = m_options.delimited;

    if (rule.name == u"STAT1_UNIT") {
        if (delimited) {
            FieldItem* unit = named("STAT1_UNIT");
            if (!unit)
                return;
            if (!item.used || text.isEmpty()) {
                unit->Value = zero;
                return;
            }
            // The units of weighed PLUs, separated by ";".
            unit->Value = one;
            // With the default "kg;g" a text "KG" gives 0, as case does not count, and "pcs"
            // matches neither and keeps the 1 set above.
            for (const QString& weighed : trim(item.DefValue).split(u';')) {
                if (sameCaseBlind(text, weighed)) {
                    unit->Value = zero;
                    break;
                }
            }
            return;
        }
        // In a fixed-width line the default is compared as a single unit and not split at ";". An
        // item without a place in the line counts as weighed.
        item.Value = !rule.inFile || sameCaseBlind(text, item.DefValue) ? zero : one;
        return;
    }
    // Can only raise the unit to 1 and has no value of its own. It has to stand after STAT1_UNIT
    // in the layout, since that item's conversion would overwrite the 1.
    if (rule.name == u"STAT1_UNIT_NOWEIGHT") {
        const FieldItem* noWeight = named("STAT1_UNIT_NOWEIGHT");
        FieldItem* unit = named("STAT1_UNIT");
        if (noWeight && unit && text == item.DefValue && noWeight->used)
            unit->Value = one;
        return;
    }
    // Compared whether or not the item is used or in the file, unlike the other delimited status
    // items below.
    if (rule.name == u"STAT1_UPRICEOV" && delimited) {
        item.Value = text == item.DefValue ? one : zero;
        return;
    }
    if (!delimited) {
        item.Value = text == item.DefValue ? one : zero;
        return;
    }
    // For an item not in the file the default is a number and not a text to compare with: a
    // default "Y" gives 0 there, but in the file a cell "Y" gives 1. A default "1" outside the
    // file gives 1.
    if (!item.used)
        item.Value = zero;
    else if (!rule.inFile)
        item.Value = HostValues::number(item.DefValue).value_or(0) != 0 ? one : zero;
    else
        item.Value = text == item.DefValue ? one : zero;
}

void PluRowConverter::priceItem(int index, const QString& fieldText)
{
    FieldItem& item = m_layout.items()[static_cast<size_t>(index)];
    const ItemRule& rule = m_rules[static_cast<size_t>(index)];
    // A decimal comma reads as a point, as the number formatting does.
    QString numberText = fieldText;
    numberText.replace(u',', u'.');
    const std::optional<double> number = HostValues::number(numberText);
    // A blank price is no error and is not noted. A text that is there but cannot be read is kept
    // with its item's index, so that the row check can quote it in its refusal.
    if (!number) {
        // No price: the value stays as it was.
        if (!trim(fieldText).isEmpty())
            m_unreadPrices.emplace_back(index, fieldText);
        return;
    }
    // The host sends whole numbers with the decimals implied: with PriceDemicalNum at 2, 1299
    // becomes 12.99.
    const QString price =
        HostValues::numberText(*number / std::pow(10.0, static_cast<double>(m_options.settings.PriceDemicalNum)));
    // In a delimited line each price item fills its own value. With PriceDemical set the text
    // already has its decimal point and is passed on without being divided.
    if (m_options.delimited) {
        item.Value = formatted(index, m_options.keys.PriceDemical ? fieldText : price);
        return;
    }
    if (rule.name == u"PLU_UPRICE") {
        item.Value = formatted(index, price);
        return;
    }
    if (rule.name == u"PLU_UPRICE_NOWEIGHT") {
        // PLUs sold by piece take their price from this column.
        const FieldItem* unit = named("STAT1_UNIT");
        const FieldItem* noWeight = named("PLU_UPRICE_NOWEIGHT");
        FieldItem* unitPrice = named("PLU_UPRICE");
        // Replaces the price already converted, so both STAT1_UNIT and PLU_UPRICE must come before
        // this item in the layout. For a weighed PLU nothing is written and PLU_UPRICE keeps its
        // own price.
        if (unit && noWeight && unitPrice && TextNumbers::leadingNumber(unit->Value) == 1 && noWeight->used)
            unitPrice->Value = formatted(index, price);
    }
}

void PluRowConverter::eanItem(int index, const QString& fieldText)
{
    FieldItem& item = m_layout.items()[static_cast<size_t>(index)];
    item.Value = fieldText;
    const FieldItem* ean = named("PLU_EANDATA");
    if (!ean)
        return;
    // In a fixed-width line a barcode of "0" stands for none, so the item code and flags are left
    // as they are.
    const bool fromFile = m_options.delimited ? ean->DivisionFlag != 0 && ean->used
                                              : ean->Value != u"0" && ean->FixedPosValue != 0;
    if (!fromFile)
        return;
    // The standard build reads a delimited barcode as it stands.
    const QString data = m_options.delimited && !m_options.background ? fieldText : trim(fieldText);
    // The first two characters are the flags and up to six after them the item code:
    // "2112345678901" gives flags 2 and 1 and code 123456, and the short "21123" gives code 123.
    // For a delimited line completeRow cuts the code again, to the length its barcode format asks
    // for.
    if (FieldItem* code = named("PLU_ITEMCODE"))
        code->Value = data.size() < 8 ? data.mid(2) : data.mid(2, 6);
    if (FieldItem* flag1 = named("PLU_FLAG1"))
        flag1->Value = data.left(1);
    if (FieldItem* flag2 = named("PLU_FLAG2"))
        flag2->Value = data.mid(1, 1);
}

void PluRowConverter::barFlagItem(int index, const QString& fieldText)
{
    const FieldItem& item = m_layout.items()[static_cast<size_t>(index)];
    if (!item.used)
        return;
    // The three list items serve only through their defaults, which hold the comma-separated codes
    // of each category; if one is missing from the layout, nothing is set.
    const FieldItem* lists[] = {named("PLU_BARFLAGPRICE"), named("PLU_BARFLAGWEIGHT"), named("PLU_BARFLAGQUANTITY")};
    FieldItem* barFlag = named("PLU_BARFLAG");
    if (!lists[0] || !lists[1] || !lists[2] || !barFlag)
        return;
    // The codes of each category, in category order: 0 price, 1 weight, 2 quantity.
    const QString text = trim(fieldText);
    for (int category = 0; category < 3; ++category) {
        const FieldItem* list = lists[category];
        // A fixed-width layout searches only the lists it uses.
        if (!m_options.delimited && !list->used)
            continue;
        // With "20,21" as the price list and "28" as the weight list, a text "28" gives category
        // 1. The search stops at the first list that holds the code, so price wins over weight and
        // weight over quantity.
        if (list->DefValue.split(u',').contains(text)) {
            barFlag->Value = QString::number(category);
            break;
        }
    }
    // Without a match the flag keeps what it held, and an empty one becomes 0, which is also the
    // number of the price category.
    const QString own = trim(barFlag->Value);
    barFlag->Value = own.isEmpty() ? QStringLiteral("0") : own;
}

void PluRowConverter::flagPairItem(int index, const QString& fieldText)
{
    const FieldItem* noWeight = named("PLU_NOWEIGHT_F1F2");
    const FieldItem* weight = named("PLU_WEIGHT_F1F2");
    if (!noWeight || !weight || !noWeight->used || !weight->used)
        return;
    // Both pair items come through here and each stores its own text before the flags are set.
    // After the first, the other pair may still be empty; the flags are right once the second has
    // been converted.
    m_layout.items()[static_cast<size_t>(index)].Value = fieldText;
    const FieldItem* unit = named("STAT1_UNIT");
    if (!unit)
        return;
    // An empty unit counts as weighed. For a weighed PLU with the weight pair "21" the flags
    // become 2 and 1. STAT1_UNIT must have been converted by then.
    const QString& pair = numericallyZero(unit->Value) ? weight->Value : noWeight->Value;
    if (FieldItem* flag1 = named("PLU_FLAG1"))
        flag1->Value = pair.left(1);
    if (FieldItem* flag2 = named("PLU_FLAG2"))
        flag2->Value = pair.right(1);
}

// Settles what needs the whole line: the main group, the PLU number, the barcode format, the item
// code and flags, the barcode data and the time stamp. The steps build on each other, so their
// order must stay.
void PluRowConverter::completeRow(PluRow& row)
{
    if (FieldItem* mg = named("PLU_MG")) {
        // An empty or non-numeric main group counts as 0 too and gets the linked group, or 997
        // when that is 0 itself.
        if (numericallyZero(mg->Value))
            mg->Value = QString::number(m_options.linkMG == 0 ? 997 : m_options.linkMG);
    }
    if (const FieldItem* number = named("PLU_NO"))
        row.pluNo = longValue(number->Value);

    FieldItem* unit = named("STAT1_UNIT");
    FieldItem* format = named("PLU_BARFORMAT");
    const FieldItem* formatNotWeighed = named("PLU_BARFORMATFORNONWEIGHT");
    // A PLU not sold by weight takes its own barcode format. This must come before barFormat is
    // read below, as that number picks the barcode's description and builds its data.
    if (unit && unit->Value == u"1" && format && formatNotWeighed)
        format->Value = formatNotWeighed->Value;

    auto valueOf = [this](const char* name) -> QString {
        const FieldItem* item = named(name);
        return item ? item->Value : QString();
    };
    const qint16 barFormat = shortValue(valueOf("PLU_BARFORMAT"));
    const QString barType = valueOf("PLU_BARTYPE");
    const qint16 barFlag = shortValue(valueOf("PLU_BARFLAG"));
    const QString eanData = valueOf("PLU_EANDATA");

    FieldItem* ean = named("PLU_EANDATA");
    if (ean && ean->DivisionFlag != 0 && ean->used) {
        const BarInfo* info = m_barInfo.find(barFormat, barType);
        // The format's ItemNum says how many characters the item code has: with 5, "2112345678901"
        // gives 12345. An unknown format gives 0 and so an empty code; qMax keeps out a negative
        // length, which mid() would take as the whole rest.
        const int figures = info ? info->ItemNum : 0;
        const QString data = trim(eanData);
        if (FieldItem* code = named("PLU_ITEMCODE"))
            code->Value = eanData.mid(2, qMax(figures, 0));
        if (FieldItem* flag1 = named("PLU_FLAG1"))
            flag1->Value = data.left(1);
        if (FieldItem* flag2 = named("PLU_FLAG2"))
            flag2->Value = data.mid(1, 1);
    }

    // The barcode data is built only where it is written: a layout without
    // it would otherwise report a missing format on every line.
    if (ean && ean->used && ean->FieldInDBtable) {
        QString error;
        // The flags and the item code are read from the layout again here, so that the data is
        // built from the ones just cut out of the file's barcode.
        const std::optional<QString> data =
            m_barInfo.CreateEANData(barFormat, barType, barFlag, shortValue(valueOf("PLU_FLAG1")),
                                    shortValue(valueOf("PLU_FLAG2")), valueOf("PLU_ITEMCODE"), &error);
        if (!data && m_report)
            m_report(QStringLiteral("CreateEANData()"), error);
        // When the data cannot be built the column is emptied and the reason reported, but the
        // conversion of the line goes on. The barcode text read from the file is replaced either
        // way.
        ean->Value = data.value_or(QString());
    }

    FieldItem* day = named("PLU_UPDATE");
    FieldItem* time = named("PLU_UPTIME");
    if (!day && !time)
        return;
    // The clock is read once for both values, so that a line converted at midnight cannot get the
    // date of one day with the time of the next.
    const QDateTime now = Clock::now();
    if (day)
        day->Value = now.date().toString(QStringLiteral("yyyy-MM-dd"));
    if (time)
        time->Value = now.time().toString(QStringLiteral("HH:mm:ss"));
}

} // namespace zd::morph
