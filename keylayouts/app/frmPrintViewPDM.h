#pragma once
// The preview of a scale's key sheet: the sheet's image, scaled to the
// window, and the buttons that print the sheet and close the window.
#include <QDialog>
#include <QImage>

#include <functional>

class Glosspush;
class QScrollArea;

namespace zd::padmap {

class PadmapSession;

// The sheet's image across the viewer's width, its height following; or a
// message in its place.
class SheetImageView : public QWidget {
    Q_OBJECT
public:
    explicit SheetImageView(QWidget* parent = nullptr);
    void setImage(const QImage& image);
    void setMessage(const QString& message);
    const QImage& image() const { return m_image; }
    const QString& message() const { return m_message; }

    bool hasHeightForWidth() const override { return !m_image.isNull(); }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
    QPixmap m_scaled;
    QString m_message;
};

class frmPrintViewPDM : public QDialog {
    Q_OBJECT
public:
    explicit frmPrintViewPDM(PadmapSession& session, QWidget* parent = nullptr);

    // Inputs, set before Show.
    QString m_sScaleIP;
    QString m_sPDMPicName;
    // Prints the sheet of the scale afresh.
    std::function<void(const QString& scaleIp)> printSheet;

    void Show();

    // What the viewer shows: the image, or a message in its place.
    const QImage& image() const { return m_view->image(); }
    QString message() const { return m_view->message(); }

private:
    void load();

    PadmapSession& m_session;
    QScrollArea* imgxPrintView = nullptr;
    SheetImageView* m_view = nullptr;
    Glosspush* cmdPrint = nullptr;
    Glosspush* cmdExit = nullptr;
};

} // namespace zd::padmap
