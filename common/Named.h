#pragma once
// Windows built in code name their controls as the forms did, so that the
// language table finds their captions and tests find the controls:
//     cmdOK = named(new QPushButton(this), "cmdOK");
#include <QString>

namespace zd {

template <class W>
W* named(W* object, const char* name)
{
    object->setObjectName(QString::fromLatin1(name));
    return object;
}

template <class W>
W* named(W* object, const QString& name)
{
    object->setObjectName(name);
    return object;
}

} // namespace zd
