/*
 * Edits the pages of one layout key through text boxes and carries them into the shared KeyTable,
 * and from there to the database. load shows page 1; StorePageKey moves the boxes of the selected
 * kind into the table, and both paging and confirm call it first. Look-ups and picks change only
 * the boxes, so their results reach the table with the next store. numberBox and nameBox follow
 * m_kind, so a change of kind redirects what is later read, stored or cleared.
 */
#include "keylayouts/model/KeyPageEditor.h"

#include "common/TextNumbers.h"
#include "keylayouts/model/KeyLayout.h"
#include "keylayouts/model/KeyWriters.h"
#include "keylayouts/model/PadmapSession.h"

#include <limits>

namespace zd::padmap {
namespace {

// Systems whose characters take two bytes on the scale: the layout's limit
// counts them once.
bool isWideCharacterSystem(int languageId)
{
    return languageId == 1028 || languageId == 2052 || languageId == 3076 || languageId == 4100 ||
           languageId == 1042;
}

// StorePageKey casts the number to qint32, so the boxes are read within these bounds first.
constexpr qint64 kMin32 = std::numeric_limits<qint32>::min();
constexpr qint64 kMax32 = std::numeric_limits<qint32>::max();

} // namespace

// Keeps references to the session and the table, so both must outlive the editor. The table is not
// read here; load fills the boxes.
KeyPageEditor::KeyPageEditor(PadmapSession& session, KeyTable& table, QString scaleIp, int layoutKey,
                             int maxNameLength, int systemLanguageId)
    : m_session(session),
      m_table(table),
      m_ip(std::move(scaleIp)),
      m_key(layoutKey),
      m_maxNameLength(maxNameLength),
      m_systemLanguageId(systemLanguageId)
{
}

// Line breaks are removed before the number is read, so "1", a line break and "2" give 12 and not
// 1.
std::optional<qint64> KeyPageEditor::boxNumber(const QString& text, qint64 low, qint64 high)
{
    QString plain = text;
    plain.remove(QLatin1Char('\r'));
    plain.remove(QLatin1Char('\n'));
    return TextNumbers::leadingWhole(plain, low, high);
}

// Asks for the whole remaining text to be a number, where boxNumber is content with a number at
// its start.
bool KeyPageEditor::isBoxNumber(const QString& text)
{
    QString plain = text;
    plain.removeIf([](QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; });
    return plain.isEmpty() || TextNumbers::wholeNumber(plain, kMin32, kMax32).has_value();
}

bool KeyPageEditor::numberBoxValid() const
{
    return isBoxNumber(m_kind == Kind::Function ? m_boxes.funcNo : m_boxes.pluNo);
}

void KeyPageEditor::load()
{
    m_page = 1;
    // Empties both pairs, so that the kind not shown starts blank and keeps no text from an
    // earlier load.
    m_boxes = Boxes();
    const KeyEntry* e = m_table.find(KeyLayout::keyNo(1, m_key));
    if (e && e->isFunction()) {
        m_kind = Kind::Function;
        m_boxes.funcNo = QString::number(e->PKEY_KeySwitch);
        m_boxes.funcName = e->PKEY_Name;
    } else {
        m_kind = Kind::Plu;
        m_boxes.pluNo = QString::number(e ? e->PKEY_KeySwitch : 0);
        m_boxes.pluName = e ? e->PKEY_Name : QString();
    }
}

int KeyPageEditor::pluNameLimit() const
{
    return isWideCharacterSystem(m_systemLanguageId) ? m_maxNameLength : 2 * m_maxNameLength;
}

QString KeyPageEditor::captionLine(const QString& keyTitle, const QString& pageTitle) const
{
    // The separator was a double-byte blank, which any other code page
    // shows as two strange letters.
    return keyTitle + QStringLiteral(": ") + QString::number(m_key) + QStringLiteral(" ; ") + pageTitle +
           QLatin1Char(':') + QString::number(m_page);
}

// The entry is made on the first store of a page, even from empty boxes, and changed in place
// after that. Key 5 on page 2 has the number (2 - 1) * 256 + 5 = 261.
void KeyPageEditor::StorePageKey()
{
    const int keyNo = KeyLayout::keyNo(m_page, m_key);
    const std::optional<qint64> number = boxNumber(numberBox(), kMin32, kMax32);
    const QString name = nameBox();
    KeyEntry* e = m_table.find(keyNo);
    if (!e) {
        KeyEntry fresh;
        fresh.PKEY_No = static_cast<qint16>(keyNo);
        fresh.PKEY_Refer = QStringLiteral("0");
        e = &m_table.add(fresh);
    }
    // A number outside the range leaves the entry's switch number as it was, while kind and name
    // are still replaced.
    if (number)
        e->PKEY_KeySwitch = static_cast<qint32>(*number);
    e->PKEY_Status = m_kind == Kind::Function ? 1 : 0;
    e->PKEY_Name = name;
    e->Comm_Name = name;
}

// The order matters: the page is stored before its boxes are emptied, and they are emptied before
// m_kind can change, since numberBox and nameBox pick their pair by it. canGoBack and canGoOn tell
// beforehand whether a step stays within the pages.
void KeyPageEditor::move(int step)
{
    StorePageKey();
    numberBox().clear();
    nameBox().clear();
    const int page = m_page + step;
    if (page < 1 || page > KeyLayout::kPages)
        return;
    m_page = page;
    // A page without an entry keeps the kind of the page just left and shows empty boxes.
    if (const KeyEntry* e = m_table.find(KeyLayout::keyNo(m_page, m_key))) {
        m_kind = e->isFunction() ? Kind::Function : Kind::Plu;
        numberBox() = QString::number(e->PKEY_KeySwitch);
        nameBox() = e->PKEY_Name;
    }
}

void KeyPageEditor::nextPage()
{
    move(1);
}

void KeyPageEditor::previousPage()
{
    move(-1);
}

void KeyPageEditor::ClearPageKey()
{
    // Once stored, this leaves the entry in the table with switch number 0; the editor itself
    // removes no entry.
    numberBox() = QStringLiteral("0");
    nameBox() = QStringLiteral(" ");
}

bool KeyPageEditor::lookUpPlu()
{
    const qint64 plu = boxNumber(m_boxes.pluNo, kMin32, kMax32).value_or(0);
    auto rs = m_session.GetDBData(QStringLiteral("select PLU_No,PLU_Commodity from PLU where PLU_No=?"), {plu});
    if (!rs || rs->eof())
        return false;
    const QVariant commodity = rs->value(1);
    // A PLU whose commodity is null still counts as found, and the name box keeps its text.
    if (!commodity.isNull())
        m_boxes.pluName = commodity.toString();
    return true;
}

bool KeyPageEditor::pluBoxAssigns() const
{
    // A number outside 32 bits counts as 0 here and so assigns nothing.
    return boxNumber(m_boxes.pluNo, kMin32, kMax32).value_or(0) >= 1;
}

bool KeyPageEditor::lookUpFunction()
{
    const qint64 code = boxNumber(m_boxes.funcNo, kMin32, kMax32).value_or(0);
    auto rs = m_session.GetDBData(
        QStringLiteral("select function_code,function_name_en,function_name_zh from function_key where function_code=?"),
        {code});
    if (!rs || rs->eof())
        return false;
    const QString name = functionName(m_session.settings().main.language, rs->value(1), rs->value(2));
    // A function without a name leaves the box as it is.
    if (!name.isNull())
        m_boxes.funcName = name;
    return true;
}

void KeyPageEditor::pickPlu(const std::optional<BrowseRow>& row)
{
    m_boxes.pluNo = QString::number(row ? row->number : 0);
    m_boxes.pluName = row ? row->name : QString();
}

void KeyPageEditor::pickFunction(const std::optional<BrowseRow>& row)
{
    m_boxes.funcNo = QString::number(row ? static_cast<qint16>(row->number) : 0);
    m_boxes.funcName = row ? row->name : QString();
}

bool KeyPageEditor::confirm()
{
    // SavePDMKey is handed the table and not the boxes, so the page on show must be stored first;
    // pages left earlier were stored by move.
    StorePageKey();
    return KeyWriters::SavePDMKey(m_session, m_ip, m_key, m_table);
}

// A null English name gives a null QString, which lookUpFunction takes as the sign to leave the
// name box alone.
QString KeyPageEditor::functionName(const QString& language, const QVariant& english, const QVariant& chinese)
{
    if (language.toUpper() == QLatin1String("CHINESE") && !chinese.isNull() && !chinese.toString().trimmed().isEmpty())
        return chinese.toString();
    return english.isNull() ? QString() : english.toString();
}

std::vector<BrowseRow> KeyPageEditor::ReadPLUFromDB(PadmapSession& session)
{
    std::vector<BrowseRow> rows;
    session.GetDBRows(QStringLiteral("select PLU_No,PLU_Commodity from PLU order by PLU_No"), {},
                      [&rows](const db::Statement& s) {
                          rows.push_back({s.columnInt64(0), s.columnText(1), QString()});
                      });
    return rows;
}

std::vector<BrowseRow> KeyPageEditor::ReadFuncKeyFromDB(PadmapSession& session)
{
    std::vector<BrowseRow> rows;
    const QString language = session.settings().main.language;
    session.GetDBRows(
        QStringLiteral("select function_code,function_name_en,function_name_zh,function_detail from function_key "
                       "order by function_code"),
        {}, [&rows, &language](const db::Statement& s) {
            // Names come from the same functionName as in lookUpFunction, so a typed code and a
            // picked row give the same name.
            rows.push_back({s.columnInt64(0), functionName(language, s.column(1), s.column(2)), s.columnText(3)});
        });
    return rows;
}

} // namespace zd::padmap
