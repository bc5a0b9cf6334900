#pragma once
// The designer's own document file (extension TGL): one label document with
// every member of every field record, as comma-separated values in the PC's
// code page. Lines: the header text "Tagcraft 2005, Harlund" with the field
// list's first and last slot index; every slot's type; label width and
// height; format number, scale model index and selected slot; then one line
// of 52 values per slot. Texts stand between double quotes (a double quote
// inside is doubled), Booleans as #TRUE# or #FALSE#, numbers with "." as the
// decimal point.
#include <QString>
#include <QStringList>

namespace zd::tagcraft {

class LabelDocument;

class LayoutFile {
public:
    static constexpr const char* kHeader = "Tagcraft 2005, Harlund";
    // Values of one slot's line.
    static constexpr int kValuesPerSlot = 52;

    // The file's text (CR LF line ends, none after the last line).
    static QString LayoutText(const LabelDocument& doc);

    // Writes the file through a temporary file that replaces it only once it
    // is whole, so a failed save keeps the old file. On success the document
    // takes the path as its title and counts as not modified; a failure is
    // reported (source "SaveToFile (" + file + ")") and gives false.
    static bool SaveToFile(LabelDocument& doc, const QString& file);

    enum class Outcome {
        Opened,
        NotALayout, // no designer's header, or another field list: show "msgFormatFileError" (form "Global")
        Unreadable, // the file cannot be read or holds a value of the wrong form (reported)
    };
    struct OpenResult {
        Outcome outcome = Outcome::Unreadable;
        QString detail; // what did not fit, for the log
    };
    // Reads the file into the document. The document first loses its
    // selection; it takes over the file's content only when the whole file
    // read, so a bad file changes nothing else. A scale model the table does
    // not have gives model 0 with a report.
    static OpenResult OpenFromFile(LabelDocument& doc, const QString& file);
};

} // namespace zd::tagcraft
