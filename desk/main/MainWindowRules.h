#pragma once
// Small rules of the main window that need no window: its caption and the
// about box's version line, and the keys that switch the editor's pages
// (Ctrl+Tab, Ctrl+Shift+Tab, and Alt with the accelerator letter of a page
// caption).
#include <QString>
#include <QStringList>

namespace zd::desk {

class MainWindowRules {
public:
    // "<caption> V<major>.<minor>.<revision> <edition>"; an empty edition
    // leaves the caption ending in a blank.
    static QString caption(const QString& translated, int major, int minor, int revision, const QString& edition);
    // The about box's "Version <major>.<minor>.<revision> <edition>"; an empty
    // edition leaves it ending in a blank too.
    static QString aboutVersion(int major, int minor, int revision, const QString& edition);

    // The page Ctrl+Tab (forward) or Ctrl+Shift+Tab selects; -1 without pages.
    static int nextPage(int current, int count, bool backward);

    // The first page whose caption's accelerator ("&" before a letter, "&&"
    // standing for a plain "&") has the key code; -1 when none. Letters
    // arrive as their upper-case codes, so a lower-case accelerator never
    // matches.
    static int acceleratorPage(const QStringList& captions, int keyCode);
};

} // namespace zd::desk
