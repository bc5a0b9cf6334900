#pragma once
// The public editor classes run their window alike: a session for the
// caller's user, the class's key and flags handed to the window, the window
// loaded and shown modally, and the members read back from it.
#include "KitSession.h"

#include <QString>

class QWidget;

namespace zd::kitlib {

template <class Form, class Key>
void ShowEditor(const QString& userName, QWidget* parent, Key& key, Key Form::*formKey, bool& addNew, bool& cancel)
{
    KitSession session(userName);
    Form form(session, parent);
    form.*formKey = key;
    form.m_bAddNew = addNew;
    form.m_bCancel = cancel;
    form.load();
    form.exec();
    key = form.*formKey;
    addNew = form.m_bAddNew;
    cancel = form.m_bCancel;
}

} // namespace zd::kitlib
