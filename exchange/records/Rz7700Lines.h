#pragma once
// The CSV lines of the RZ7700 scale model, which takes its PLU data as CSV
// files over FTP instead of binary records. Every PLU carries three lines,
// laid out by the model's three descriptor files: the PLU master line, the
// ingredient line and the special-message line. Every field is followed by a
// comma, so a line ends with one; a line carries no line break.
//
// Fields are formatted without regard to the locale. A number that does not
// fit its length is refused, never cut, so that a line never carries a
// shortened price or number. A text that holds a comma, a double quote or a
// line break is written between double quotes with its quotes doubled, so
// that it stays one field.
//
// No database and no widget here: the caller hands in the PLU's values.
#include "exchange/records/KVZDesc.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace zd::records {

class Rz7700Lines {
public:
    // One formatted field. Length 0 gives an empty field. "True"/"False"
    // are 1 and 0. Types, compared without case:
    //   NUM    the leading number of the value once "," and "." are removed;
    //          empty for an empty value, "0" for a value that reads as 0;
    //          refused when its figures are more than the length
    //   ASCII  the value between double quotes, inner quotes doubled
    //   DATE   "YYYYMMDD" of the value, of today for an empty value;
    //          refused when the value is no date
    //   other  the value as it stands (quoted when it must be)
    // nullopt with the reason in *why when refused.
    static std::optional<QString> ConvRZ7700FieldCode(const QString& value, int length, const QString& type,
                                                      QString* why);
    // The same with the type read once: a build formats many values by one
    // descriptor row.
    enum class FieldType { Num, Ascii, Date, Other };
    static FieldType typeOf(const QString& type);
    static std::optional<QString> formatField(const QString& value, int length, FieldType type, QString* why);

    // The price in whole hundredths, rounded half to even, computed on the
    // decimal text (1.005 gives 100, 1.015 gives 102). Refused when the value
    // is no number or, with a length above 0, has more figures than that.
    static std::optional<QString> priceInHundredths(const QString& value, int length, QString* why);

    // The text as one CSV field: unchanged, or between double quotes with
    // inner quotes doubled when it holds a comma, a quote, CR or LF.
    static QString csvText(QStringView text);
    static QString quoted(QStringView text);

    // The lines of a multi-line text: split at CR; an LF right after a CR is
    // part of the line break, not of the next line.
    static QStringList textLines(const QString& text);
    // The same as views into the text.
    static QList<QStringView> textLineViews(QStringView text);
    // The entries of a comma-separated font list; none for an empty text.
    static int fontCount(QStringView fonts);

    // The line of the ingredient (or special-message) descriptor for a PLU:
    // empty when the font list is empty. The number-of-file field carries
    // the PLU number, the grouping field the main group, each text line k
    // "2,<text>" while the font list has k entries ("0," beyond).
    enum class TextKind { Ingredient, SpecialMessage };
    static std::optional<QString> BuildTextLine(TextKind kind, const RZ7700DescTable& desc, qint32 pluNo,
                                                qint16 mainGroup, const QString& fonts, const QString& text,
                                                QString* why);

    // The descriptor of a text line read once for a whole build: what each
    // row gives, its fixed values formatted. nullopt (reason in *why) for a
    // fixed value that does not fit its row.
    struct TextLinePlan {
        enum class Part { FileNumber, Grouping, Fixed, Line, Zero };
        struct Field {
            Part part = Part::Zero;
            QString fixed; // Fixed: the formatted value
            int line = 0;  // Line: 1 to 7
        };
        std::vector<Field> fields;
    };
    static std::optional<TextLinePlan> compileTextLine(TextKind kind, const RZ7700DescTable& desc, QString* why);
    static QString runTextLine(const TextLinePlan& plan, qint32 pluNo, qint16 mainGroup, QStringView fonts,
                               QStringView text);
    static std::optional<QString> BuildRZ7700Ingredient(const RZ7700DescTable& desc, qint32 pluNo, qint16 mainGroup,
                                                        const QString& fonts, const QString& text, QString* why)
    {
        return BuildTextLine(TextKind::Ingredient, desc, pluNo, mainGroup, fonts, text, why);
    }
    static std::optional<QString> BuildRZ7700SpecialMessage(const RZ7700DescTable& desc, qint32 pluNo,
                                                            qint16 mainGroup, const QString& fonts,
                                                            const QString& text, QString* why)
    {
        return BuildTextLine(TextKind::SpecialMessage, desc, pluNo, mainGroup, fonts, text, why);
    }

    // The commodity-line field k (1 to 5) of the master line: "0," when the
    // font list has fewer than k entries, else the line's prefix and text.
    // Refused when the fonts name a line the text does not have.
    static std::optional<QString> commodityField(int k, int fonts, const QStringList& lines, QString* why);
    static std::optional<QString> commodityField(int k, int fonts, const QList<QStringView>& lines, QString* why);

    // k for prefix + "1st" ... "7th" + suffix ("CommName2ndLineData" is 2),
    // compared without case; 0 for any other name.
    static int ordinalOf(const QString& name, const QString& prefix, const QString& suffix);
};

} // namespace zd::records
