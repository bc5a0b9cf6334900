#pragma once
// The pages of the PLU editor's tab strip and the settings that show them.
// A page is shown when its setting's numeric value, rounded to a whole
// number, is exactly 1; shown pages keep the fixed order below and take the
// image of their position in the strip.
#include <QString>
#include <QStringList>
#include <vector>

namespace zd::desk {

struct EditorPage {
    QString frame;       // the page's frame in the editor panel
    QString setting;     // its key in section Setting
    QString captionKey;  // its caption under the window name "Global"
};

class EditorPages {
public:
    // The five pages in their fixed order.
    static const std::vector<EditorPage>& all();

    // Whether a stored setting value shows its page.
    static bool shows(const QString& value);

    // The pages the settings file shows, in order.
    static std::vector<EditorPage> visible(const QString& iniPath);
};

} // namespace zd::desk
