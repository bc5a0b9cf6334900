/*
 * Turns the text of a field list into two linked tables: the slots in line order, and the toolbox
 * groups, whose items are indexes into those slots. load reads the file, hands its joined lines to
 * parse and reports what parse collected; parse itself touches no file. A slot's index is the
 * number of field lines before it, so inserting a line in the file shifts every later slot.
 */
#include "labels/model/FieldList.h"

#include "common/ErrorReporter.h"
#include "common/TextBlanks.h"
#include "labels/model/FieldTypes.h"
#include "labels/model/TextFiles.h"

#include <QRegularExpression>

namespace zd::tagcraft {
namespace {

// A decimal number as the file writes it: sign, digits, one ".".
bool ReadLength(const QString& text, float* out)
{
    // The whole text has to match, since toFloat alone would also take forms such as "1e3". So
    // "12.", ".5" and "-3.25" pass, while "." and an empty column are refused and leave *out as it
    // was.
    static const QRegularExpression number(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)$)"));
    if (!number.match(text).hasMatch())
        return false;
    *out = text.toFloat();
    return true;
}

} // namespace

QString FieldList::fileName(const QString& language)
{
    return QStringLiteral("FormatField.") + language + QStringLiteral(".dsc");
}

// The tables are emptied before reading, so a failed load leaves no slot behind, not even those of
// an earlier file. reporter may be null; the result is the same, only silent.
bool FieldList::load(const QString& path, ErrorReporter* reporter)
{
    m_definitions.clear();
    m_groups.clear();
    const QString source = QStringLiteral("LoadFieldToolbox");
    QString error;
    const std::optional<QStringList> lines = ReadTextLines(path, &error);
    if (!lines) {
        if (reporter)
            reporter->report(source, QStringLiteral("The field list cannot be read: ") + error);
        return false;
    }
    QStringList problems;
    parse(lines->join(u'\n'), &problems);
    if (reporter) {
        // The user sees these under the program's title, one box each.
        for (const QString& p : problems)
            reporter->report(QStringLiteral("Tagcraft"), p);
    }
    // The problems above do not fail the load; only a list without a single slot does.
    if (m_definitions.empty()) {
        if (reporter)
            reporter->report(source, QStringLiteral("The field list %1 defines no field.").arg(path));
        return false;
    }
    return true;
}

void FieldList::parse(const QString& text, QStringList* problems)
{
    m_definitions.clear();
    m_groups.clear();
    int current = -1; // the toolbox group of the lines that follow
    int lineNo = 0;
    for (const QString& raw : text.split(u'\n')) {
        ++lineNo;
        QString line = raw;
        if (line.endsWith(u'\r'))
            line.chop(1);
        line = TextBlanks::trim(line);
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        QStringList columns = line.split(u',');
        for (QString& c : columns)
            c = TextBlanks::trim(c);
        if (columns.size() == 1) {
            // A line without a comma is a caption. One seen before reopens its group instead of
            // adding a second, so the fields of a group may stand in separate places of the file.
            int found = -1;
            for (size_t g = 0; g < m_groups.size(); ++g) {
                if (m_groups[g].caption == columns[0])
                    found = static_cast<int>(g);
            }
            if (found < 0 && static_cast<int>(m_groups.size()) < kMaxGroups) {
                m_groups.push_back(ToolboxGroup{columns[0], {}});
                found = static_cast<int>(m_groups.size()) - 1;
            } else if (found < 0 && problems) {
                *problems << QStringLiteral("Line %1: the toolbox holds no more than %2 groups; \"%3\" is ignored.")
                                 .arg(lineNo)
                                 .arg(kMaxGroups)
                                 .arg(columns[0]);
            }
            if (found >= 0)
                current = found;
            continue;
        }
        FieldDefinition def;
        def.name = columns[0];
        bool known = true;
        def.type = GetFieldType(columns[1], &known);
        if (!known && problems) {
            *problems << QStringLiteral("GetFieldType parameter error: Unknown type\r\n\t\t\t") + columns[1];
        }
        // Two or three columns define a slot that starts at 0, 0 without a size. With
        // "NAME,B1,10,5" c runs over 2 and 3, so x is 10, y is 5, and width and height stay 0.
        // Columns past the sixth are ignored.
        if (columns.size() >= 4) {
            float* targets[] = {&def.x, &def.y, &def.width, &def.height};
            for (int c = 2; c < 6 && c < columns.size(); ++c) {
                if (!ReadLength(columns[c], targets[c - 2]) && problems) {
                    *problems << QStringLiteral("Line %1: \"%2\" is no length in millimetres; 0 is used.")
                                     .arg(lineNo)
                                     .arg(columns[c]);
                }
            }
        }
        // The slot is stored even after a problem was noted, because dropping it would shift the
        // index of every later one.
        m_definitions.push_back(def);
        // Only a field line with its numbers gets a toolbox item, and only
        // inside a group.
        if (columns.size() >= 4 && current >= 0)
            m_groups[static_cast<size_t>(current)].items.push_back(static_cast<int>(m_definitions.size()) - 1);
    }
}

int FieldList::slotByName(const QString& name) const
{
    for (int i = 0; i < size(); ++i) {
        if (m_definitions[static_cast<size_t>(i)].name == name)
            return i;
    }
    return -1;
}

std::vector<int> FieldList::slotsOfType(int type) const
{
    std::vector<int> out;
    for (int i = 0; i < size(); ++i) {
        if (m_definitions[static_cast<size_t>(i)].type == type)
            out.push_back(i);
    }
    return out;
}

} // namespace zd::tagcraft
