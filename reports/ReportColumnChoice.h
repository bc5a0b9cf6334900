#pragma once
// The rules of the wizard's column step: the fields of the type not yet
// shown (available) and the report's columns in order, each with its
// field, heading and width, and the commands that move fields between them.
// A report has one to seven columns; a new column's heading is the field's
// caption and its width 14 percent. Nothing reaches the draft before Next.
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace zd::report {

class ReportDraft;

class ReportColumnChoice {
public:
    static constexpr int kMaxColumns = 7;
    static constexpr int kMaxHeading = 28;

    struct Field {
        QString caption;
        QString name;
    };
    struct Column {
        QString caption;
        QString name;
        QString heading;
        int width = 14;
    };
    using CaptionOf = std::function<QString(const QString& field)>;

    // The columns of the draft, then the type's other fields in the type's
    // order; the first of each selected.
    void Load(const ReportDraft& draft, const CaptionOf& captionOf);

    const std::vector<Field>& available() const { return m_available; }
    const std::vector<Column>& columns() const { return m_columns; }
    int selectedAvailable() const { return m_availableIndex; }
    int selectedColumn() const { return m_columnIndex; }
    void selectAvailable(int index);
    void selectColumn(int index);

    // Which commands can run now.
    bool canAdd() const { return m_availableIndex >= 0; }
    bool canRemove() const { return m_columnIndex >= 0; }
    bool canMoveUp() const { return m_columnIndex > 0; }
    bool canMoveDown() const { return m_columnIndex >= 0 && m_columnIndex + 1 < static_cast<int>(m_columns.size()); }

    enum class AddResult { Added, Full, NothingSelected };
    AddResult Add();
    void Remove();
    void RemoveAll();
    void MoveUp();
    void MoveDown();
    // The heading (quotes and commas made blanks) and the width for the
    // selected column; false, and nothing changed, when the heading is empty.
    bool Set(const QString& typedHeading, int width);

    // Writes the columns into the draft; false when there is none.
    bool Next(ReportDraft& draft) const;

    // The widths the width list offers, 8 to 52.
    static QStringList widthEntries();

private:
    CaptionOf m_captionOf;
    std::vector<Field> m_available;
    std::vector<Column> m_columns;
    int m_availableIndex = -1;
    int m_columnIndex = -1;
};

} // namespace zd::report
