#pragma once
// The scale fonts in use (FONTS rows whose IsUsed is set) of the font
// countries switched on in the settings (UseSFonts ... UseKFonts of section
// Setting, each on only at the value 1), in Font_Code order. With no country
// switched on, or with no settings file named (an empty path), every font in
// use is listed.
#include <QString>
#include <QStringList>
#include <vector>

namespace zd {

class DbConnections;

struct FontEntry {
    int code = 0;
    QString name;
    int numbers = 0;
    int weight = 0;
    int height = 0;
};

class FontList {
public:
    // The countries the flags of the settings file switch on, in list order.
    static QStringList countries(const QString& iniPath);

    // Rebuilds the list; false (reported by the query) when FONTS cannot be read.
    bool LoadFontList(DbConnections& db, const QString& iniPath);

    const std::vector<FontEntry>& rows() const { return m_rows; }
    int size() const { return static_cast<int>(m_rows.size()); }
    const FontEntry& at(int index) const { return m_rows.at(static_cast<size_t>(index)); }

private:
    std::vector<FontEntry> m_rows;
};

} // namespace zd
