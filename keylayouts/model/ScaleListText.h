#pragma once
// The scale list that the data-exchange class takes: one line per scale,
// "<address>,<port>" and CR LF, the port 2000 plus the address's last number.
#include <QString>
#include <QStringList>

namespace zd::padmap {

QString BuildScaleList(const QStringList& addresses);

} // namespace zd::padmap
