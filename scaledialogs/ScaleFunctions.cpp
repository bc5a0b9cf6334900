#include "ScaleFunctions.h"

#include "KitSession.h"
#include "ScaleAddress.h"

#include "common/MessageBoxes.h"

namespace zd::kitlib {
namespace {

void showCritical(KitSession& session, const QString& key)
{
    MessageBoxes::show(nullptr, QString::fromLatin1(KitSession::kComponent),
                       session.GetLangString(QStringLiteral("Global"), key), QMessageBox::Ok,
                       QMessageBox::Critical);
}

// The stored form of the address a scale is given, or nothing after the
// user has been told why it cannot be used. The scale stored under
// ownAddress (the one being edited; empty when adding) is left out of the
// uniqueness look-up, so that it never collides with itself.
std::optional<QString> usableAddress(KitSession& session, const QString& typed, const QString& ownAddress)
{
    const std::optional<QString> address = CheckScaleAddress(typed);
    if (!address) {
        showCritical(session, QStringLiteral("msgInvalidScaleIP"));
        return std::nullopt;
    }
    auto rs = session.QueryZoltDB(QStringLiteral("select count(*) from SCALE where SC_IP=? and SC_IP<>?"),
                                  {*address, ownAddress});
    if (!rs)
        return std::nullopt;
    if (rs->value(0).toLongLong() > 0) {
        showCritical(session, QStringLiteral("msgScaleAlreadyExist"));
        return std::nullopt;
    }
    return address;
}

QVariantList rowValues(const ScaleRecord& r, const QString& address)
{
    return {r.SC_No, r.SECT_No, address, r.SC_Used, r.SC_Dest, r.SC_MODEL_ID, r.SC_PDM_Layout};
}

QString firstText(KitSession& session, const QString& sql, int id)
{
    auto rs = session.QueryQuietly(sql, {id});
    if (!rs || rs->eof())
        return QString();
    return rs->value(0).toString();
}

} // namespace

ScaleRecord GetScaleByIP(KitSession& session, const QString& ip)
{
    ScaleRecord record;
    // Addresses are stored in their plain form, so the look-up takes that
    // form too ("127.0.0.084" finds 127.0.0.84); a row stored in the very
    // spelling asked for (one written before addresses were kept plain) is
    // found first. A text that is no address is looked up as it stands.
    const std::optional<QString> plain = CheckScaleAddress(ip);
    auto rs = session.QueryZoltDB(QStringLiteral("Select * from SCALE where SC_IP=? or SC_IP=? order by SC_IP=? desc"),
                                  {ip, plain.value_or(ip), ip});
    if (!rs || rs->eof())
        return record;
    // A null field keeps its empty value.
    record.SC_No = rs->text(QStringLiteral("SC_No"));
    record.SECT_No = static_cast<int>(rs->integer(QStringLiteral("SECT_No")));
    record.SC_IP = rs->text(QStringLiteral("SC_IP"));
    record.SC_Used = rs->flag(QStringLiteral("SC_Used"));
    record.SC_Dest = rs->text(QStringLiteral("SC_Dest"));
    record.SC_MODEL_ID = static_cast<int>(rs->integer(QStringLiteral("SC_MODEL_ID")));
    record.SC_PDM_Layout = static_cast<qint16>(rs->integer(QStringLiteral("SC_PDM_Layout")));
    return record;
}

bool IsScaleNumber(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 5)
        return false;
    for (QChar c : t) {
        if (c < u'0' || c > u'9')
            return false;
    }
    const int n = t.toInt();
    return n >= 1 && n <= kHighestScaleNumber;
}

bool AddNewScale(KitSession& session, const ScaleRecord& record)
{
    const std::optional<QString> address = usableAddress(session, record.SC_IP, QString());
    if (!address)
        return false;
    auto rs = session.QueryQuietly(
        QStringLiteral("insert into scale(SC_No,SECT_No,SC_IP,SC_Used,SC_Dest,SC_MODEL_ID,SC_PDM_Layout) "
                       "values(?,?,?,?,?,?,?)"),
        rowValues(record, *address));
    if (!rs) {
        session.reporter().report(QStringLiteral("AddNewScale ") + record.SC_IP, session.mainDb().lastError());
        return false;
    }
    return session.mainDb().changes() == 1;
}

bool UpdateScale(KitSession& session, const ScaleRecord& oldRecord, const ScaleRecord& newRecord)
{
    // The scale's own address typed in another spelling ("127.0.0.061", a
    // blank at the end) is no new address: it is stored plain and needs no
    // look-up. A stored address that is no address at all stays as it is
    // while it is not changed.
    const std::optional<QString> typed = CheckScaleAddress(newRecord.SC_IP);
    QString address;
    if (typed && typed == CheckScaleAddress(oldRecord.SC_IP)) {
        address = *typed;
    } else if (newRecord.SC_IP == oldRecord.SC_IP) {
        address = newRecord.SC_IP;
    } else {
        const std::optional<QString> checked = usableAddress(session, newRecord.SC_IP, oldRecord.SC_IP);
        if (!checked)
            return false;
        address = *checked;
    }
    QVariantList values = rowValues(newRecord, address);
    values << oldRecord.SC_IP;
    auto rs = session.QueryQuietly(
        QStringLiteral("update scale set SC_No=?,SECT_No=?,SC_IP=?,SC_Used=?,SC_Dest=?,"
                       "SC_MODEL_ID=?,SC_PDM_Layout=? where SC_IP=?"),
        values);
    if (!rs) {
        session.reporter().report(
            QStringLiteral("UpdateScale(") + newRecord.SC_IP + QStringLiteral(", ") + oldRecord.SC_IP + u')',
            session.mainDb().lastError());
        return false;
    }
    // A scale that another user deleted meanwhile is not updated either.
    return session.mainDb().changes() > 0;
}

QString GetScaleModelName(KitSession& session, int modelId)
{
    return firstText(session, QStringLiteral("select SCALE_NAME from SCALE_MODEL where ID=?"), modelId);
}

QString GetSectionName(KitSession& session, int sectNo)
{
    return firstText(session, QStringLiteral("select SECT_Name from SCALE_SECT where SECT_No=?"), sectNo);
}

QString GetPDMLayoutInfo(KitSession& session, int layoutId)
{
    auto rs = session.QueryQuietly(QStringLiteral("select SC_Type,PDM_Sum from PDM_DESC where ID=?"),
                                   {layoutId});
    if (!rs || rs->eof() || rs->value(0).isNull() || rs->value(1).isNull())
        return QString();
    return rs->value(0).toString() + QLatin1Char(':') + rs->value(1).toString();
}

} // namespace zd::kitlib
