#include "exchange/records/MainGroupBarcodeData.h"

#include "exchange/records/BarcodeDictionary.h"
#include "exchange/records/MainGroupProperties.h"

namespace zd::records {

MainGroupBarcodeData::MainGroupBarcodeData(const MainGroupProperties& mg, const BarcodeDictionary& barcodes)
    : m_mg(mg), m_barcodes(barcodes)
{
}

const MainGroupBarcodeData::Form& MainGroupBarcodeData::form(qint16 mainGroup) const
{
    // Worked out once per main group and run: the same for all its PLUs.
    const auto known = m_forms.constFind(mainGroup);
    if (known != m_forms.constEnd())
        return *known;
    Form form;
    const MGProperty* p = m_mg.find(mainGroup);
    const BarcodeFormat* b = nullptr;
    if (!p) {
        form.error = QStringLiteral("main group %1 has no row").arg(mainGroup);
    } else {
        const QString key = BarcodeDictionary::key(p->BarFormat, p->Bar_Type);
        b = m_barcodes.find(key);
        if (!b)
            form.error = QStringLiteral("the barcode format %1 of main group %2 is not in use").arg(key).arg(mainGroup);
    }
    if (p && b) {
        // The flag pattern: its first figure chooses flag 1, its last flag 2;
        // 0 writes a 0, 1 the flag, anything else nothing.
        const auto figure = [](QChar c) { return c.isDigit() ? c.unicode() - u'0' : 0; };
        const int a = b->FlagStat.isEmpty() ? 0 : figure(b->FlagStat.front());
        const int c = b->FlagStat.isEmpty() ? 0 : figure(b->FlagStat.back());
        if (a == 0)
            form.flags += u'0';
        else if (a == 1)
            form.flags += QString::number(p->Flag1);
        if (c == 0)
            form.flags += u'0';
        else if (c == 1)
            form.flags += QString::number(p->Flag2);
        form.itemNum = b->ItemNum;
        form.end = (p->Bar_Type.toUpper() == u"ITF" ? QStringLiteral("9") : QStringLiteral("0"))
            + QString::number(p->BarFlag);
    }
    return *m_forms.insert(mainGroup, form);
}

std::optional<QString> MainGroupBarcodeData::of(qint16 mainGroup, QStringView itemCode, QString* why) const
{
    const Form& form = this->form(mainGroup);
    if (!form.error.isEmpty()) {
        *why = form.error;
        return std::nullopt;
    }
    // A numeric item code is written as a number with the format's item
    // digits, zeros in front; a longer one keeps its figures, a non-numeric
    // one stays as it is.
    bool numeric = !itemCode.isEmpty();
    for (QChar ch : itemCode)
        numeric = numeric && ch.isDigit() && ch.unicode() < 128;
    QStringView item = itemCode;
    qsizetype pad = 0;
    if (numeric && form.itemNum > 0) {
        qsizetype zeros = 0;
        while (zeros + 1 < item.size() && item[zeros] == u'0')
            ++zeros;
        item = item.mid(zeros);
        if (item.size() < form.itemNum)
            pad = form.itemNum - item.size();
    }
    const qsizetype fill = 14 - form.flags.size() - pad - item.size() - form.end.size();
    if (fill < 0) {
        *why = QStringLiteral("the barcode data %1%2%3%4 is longer than 14 figures")
                   .arg(form.flags, QString(pad, u'0'), item, form.end);
        return std::nullopt;
    }
    QString data;
    data.reserve(14);
    data += form.flags;
    data += QString(pad, u'0');
    data += item;
    data += QString(fill, u'0');
    data += form.end;
    return data;
}

} // namespace zd::records
