#pragma once
// The scale properties dialog's rules: the scale's row with its model,
// section and key layout shown by name, and the two values the user may
// change, the key layout and the in-use flag.
#include <QString>

#include <vector>

namespace zd::padmap {

class PadmapSession;

class ScaleProperties {
public:
    struct Entry {
        QString text;
        int id = 0;
    };

    struct Data {
        bool found = false;   // the scale's row exists
        QString no;
        QString ip;
        QString desc;
        bool used = false;
        int layoutId = 0;     // SC_PDM_Layout as stored
        std::vector<Entry> models;    // SCALE_MODEL by ID
        std::vector<Entry> sections;  // SCALE_SECT
        std::vector<Entry> layouts;   // PDM_DESC, "SC_Type:PDM_Sum"
        // The entries shown: the first entry whose text is the name of the
        // row's value, else the first entry; -1 for an empty list.
        int model = -1;
        int section = -1;
        int layout = -1;
    };

    // The first entry of that text (exactly, case-sensitive); 0 when none is,
    // -1 for an empty list.
    static int SelectComboByText(const std::vector<Entry>& entries, const QString& text);
    static QString textOf(const std::vector<Entry>& entries, int id);

    static Data load(PadmapSession& session, const QString& scaleIp);

    // Writes the layout of the chosen entry (the stored one when the list is
    // empty) and the flag into the scale's row. False (reported) when it
    // failed or the row is gone.
    static bool save(PadmapSession& session, const Data& data, int layoutIndex, bool used);
};

} // namespace zd::padmap
