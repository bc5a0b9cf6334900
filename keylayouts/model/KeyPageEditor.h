#pragma once
// The rules of the key assignment dialog: the three pages of one layout key,
// each a PLU key or a function key with its name, shown one page at a time
// in two pairs of boxes (number and name of each kind). A page reaches the
// key table when the user pages away from it or confirms; Confirm writes the
// key's pages into PADMAP. The window shows the boxes and calls these.
#include "keylayouts/model/KeyTable.h"

#include <QString>

#include <optional>
#include <vector>

namespace zd::padmap {

class PadmapSession;

// One row of the dialog's lists: a PLU (number, commodity) or a scale
// function (code, name, description).
struct BrowseRow {
    qint64 number = 0;
    QString name;
    QString detail;
};

class KeyPageEditor {
public:
    enum class Kind { Plu, Function };

    // The boxes of the page shown. Only the pair of the selected kind shows;
    // the other keeps its text.
    struct Boxes {
        QString pluNo;
        QString pluName;
        QString funcNo;
        QString funcName;
    };

    // The dialog's inputs: the scale, the layout key, the layout's longest
    // name and the system's language id; table is the main window's key
    // table of the scale, which the dialog adds to and changes.
    KeyPageEditor(PadmapSession& session, KeyTable& table, QString scaleIp, int layoutKey, int maxNameLength,
                  int systemLanguageId);

    // Page 1 and the kind and boxes of its entry ("0" and no name without).
    void load();

    int layoutKey() const { return m_key; }
    int page() const { return m_page; }
    Kind kind() const { return m_kind; }
    Boxes& boxes() { return m_boxes; }
    const Boxes& boxes() const { return m_boxes; }
    bool canGoBack() const { return m_page > 1; }
    bool canGoOn() const { return m_page < 3; }

    // The most characters typed into the PLU name: the layout's limit on a
    // Chinese or Korean system, twice that on any other.
    int pluNameLimit() const;
    static constexpr int kFunctionNameLimit = 8;

    // "<key title>: <key> ; <page title>:<page>"
    QString captionLine(const QString& keyTitle, const QString& pageTitle) const;

    void selectKind(Kind kind) { m_kind = kind; }

    // Stores the boxes of the selected kind into the page's entry.
    void StorePageKey();
    // Stores the page, empties its boxes and moves one page on or back; the
    // new page shows its entry's kind and values, or empty boxes.
    void nextPage();
    void previousPage();
    // The Delete button: number "0" and a one-blank name in the selected
    // kind's boxes; nothing is written until the page is stored.
    void ClearPageKey();

    // Enter in the PLU number: the commodity of that PLU into the name.
    // False (nothing changed) when there is no such PLU.
    bool lookUpPlu();
    // Whether the PLU number box names a PLU key: a number of 1 or more
    // (0 and below leave the page without one).
    bool pluBoxAssigns() const;
    // Enter in the function code: the function's name as the list names it.
    bool lookUpFunction();
    // A click in a list: the row's number and name into that list's boxes
    // (whichever kind is selected); no row gives "0" and no name.
    void pickPlu(const std::optional<BrowseRow>& row);
    void pickFunction(const std::optional<BrowseRow>& row);

    // Stores the page shown and writes the key's pages. False when the
    // write failed (reported); the table keeps what was stored.
    bool confirm();

    // The dialog's lists, every row of their table in number order.
    static std::vector<BrowseRow> ReadPLUFromDB(PadmapSession& session);
    static std::vector<BrowseRow> ReadFuncKeyFromDB(PadmapSession& session);
    // The function's name by the language rule of the list: the Chinese name
    // with the Chinese texts when it is not blank, else the English one.
    static QString functionName(const QString& language, const QVariant& english, const QVariant& chinese);

    // Whether the number box of the selected kind holds a number that a page
    // can store; the window refuses any other text before it is looked up or
    // stored, so that a typo is never dropped in silence.
    bool numberBoxValid() const;
    // Figures (blanks, tabs and line breaks anywhere skipped, as the boxes
    // read them; a decimal part is rounded) within 32 bits. An empty box is
    // a number: it stores 0, as Delete does.
    static bool isBoxNumber(const QString& text);

    // A number as the boxes read it: blanks, tabs and line breaks skipped,
    // the leading number rounded half to even; nothing when outside the range.
    static std::optional<qint64> boxNumber(const QString& text, qint64 low, qint64 high);

private:
    void showPage();
    void move(int step);
    QString& numberBox() { return m_kind == Kind::Function ? m_boxes.funcNo : m_boxes.pluNo; }
    QString& nameBox() { return m_kind == Kind::Function ? m_boxes.funcName : m_boxes.pluName; }

    PadmapSession& m_session;
    KeyTable& m_table;
    QString m_ip;
    int m_key;
    int m_maxNameLength;
    int m_systemLanguageId;
    int m_page = 1;
    Kind m_kind = Kind::Plu;
    Boxes m_boxes;
};

} // namespace zd::padmap
