#pragma once
// The scale-model table of the designer: the SCALE_MODEL rows in the order of
// SCALE_NAME, indexed from 0. A label document names its model by that index;
// the model's MM_PER_KDOT sets the document's dot pitch and its limits the
// label's size.
#include <QString>
#include <vector>

namespace zd {
class DbConnections;
}

namespace zd::tagcraft {

struct ScaleModel {
    int id = 0;
    QString name;
    int maxWidth = 0;
    int minWidth = 0;
    int maxHeight = 0;
    int minHeight = 0;
    float mmPerKDot = 125; // millimetres per 1000 printer dots
};

class ScaleModels {
public:
    ScaleModels() = default;
    explicit ScaleModels(std::vector<ScaleModel> rows) : m_rows(std::move(rows)) {}

    // Reads "select * from SCALE_MODEL order by SCALE_NAME" through the main
    // connection (which logs the statement); false when the query failed (it
    // reported the failure). A row whose MM_PER_KDOT is not above 0 is
    // reported and read as 125, so that no length is divided by zero.
    bool LoadScaleModels(DbConnections& db);

    int size() const { return static_cast<int>(m_rows.size()); }
    // The index of the last row, -1 for an empty table.
    int lastIndex() const { return size() - 1; }
    bool isValidIndex(int index) const { return index >= 0 && index < size(); }
    const std::vector<ScaleModel>& rows() const { return m_rows; }

    // The row of the index. An index beyond the table takes row 0; an empty
    // table gives a model of 8 dots per millimetre without size limits, so a
    // document stays usable.
    const ScaleModel& row(int index) const;

    // The first model whose name equals the text exactly; 0 when none does.
    int GetModelIndexByName(const QString& name) const;
    // The first model with that id; 0 when none has it.
    int GetModelIndexById(int id) const;
    QStringList names() const;

private:
    std::vector<ScaleModel> m_rows;
};

} // namespace zd::tagcraft
