/*
 * Converts the text lines of one field type to hexadecimal records and back. Export builds the
 * whole text in memory and writes it only if every slot could be coded. Import walks the records
 * in each line of the file and stores one in its slot only after reading it whole. A record names
 * its slot by its place among the slots of the type, so both directions need the field list in the
 * same order.
 */
#include "labels/model/TextData.h"

#include "common/ErrorReporter.h"
#include "labels/model/FieldList.h"
#include "labels/model/FieldRecord.h"
#include "labels/model/HexFields.h"
#include "labels/model/LabelDocument.h"
#include "labels/model/ScaleText.h"
#include "labels/model/TextFiles.h"

namespace zd::tagcraft {

std::optional<QString> TextData::EncodeTextData(const LabelDocument& doc, int fieldType, QString* error)
{
    const LabelContext& ctx = doc.context();
    auto refuse = [&](int slot, const QString& why) {
        if (error)
            *error = QStringLiteral("Slot %1 (%2): %3.").arg(slot).arg(ctx.fields->at(slot).name, why);
        return std::nullopt;
    };
    QString fileText;
    int number = 0;
    for (int slot = 0; slot < doc.FieldCount(); ++slot) {
        if (doc.TypeOf(slot) != fieldType)
            continue;
        // Counted before slots without lines are skipped: if the second of three slots has none,
        // the records carry the numbers 1 and 3, and the import finds the right slots again.
        ++number;
        const FieldRecord& r = doc.Field(slot);
        if (r.iLineCount <= 0)
            continue;
        // Must come before the loop, which indexes strFont and strText by line.
        if (r.iLineCount > kMaxTextLines)
            return refuse(slot, QStringLiteral("%1 lines are more than %2").arg(r.iLineCount).arg(kMaxTextLines));
        QString lines;
        for (int k = 1; k <= r.iLineCount; ++k) {
            const QString& font = r.strFont[static_cast<size_t>(k - 1)];
            const QString& text = r.strText[static_cast<size_t>(k - 1)];
            const QString code = FontCodeOfName(*ctx.fonts, font);
            if (code.size() != 2)
                return refuse(slot, QStringLiteral("line %1: the font %2 has the code %3, which does not fit "
                                                   "its field (00 to FF)")
                                        .arg(k)
                                        .arg(font, code));
            QString why;
            const std::optional<QString> encoded =
                ctx.scaleText ? ctx.scaleText->EncodeScaleText(text, &why) : std::nullopt;
            if (!encoded)
                return refuse(slot, QStringLiteral("line %1 cannot be coded for the scale: %2").arg(k).arg(why));
            const qsizetype bytes = encoded->size() / 2;
            const std::optional<QString> count = HexField(bytes, 2, 0, 255);
            if (!count)
                return refuse(slot, QStringLiteral("line %1 \"%2\" takes %3 bytes on the scale, more than 255")
                                        .arg(k)
                                        .arg(text)
                                        .arg(bytes));
            // A last line of five coded bytes in font 01 becomes 01, 05, ten digits of text and
            // 0C.
            lines += code + *count + *encoded + (k == r.iLineCount ? QStringLiteral("0C") : QStringLiteral("0D"));
        }
        // The length includes the 8 header bytes. It fits four digits, so the result is used
        // without a check: 20 lines of at most 258 bytes (font, count, 255 of text, end code) plus
        // 8 make 5168.
        fileText += ZeroPad(8, QString::number(number)) + *HexField(lines.size() / 2 + 8, 4, 0, 0xFFFF) +
                    QStringLiteral("0000") + lines + QStringLiteral("\r\n");
    }
    return fileText;
}

bool TextData::ExportTextData(const LabelDocument& doc, const QString& file, int fieldType)
{
    ErrorReporter* reporter = doc.context().reporter;
    const QString source = QStringLiteral("ExportTextData (") + file + u')';
    QString error;
    const std::optional<QString> text = EncodeTextData(doc, fieldType, &error);
    if (!text) {
        if (reporter)
            reporter->report(source, error);
        return false;
    }
    return WriteTextFile(file, *text, reporter, source);
}

QStringList TextData::ImportTextData(LabelDocument& doc, const QString& file, int fieldType)
{
    const LabelContext& ctx = doc.context();
    const std::vector<int> typeSlots = ctx.fields->slotsOfType(fieldType);
    QStringList problems;
    QString error;
    const std::optional<QStringList> lines = ReadTextLines(file, &error);
    if (!lines)
        problems << error;

    for (qsizetype n = 0; lines && n < lines->size() && problems.isEmpty(); ++n) {
        const QString& line = lines->at(n);
        // The extra line end after the last record reads as an empty line and stops the import
        // here without a problem.
        if (line.size() < 16)
            break;
        auto fail = [&](qsizetype at, const QString& why) {
            problems << QStringLiteral("Line %1, character %2: %3").arg(n + 1).arg(at + 1).arg(why);
        };
        qsizetype p = 0;
        // A record needs its 16 header characters and at least two more; a shorter rest is passed
        // over.
        while (p + 17 < line.size()) {
            const FieldValue number = ReadDecimal(line.mid(p, 8));
            if (number.value < 1 || number.value > static_cast<qint64>(typeSlots.size())) {
                fail(p, QStringLiteral("the record is for slot %1; the field list has %2 of this type.")
                            .arg(line.mid(p, 8))
                            .arg(typeSlots.size()));
                break;
            }
            const int slot = typeSlots[static_cast<size_t>(number.value - 1)];
            const qsizetype recordStart = p;
            // Steps past number, length and zeros. The length is not read, because the 0C after
            // the last line marks the record's end.
            p += 16;
            // The record applies whole or not at all.
            FieldRecord r = doc.Field(slot);
            int count = 0;
            QString end;
            do {
                if (++count > kMaxTextLines) {
                    fail(recordStart, QStringLiteral("the record for slot %1 has more than %2 lines.")
                                          .arg(number.value)
                                          .arg(kMaxTextLines));
                    break;
                }
                // Past the end of the line mid gives a short or empty text, so these reads may
                // stand before the bounds check.
                const FieldValue font = ReadHex(line.mid(p, 2));
                const FieldValue bytes = ReadHex(line.mid(p + 2, 2));
                // Font, count, text and end code: a count of 05 takes 4 + 10 + 2 = 16 characters.
                const qsizetype next = p + 4 + 2 * bytes.value + 2;
                if (p + 4 > line.size() || !font.clean || !bytes.clean || next > line.size()) {
                    fail(p, QStringLiteral("the record for slot %1 ends inside line %2.").arg(number.value).arg(count));
                    break;
                }
                r.strFont[static_cast<size_t>(count - 1)] = FontNameOfCode(*ctx.fonts, static_cast<int>(font.value));
                r.strText[static_cast<size_t>(count - 1)] =
                    ctx.scaleText ? ctx.scaleText->ASCToString(line.mid(p + 4, 2 * bytes.value)) : QString();
                p = next;
                end = line.mid(p - 2, 2);
                if (end != QLatin1String("0C") && end != QLatin1String("0D")) {
                    fail(p - 2, QStringLiteral("line %1 of the record for slot %2 ends in \"%3\", not 0D or 0C.")
                                    .arg(count)
                                    .arg(number.value)
                                    .arg(end));
                    break;
                }
            } while (end != QLatin1String("0C"));
            // The breaks above leave only the inner loop. This one drops the half-read copy, and
            // the condition of the outer loop then ends the import.
            if (!problems.isEmpty())
                break;
            // Texts and fonts past the new count stay as the slot had them; iLineCount alone says
            // how many lines are in use.
            r.iLineCount = count;
            doc.SetField(slot, r);
            doc.AdjustLabel(slot);
        }
    }
    // Holds one problem at most, since the first one ends the reading.
    if (!problems.isEmpty() && ctx.reporter)
        ctx.reporter->report(QStringLiteral("ImportTextData (") + file + u')', problems.join(QStringLiteral("\r\n")));
    return problems;
}

} // namespace zd::tagcraft
