#pragma once

#include <QColor>
#include <QImage>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRect>

#include <memory>

namespace brimla::testing {

// Shows a piece of QML in a real window (run the test under xvfb-run: the offscreen platform
// drops parts of the scene graph), grabs what is on screen and probes it: colours at places,
// counts of pixels of an expected colour, item geometry.
//
//     RenderHarness h;
//     QQuickItem* root = h.show("import Brimla.Uix\nIconButton { width: 60; height: 60 }");
//     QImage shot = h.grab_window();
//     QVERIFY(RenderHarness::count_color(shot, Qt::white, 60) > 50);
class RenderHarness {
public:
    explicit RenderHarness(QSize window_size = {400, 300}, QColor background = Qt::black);
    ~RenderHarness();

    QQmlEngine* engine() { return m_engine.get(); }
    QQuickWindow* window() { return m_window.get(); }

    // Creates the QML (imports included) as a child of the window's content item and waits until
    // the window is exposed; nullptr on errors (see errors()).
    QQuickItem* show(const QByteArray& qml);
    QStringList errors() const { return m_errors; }

    // The window as drawn now (renders a frame).
    QImage grab_window();
    // The item alone, through grabToImage; a null image on failure.
    QImage grab_item(QQuickItem* item);

    // Pixels whose r, g and b each lie within tolerance of the colour (alpha ignored), inside
    // area (the whole image when empty).
    static int count_color(const QImage& image, const QColor& color, int tolerance = 8, const QRect& area = {});
    // The bounding box of those pixels (empty when there are none).
    static QRect color_bounds(const QImage& image, const QColor& color, int tolerance = 8);
    // The item's rectangle in window pixels.
    static QRect item_rect(const QQuickItem* item);

private:
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QStringList m_errors;
    QList<QObject*> m_created;
};

} // namespace brimla::testing
