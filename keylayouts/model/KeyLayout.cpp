#include "keylayouts/model/KeyLayout.h"

#include "common/TextNumbers.h"
#include "keylayouts/model/PadmapSession.h"

namespace zd::padmap {
namespace {

// Every number column is read through the numeric value of its text.
double number(const db::Recordset& rs, const char* column)
{
    return TextNumbers::leadingNumber(rs.text(QString::fromLatin1(column)));
}

int whole(const db::Recordset& rs, const char* column)
{
    const double value = number(rs, column);
    if (value > 32767 || value < -32768)
        return 0;
    return static_cast<int>(TextNumbers::roundHalfEven(value));
}

} // namespace

int KeyLayout::keyNumber(int startPoint, int direction, int x, int y, int r, int c)
{
    const bool alongRows = direction == 1;
    switch (startPoint) {
    case 1:
        return alongRows ? (y - 1 - r) * x + c + 1 : c * y + (y - r);
    case 2:
        return alongRows ? r * x + c + 1 : c * y + r + 1;
    case 3:
        return alongRows ? r * x + (x - c) : (x - 1 - c) * y + r + 1;
    case 4:
        return alongRows ? (y - 1 - r) * x + (x - c) : (x - 1 - c) * y + (y - r);
    default:
        return 0;
    }
}

int KeyLayout::gridRows() const
{
    if (keysPerRow < 1 || keyCount < 1)
        return 0;
    return keyCount / keysPerRow + (keyCount % keysPerRow != 0 ? 1 : 0);
}

bool KeyLayout::isUsable() const
{
    // The numbering runs over X * Y places: a row or column count that
    // would number keys past the page is no layout a scale can have (and
    // a row of thousands of keys would make a grid without bound).
    return keysPerRow >= 1 && rows >= 1 && keyCount >= 1 && keyCount < kKeysPerPage &&
           static_cast<qint64>(keysPerRow) * rows < kKeysPerPage;
}

std::optional<KeyLayout> KeyLayout::LoadPDMLayout(PadmapSession& session, const QString& scaleIp)
{
    auto scale = session.GetDBData(QStringLiteral("select SC_PDM_Layout from SCALE where SC_IP=?"), {scaleIp});
    if (!scale || scale->eof())
        return std::nullopt;
    const int id = whole(*scale, "SC_PDM_Layout");
    auto rs = session.GetDBData(QStringLiteral("select * from PDM_DESC where ID=?"), {id});
    if (!rs || rs->eof())
        return std::nullopt;
    KeyLayout layout;
    layout.id = id;
    layout.type = rs->text(QStringLiteral("SC_Type"));
    layout.keyCount = whole(*rs, "PDM_Sum");
    layout.keysPerRow = whole(*rs, "PDM_XKEYs");
    layout.rows = whole(*rs, "PDM_YKEYs");
    layout.keyWidth = static_cast<float>(number(*rs, "PDM_KeyWidth"));
    layout.keyHeight = static_cast<float>(number(*rs, "PDM_KeyHeight"));
    layout.xInterval = static_cast<float>(number(*rs, "PDM_XInterval"));
    layout.yInterval = static_cast<float>(number(*rs, "PDM_YInterval"));
    layout.startPoint = whole(*rs, "PDM_StartPoint");
    layout.drawDirection = whole(*rs, "PDM_DrawDirection");
    layout.maxCharNum = whole(*rs, "PDM_MaxCharNum");
    return layout;
}

} // namespace zd::padmap
