#pragma once
// One SCALE row as the scale functions pass it between the editors, the
// configuration tree and the database.
#include <QString>

namespace zd::kitlib {

struct ScaleRecord {
    QString SC_No;
    int SECT_No = 0;
    QString SC_IP;          // empty: there is no such scale
    bool SC_Used = false;
    QString SC_Dest;
    int SC_MODEL_ID = 0;
    qint16 SC_PDM_Layout = 0;

    bool isEmpty() const { return SC_IP.isEmpty(); }
    bool operator==(const ScaleRecord&) const = default;
};

} // namespace zd::kitlib
