#pragma once
// The text data (the scales' file 38, the lines of the TEXT fields) and the
// shop-name data (file 3D, the lines of the SHOPNAME fields). One record per
// slot of the type that holds lines: the slot's number among the slots of
// its type (8 decimal digits, from 1 in field-list order), the record's
// length in bytes (4 hex digits), "0000", then per line its font code, its
// byte count, its text in the scale's code and "0D" ("0C" after the last).
// A file holds the records, each followed by CR LF, and one more CR LF.
#include <QString>
#include <QStringList>

#include <optional>

namespace zd::tagcraft {

class LabelDocument;
class ScaleText;

class TextData {
public:
    // The file text without the final CR LF, or nullopt with the slot and
    // value that do not fit (a line of more than 255 bytes in the scale's
    // code, a font code above FF) or the coding failure.
    static std::optional<QString> EncodeTextData(const LabelDocument& doc, int fieldType, QString* error);
    // Writes the records of the slots of fieldType (10 TEXT, 11 SHOPNAME)
    // into the file, replacing it once the new one is whole. A refusal or a
    // failing write is reported (source "ExportTextData (" + file + ")") and
    // gives false; the file is then untouched.
    static bool ExportTextData(const LabelDocument& doc, const QString& file, int fieldType);

    // Reads the records of the file into the slots of fieldType: lines,
    // fonts and line count; placement and the modified flag stay. A line
    // shorter than 16 characters ends the file. A record for a slot the
    // type does not have, one of more than 20 lines, one that ends inside a
    // line or a file that cannot be read ends the import: the records read
    // before stay, the fault is reported (source "ImportTextData (" + file +
    // ")") and returned.
    static QStringList ImportTextData(LabelDocument& doc, const QString& file, int fieldType);
};

} // namespace zd::tagcraft
