#pragma once
// The scale functions that the editors and the configuration tree share:
// reading one scale by its address, adding and updating a scale with the
// address rules (one dotted IPv4 address per scale, unique among them), and
// the names shown for a model, a section and a preset-key layout.
#include "ScaleRecord.h"

#include <QString>

namespace zd::kitlib {

class KitSession;

// The scale of that address; the empty record when there is none.
ScaleRecord GetScaleByIP(KitSession& session, const QString& ip);

// Inserts the scale. Refuses (with a message, nothing written) an address
// that is not a dotted IPv4 address or that another scale has. The address
// is stored without leading zeros. True only when the row was inserted; a
// database failure is reported under "AddNewScale <address>".
bool AddNewScale(KitSession& session, const ScaleRecord& record);

// The scale numbers the other programs can read: they take the number as a
// 16-bit whole number, so the editor takes 1 to 32767, written in figures
// (blanks around them are dropped).
constexpr int kHighestScaleNumber = 32767;
bool IsScaleNumber(const QString& text);

// Writes the new record over the scale of the old address. A changed
// address is checked as in AddNewScale, against the other scales; the same
// address in another spelling is no change and is not looked up. True only
// when the row was updated; a database failure is reported under
// "UpdateScale(<new address>, <old address>)".
bool UpdateScale(KitSession& session, const ScaleRecord& oldRecord, const ScaleRecord& newRecord);

// Empty texts when there is no such row.
QString GetScaleModelName(KitSession& session, int modelId);
QString GetSectionName(KitSession& session, int sectNo);
// "SC_Type:PDM_Sum" of the layout, such as "A:48".
QString GetPDMLayoutInfo(KitSession& session, int layoutId);

} // namespace zd::kitlib
