#pragma once
// A preset-key layout (one PDM_DESC row): a block of rows of keys, the
// corner that holds key 1 and the direction in which the numbers run, and
// the key sizes of the printed sheet. A key number joins a layout key with
// its page: (page - 1) * 256 + layout key.
#include <QString>

#include <optional>

namespace zd::padmap {

class PadmapSession;

struct KeyLayout {
    int id = 0;
    QString type;            // SC_Type
    int keyCount = 0;        // PDM_Sum, K
    int keysPerRow = 0;      // PDM_XKEYs, X
    int rows = 0;            // PDM_YKEYs, Y
    float keyWidth = 0;      // millimetres on the sheet
    float keyHeight = 0;
    float xInterval = 0;
    float yInterval = 0;
    int startPoint = 0;      // 1 bottom left, 2 top left, 3 top right, 4 bottom right
    int drawDirection = 0;   // 1 along the rows, any other value along the columns
    int maxCharNum = 0;      // 0 stands for 10

    static constexpr int kPages = 3;
    static constexpr int kKeysPerPage = 256;

    // The layout key number of the key in row r (from the top) and column c
    // (from the left); 0 for a start corner outside 1 to 4.
    static int keyNumber(int startPoint, int direction, int keysPerRow, int rows, int r, int c);
    int keyNumberAt(int r, int c) const { return keyNumber(startPoint, drawDirection, keysPerRow, rows, r, c); }

    // PKEY_No of a layout key on a page, and back.
    static int keyNo(int page, int layoutKey) { return (page - 1) * kKeysPerPage + layoutKey; }
    static int pageOf(int keyNo) { return keyNo / kKeysPerPage + 1; }
    static int layoutKeyOf(int keyNo) { return keyNo % kKeysPerPage; }

    // The grid of the main window: rows of X labels, enough for K keys.
    int gridRows() const;
    // Keys fit the numbering: at least one row of at least one key, fewer
    // than 256 keys and fewer than 256 places of X by Y (a page has 256 key
    // numbers).
    bool isUsable() const;
    // The longest key name of the key dialog.
    int captionLimit() const { return maxCharNum == 0 ? 10 : maxCharNum; }

    // The layout of the scale's SC_PDM_Layout; nothing when the scale or its
    // layout row is missing.
    static std::optional<KeyLayout> LoadPDMLayout(PadmapSession& session, const QString& scaleIp);
};

} // namespace zd::padmap
