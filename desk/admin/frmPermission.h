#pragma once
// The users and rights editor frmPermission: every command of the main
// window's menu bar on the left, the commands the user in the user box may
// use on the right; ">>" and "<<" move commands between them, Save stores the
// user and turns every command missing on the right into a prohibition,
// Delete removes the user. Administrators are not listed and not changed.
//
// The rules are PermissionRules and PermissionStore; the window shows their
// trees and calls them.
#include "desk/admin/PermissionRules.h"
#include "desk/admin/PermissionStore.h"

#include <QDialog>

#include <optional>
#include <vector>

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace zd {
struct FormLook;
class SavedLine;
}

namespace zd::desk {

struct Program;

class frmPermission : public QDialog {
    Q_OBJECT
public:
    // bar: the main window's menu bar as it stands when the editor opens.
    frmPermission(Program& program, const std::vector<MenuControl>& bar, const FormLook& look,
                  QWidget* parent = nullptr);

    // The user box's text is the name every operation acts on.
    void chooseUser(const QString& name);
    void moveToRight();
    void moveToLeft();
    void save();
    void deleteUser();

    const PermissionTree& leftTree() const { return m_left; }
    const PermissionTree& rightTree() const { return m_right; }
    const std::vector<PermissionCommand>& commandTable() const { return m_table; }

    QComboBox* userBox() const { return combUserList; }
    QLineEdit* passwordBox() const { return txtPasswords; }
    QTreeWidget* allTree() const { return tv_all; }
    QTreeWidget* userTree() const { return tv_cur; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void passwordEntered();
    void fillUserList();
    void showRightTree(const QString& selectKey = QString());
    QString text(const char* key) const;
    void reportFailure(const QString& source);

    Program& m_program;
    PermissionStore m_store;
    std::vector<PermissionCommand> m_table;
    PermissionTree m_left;
    PermissionTree m_right;
    // The user whose rights the right tree shows; empty while it shows none.
    QString m_shownUser;

    QLabel* lblUserName = nullptr;
    QComboBox* combUserList = nullptr;
    QLabel* lblPassword = nullptr;
    QLineEdit* txtPasswords = nullptr;
    QLabel* lblAllPermission = nullptr;
    QTreeWidget* tv_all = nullptr;
    QPushButton* ToRight = nullptr;
    QPushButton* ToLeft = nullptr;
    QLabel* lblProhPermission = nullptr;
    QTreeWidget* tv_cur = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdReset = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdClose = nullptr;
    SavedLine* m_saved = nullptr;

public:
    SavedLine* savedLine() const { return m_saved; }
};

} // namespace zd::desk
