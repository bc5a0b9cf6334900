// The main window on a fixture root: made and loaded as the program does,
// with no printer, and helpers to pick a scale and read the grid.
#pragma once

#include "keylayouts/app/KeySheetView.h"
#include "keylayouts/app/frmMain.h"
#include "keylayouts/tests/PadmapFixture.h"
#include "tests/support/ModalDriver.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace padmaptest {

// The boxes of one test shown as real message boxes on the offscreen
// platform, so that the test sees which button Enter chooses.
class RealBoxes {
public:
    RealBoxes() { zd::MessageBoxes::setMode(zd::MessageBoxes::Mode::Interactive); }
    ~RealBoxes() { zd::MessageBoxes::setMode(zd::MessageBoxes::Mode::LogOnly); }
    RealBoxes(const RealBoxes&) = delete;
    RealBoxes& operator=(const RealBoxes&) = delete;

    // Presses Enter in the next box once it shows, after noting its text and
    // its default button.
    void enterInNextBox()
    {
        text.clear();
        defaultButton = QMessageBox::NoButton;
        zd::test::whenModal<QMessageBox>([this](QMessageBox* box) {
            text = box->text();
            defaultButton = box->standardButton(box->defaultButton());
            QTest::keyClick(box, Qt::Key_Return);
        });
    }

    QString text;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

class WindowTest : public PadmapTest {
public:
    void TearDown() override
    {
        if (window)
            window->close();
        window.reset();
        PadmapTest::TearDown();
    }

    zd::padmap::frmMain& OpenWindow()
    {
        session = std::make_unique<zd::padmap::PadmapSession>();
        window = std::make_unique<zd::padmap::frmMain>(*session);
        window->printing.deviceResolution = [] { return 0; };
        window->load();
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return *window;
    }

    // Selects the scale's node in the tree, as a click does.
    void Select(const QString& ip)
    {
        QTreeWidget* tree = window->tree();
        QTreeWidgetItem* root = tree->topLevelItem(0);
        ASSERT_NE(root, nullptr);
        for (int i = 0; i < root->childCount(); ++i) {
            if (root->child(i)->data(0, Qt::UserRole + 1).toString() == ip) {
                tree->setCurrentItem(root->child(i));
                return;
            }
        }
        ADD_FAILURE() << "no node for " << ip.toStdString();
    }

    void SelectRoot() { window->tree()->setCurrentItem(window->tree()->topLevelItem(0)); }

    // The captions of the key labels in creation order, lines joined by "|".
    QStringList Captions() const
    {
        QStringList out;
        for (const auto* label : window->sheet()->labels())
            out << label->text().split(QLatin1Char('\n')).join(QLatin1Char('|'));
        return out;
    }

    zd::padmap::KeyLabel* KeyOf(int layoutKey) const
    {
        for (auto* label : window->sheet()->labels()) {
            if (label->key().layoutKey == layoutKey)
                return label;
        }
        return nullptr;
    }

    // Saves a picture of the window when ZD_SHOT_DIR names a folder.
    static void Shot(QWidget* w, const QString& name)
    {
        if (qEnvironmentVariableIsSet("ZD_SHOT_DIR"))
            w->grab().save(qEnvironmentVariable("ZD_SHOT_DIR") + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

    std::unique_ptr<zd::padmap::frmMain> window;
};

} // namespace padmaptest
