#pragma once
// Window rectangles kept per user, not in the shared settings file: the
// values <prefix>Left, <prefix>Top, <prefix>Width and <prefix>Height in
// twips (1/1440 inch) as number texts, under the program title and the
// section "Settings" of the per-user settings store.
#include <QRectF>
#include <QString>

class QWidget;

namespace zd {

class WindowPlacement {
public:
    struct Defaults {
        double left;
        double top;
        double width;
        double height;
    };
    static constexpr Defaults kMain{1000, 1000, 6500, 6500};
    static constexpr Defaults kFieldChooser{1000, 1000, 2300, 5500};
    static constexpr Defaults kEditText{1000, 1000, 6500, 6500};

    explicit WindowPlacement(QString programTitle = QStringLiteral("Zoltdesk"));

    // The stored rectangle in twips; a missing or unreadable value takes its default.
    QRectF read(const QString& prefix, const Defaults& defaults) const;
    void write(const QString& prefix, const QRectF& twips) const;

    // Places the window at the stored rectangle.
    void restore(QWidget* window, const QString& prefix, const Defaults& defaults) const;
    // Stores the window's rectangle; a minimised window stores nothing.
    void save(const QWidget* window, const QString& prefix) const;

private:
    QString m_title;
};

} // namespace zd
