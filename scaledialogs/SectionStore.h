#pragma once
// A section with the departments it serves, as the section editor shows and
// saves it. A save writes the section row and every changed department link
// in one transaction.
#include <QString>

#include <optional>
#include <vector>

namespace zd::kitlib {

class KitSession;

struct SectionDept {
    int DP_No = 0;
    QString DP_Name;
    bool linked = false;
};

struct SectionData {
    QString SECT_Name;
    QString SECT_Desc;
    std::vector<SectionDept> depts;   // every department, in table order
};

class SectionStore {
public:
    // The section's name and description (empty in add mode or when the row
    // is missing) and every department, checked where linked. Nothing when a
    // query failed (it has been reported).
    static std::optional<SectionData> LoadSection(KitSession& session, int sectId, bool addNew);

    // Inserts (add mode) or updates the section, then inserts the links of
    // the checked departments that have none and deletes those of the
    // unchecked ones that have one. All or nothing: gives the section's
    // number, or nothing after a reported failure.
    static std::optional<int> SaveSection(KitSession& session, bool addNew, int sectId,
                                          const SectionData& data);
};

} // namespace zd::kitlib
