#pragma once
// The commands of the host-file layout editor, without its window: loading
// the descriptor, the options and the delimiters; filling the item list;
// opening an item; Save (options, then the item); the reset of positions;
// and the two imports. Failures are reported through the session and the
// command tells the window how it ended.
#include "conversion/recaster/ConvertOptions.h"
#include "conversion/recaster/Delimiters.h"
#include "conversion/recaster/HostFileImport.h"
#include "conversion/recaster/LayoutColumns.h"
#include "conversion/recaster/LayoutItem.h"

#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace zd::recaster {

class RecasterSession;

// What the global controls hold. DivisionFlag of the values is not used:
// the delimiter is the table's row of the chosen entry's ID.
struct OptionsInput {
    ConvertOptions values;
    std::optional<qint64> delimiterId;

    bool operator==(const OptionsInput&) const = default;
};

class LayoutEditor {
public:
    explicit LayoutEditor(RecasterSession& session);

    // Reads the descriptor, the options and the delimiters. What cannot be
    // read is a line of *problems; the rest is in use.
    void load(QStringList* problems);

    const LayoutColumns& columns() const { return m_columns; }
    // The list's header captions: the "Global" text of each shown column;
    // the columns without a text are listed in *missing and show their
    // column name.
    QStringList columnCaptions(QStringList* missing) const;
    const ConvertOptions& options() const { return m_options; }
    const std::vector<Delimiter>& delimiters() const { return m_delimiters; }

    // The list's rows; nullopt (reported) when the query fails.
    std::optional<db::Recordset> FillItemList(bool usedOnly);

    // Opens the item: it becomes the current item. False (reported) when
    // it cannot be read or is no longer there.
    bool EditItemSet(qint64 id);
    const LayoutItem& current() const { return m_current; }

    enum class Outcome { Done, Refused, Failed };
    // Save: checks the item's fields first (a value refused writes
    // nothing), writes the options, then the current item when one is open.
    // *itemSaved tells whether the item was written (the list is filled
    // anew then).
    Outcome save(const OptionsInput& options, const ItemInput& item, bool* itemSaved);

    // Field numbers, start positions and lengths of every item back to 0.
    bool resetPositions();

    enum class ImportOutcome { Imported, Failed, NoFile, NotSaved };
    // Saves, then hands the stored file name of that kind (or, when none is
    // stored, the one chooseFile gives) to the conversion library and waits
    // for its result; a failed import is reported.
    ImportOutcome import(ImportKind kind, const OptionsInput& options, const ItemInput& item,
                         const std::function<QString()>& chooseFile, const ConverterFactory& converter,
                         bool* itemSaved);

    // The text of a message of the main window.
    QString message(const char* key) const;

private:
    RecasterSession& m_session;
    LayoutColumns m_columns;
    ConvertOptions m_options;
    std::vector<Delimiter> m_delimiters;
    LayoutItem m_current;
};

} // namespace zd::recaster
