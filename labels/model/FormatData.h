#pragma once
// The label format data (the scales' file 34): one record per label format,
// upper-case hexadecimal text of fixed-width fields. A record starts with
// the format number (8 decimal digits), its length in bytes (4 hex digits),
// the label's width and height in dots and "0002"; then one field record
// per slot of the field list, in slot order, each of its type's fixed
// length. A record's length field makes it self-delimiting, so a file may
// hold several records one after another.
#include "labels/model/FontLookup.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace zd {
class ErrorReporter;
}

namespace zd::tagcraft {

class LabelDocument;
struct FieldRecord;

// What is wrong with a record of a format file, in the words of the
// language table: the key of form "Global" and the values that its %1, %2
// ... stand for. The reader names the record; the window says it all in
// one box.
struct FormatFault {
    int record = 0;         // 1 for the file's first record
    QString formatNo;       // as the record gives it; empty when unknown
    QString key;
    QStringList args;

    // "Record 2 (label format 7): <what is wrong>", in the texts given.
    QString describe(const std::function<QString(const QString& key)>& text) const;
};

// Characters that are no digits of their field's base.
struct BadCharacters {
    int from = 0;  // 1-based positions in the field record
    int to = 0;
    QString text;
};

class FormatData {
public:
    // Characters before the first field record: number, length, width,
    // height, "0002".
    static constexpr int kHeaderLength = 24;

    // The field record of a slot: all "0" when the field is not placed.
    // nullopt, with the value that does not fit its field in *error, instead
    // of a record that would shift every field after it.
    static std::optional<QString> EncodeFieldRecord(const FieldRecord& record, int type, float mmPerKDot,
                                                    const FontRows& fonts, QString* error);

    enum class Decoded {
        WrongLength, // the text is not the type's length: the record stays as it was
        NotPlaced,   // all "0": only bUsed is cleared, every other member stays
        Placed,      // the decoded field replaces the record in full
    };
    // Reads one field record into record. Characters that are no digits of
    // their field's base end that field's value and are named in *problems.
    static Decoded DecodeFormatRecord(const QString& text, FieldRecord& record, int type, float mmPerKDot,
                                      const FontRows& fonts, const QStringList& logoSizes,
                                      std::vector<BadCharacters>* problems);

    // The document's record; nullopt with the slot and value that do not fit
    // (format number outside 1 to 99, decimal fields above 99, figures above
    // 255, a font code above FF, lengths beyond 16 bits).
    static std::optional<QString> EncodeFormatRecord(const LabelDocument& doc, QString* error);
    // Writes the record and one CR LF into the file, replacing it only once
    // the new one is whole. A refusal or a failing write is reported (source
    // "ExportFormatData (" + file + ")") and gives false; the file is then
    // untouched.
    static bool ExportFormatData(const LabelDocument& doc, const QString& file);

    // Reads one record (without its line end) into the document, whose scale
    // model must be set first: the sizes are in that model's dots. A record
    // whose length field disagrees with its length keeps only its format
    // number. Every fault is returned (record number left 0 for the caller
    // to set); an empty list means a clean record.
    static std::vector<FormatFault> ImportFormatData(LabelDocument& doc, const QString& record);

    // The fewest characters the walk takes for a record; fewer at the end
    // of the data are left out.
    static constexpr int kLeastRecord = 15;

    struct Records {
        // Each as long as its length field says, the last one shorter when
        // it reaches past the end of the data: that one gives a document of
        // its format number alone.
        QStringList records;
        // Why the walk stopped early; none when it reached the end.
        std::optional<FormatFault> stop;
    };
    // Splits data into records by their length fields. The walk stops, with
    // the reason, at a length field that cannot be read or is shorter than
    // the header, and at trailing characters too few for a record; it ends
    // after a record that reaches past the end of the data; it always ends.
    static Records SplitFormatRecords(const QString& data);
    // The records of a format file: its lines joined; a file whose content
    // is blank or "E2" (the scale had none) holds no record. A file that
    // cannot be read is reported through the reporter and holds none.
    static Records ReadFormatFile(const QString& path, ErrorReporter* reporter);
};

} // namespace zd::tagcraft
