#pragma once
// Small pieces the editor's windows share while they build themselves.
#include <QString>

namespace zd::padmap {

// The widget with the object name by which its texts are found.
template <class W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace zd::padmap
