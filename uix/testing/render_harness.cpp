/*
 * Loads QML text into a private engine, puts the resulting item into a real window and turns what
 * is drawn into images. The harness owns the engine, the window and every object it created, and
 * collects load errors across calls to show(). The static probes work on any image or item, so a
 * test usually shows, grabs and then counts or measures.
 */
#include "uix/testing/render_harness.h"

#include "uix/qml_engine.h"

#include <QQmlComponent>
#include <QQuickItemGrabResult>
#include <QSignalSpy>
#include <QtTest>

#include <cstdlib>

namespace brimla::testing {

void import_qml_plugins();

RenderHarness::RenderHarness(QSize window_size, QColor background)
    : m_engine(std::make_unique<QQmlEngine>()), m_window(std::make_unique<QQuickWindow>())
{
    import_qml_plugins();
    // Must precede the first show(), because imports are resolved through the paths set here.
    setup_qml_engine(m_engine.get());
    m_window->resize(window_size);
    m_window->setColor(background);
}

RenderHarness::~RenderHarness()
{
    // Created objects go first, while the window they are shown in and the engine behind their
    // bindings still exist; the engine goes last.
    for (QObject* o : m_created)
        delete o;
    m_window.reset();
    m_engine.reset();
}

QQuickItem* RenderHarness::show(const QByteArray& qml)
{
    QQmlComponent component(m_engine.get());
    // The URL names no file to be read: it is the base for relative names in the QML and the
    // location shown in errors.
    component.setData(qml, QUrl(QStringLiteral("qrc:/brimla_probe/Probe.qml")));
    QObject* object = component.create();
    if (!object) {
        for (const QQmlError& e : component.errors())
            m_errors << e.toString();
        return nullptr;
    }
    // Recorded before the Item check, so that a root of another type is freed by the destructor
    // too.
    m_created << object;
    auto* item = qobject_cast<QQuickItem*>(object);
    if (!item) {
        m_errors << QStringLiteral("the root object is not an Item");
        return nullptr;
    }
    item->setParentItem(m_window->contentItem());
    // Only the first successful load has to show the window; later items join the visible one.
    if (!m_window->isVisible()) {
        m_window->show();
        if (!QTest::qWaitForWindowExposed(m_window.get())) {
            m_errors << QStringLiteral("the window was not exposed");
            return nullptr;
        }
    }
    return item;
}

QImage RenderHarness::grab_window()
{
    return m_window->grabWindow().convertToFormat(QImage::Format_ARGB32);
}

QImage RenderHarness::grab_item(QQuickItem* item)
{
    // Grabbing is asynchronous: the image is there only once ready has fired, which needs the
    // event loop. A null result means the grab could not start.
    QSharedPointer<QQuickItemGrabResult> result = item->grabToImage();
    if (!result)
        return {};
    QSignalSpy ready(result.data(), &QQuickItemGrabResult::ready);
    if (!ready.wait(5000))
        return {};
    return result->image().convertToFormat(QImage::Format_ARGB32);
}

int RenderHarness::count_color(const QImage& image, const QColor& color, int tolerance, const QRect& area)
{
    // Clipping keeps pixel() within the image; an area wholly outside it gives an empty rectangle
    // and a count of 0. QRect's bottom and right are inclusive, hence the <= in the loops.
    const QRect r = area.isEmpty() ? image.rect() : area.intersected(image.rect());
    int count = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (std::abs(qRed(p) - color.red()) <= tolerance && std::abs(qGreen(p) - color.green()) <= tolerance &&
                std::abs(qBlue(p) - color.blue()) <= tolerance)
                ++count;
        }
    }
    return count;
}

QRect RenderHarness::color_bounds(const QImage& image, const QColor& color, int tolerance)
{
    // Uniting with a null rectangle gives the other one, so the first match starts the box.
    // Matches at (2, 3) and (5, 4) give x 2, y 3, width 4, height 2.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (std::abs(qRed(p) - color.red()) <= tolerance && std::abs(qGreen(p) - color.green()) <= tolerance &&
                std::abs(qBlue(p) - color.blue()) <= tolerance)
                bounds = bounds.united(QRect(x, y, 1, 1));
        }
    }
    return bounds;
}

QRect RenderHarness::item_rect(const QQuickItem* item)
{
    // Rounds outwards to whole pixels: x 10.5 with width 20 becomes x 10 with width 21.
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toAlignedRect();
}

} // namespace brimla::testing
