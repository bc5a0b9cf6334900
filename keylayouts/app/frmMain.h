#pragma once
// The preset-key editor's main window: the store and its scales in a tree,
// the key grid of the selected scale, and the commands below it. It shows,
// collects and calls the rules of model/; the outside world (scale picker,
// data exchange, font dialog, printer) is reached through members that
// tests may replace.
#include "keylayouts/app/SheetPrinting.h"
#include "keylayouts/model/KeyLayout.h"
#include "keylayouts/model/KeyTable.h"

#include <QFont>
#include <QMessageBox>
#include <QWidget>

#include <functional>
#include <optional>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace zd::padmap {

class KeySheetView;
class PadmapSession;

class frmMain : public QWidget {
    Q_OBJECT
public:
    explicit frmMain(PadmapSession& session, QWidget* parent = nullptr);
    ~frmMain() override;

    // Opens the databases, reads the settings, translates the window and
    // fills the tree.
    void load();

    // The outside world.
    // The scale picker's reachability test; empty for the one in bin.
    QString probeProgram;
    // The picked addresses (the picker's list order); empty when cancelled.
    // startUnticked: scales that start unticked in a multi-select picker.
    std::function<QStringList(bool multiSelect, const QStringList& startUnticked)> pickScales;
    std::function<void()> configureScales;
    std::function<void(const QString& scaleList)> WRFPDM;
    std::function<void(const QString& scaleList)> RDFPDM;
    // The font dialog; nothing when cancelled.
    std::function<std::optional<QFont>(QWidget* parent, const QFont& preset)> chooseFont;
    SheetPrinting printing;

    // The page count the automatic-assignment dialog chose; 0: no run.
    int m_iAutoCreatePages = 0;

    QTreeWidget* tree() const { return treSection; }
    KeySheetView* sheet() const { return tbkPDMSheet; }
    const KeyLayout& layout() const { return m_layout; }
    const KeyTable& keyTable() const { return m_table; }
    // The address of the scale selected in the tree; empty for the store.
    QString selectedScale() const;
    static bool IsScaleNode(const QTreeWidgetItem* node);

    // The commands.
    void BuildSectionTree();
    void showSelected();
    void openKey(int layoutKey);
    void openProperties();
    void AutoAssign();
    void FontSetting();
    void Send();
    void Receive();
    void ScaleConfig();
    void PrintView();
    void Print();
    void CopyPadmap();
    void DelAllPDM();

    // Draws the selected scale's sheet into its image file (toFile) or on
    // a chosen printer. False when nothing was drawn.
    bool PrintPDMSheet(const QString& scaleIp, bool toFile);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    QFont captionFont(const QFont& unknownStyle) const;
    QMessageBox::StandardButton message(const QString& key, QMessageBox::StandardButtons buttons,
                                        QMessageBox::Icon icon, const QString& extra = QString());
    // A box of the text; safe, when given, is the button Enter chooses.
    QMessageBox::StandardButton ask(QString text, QMessageBox::StandardButtons buttons, QMessageBox::Icon icon,
                                    QMessageBox::StandardButton safe);
    QStringList defaultPickScales(bool multiSelect, const QStringList& startUnticked);

    PadmapSession& m_session;
    KeyLayout m_layout;
    KeyTable m_table;
    QString m_shownIp;
    int m_deviceResolution = 0;

    QTreeWidget* treSection = nullptr;
    KeySheetView* tbkPDMSheet = nullptr;
    QPushButton* cmdAutoAssign = nullptr;
    QPushButton* cmdFontSetting = nullptr;
    QPushButton* cmdSend = nullptr;
    QPushButton* cmdReceviePDM = nullptr;
    QPushButton* cmdScaleConfig = nullptr;
    QPushButton* cmdPrintView = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdCopyPadmap = nullptr;
    QPushButton* cmdExit = nullptr;
    QPushButton* cmdDelAllPDM = nullptr;
};

} // namespace zd::padmap
