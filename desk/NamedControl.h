#pragma once
// Makes a control of a window with the object name that its caption row and
// the tests know it by, and the design caption it shows until the window is
// translated.
#include <QAbstractButton>
#include <QLabel>
#include <QString>
#include <QWidget>

#include <type_traits>

namespace zd::desk {

template <class W>
W* namedControl(QWidget* parent, const char* name, const char* design = nullptr)
{
    auto* w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    if constexpr (std::is_base_of_v<QAbstractButton, W> || std::is_base_of_v<QLabel, W>) {
        if (design)
            w->setText(QString::fromLatin1(design));
    }
    return w;
}

} // namespace zd::desk
