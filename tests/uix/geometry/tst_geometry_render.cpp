#include "uix/geometry/geometry.h"
#include "uix/testing/render_harness.h"

#include <QPainter>
#include <QQuickPaintedItem>
#include <QtTest>

using namespace brimla;
using namespace brimla::testing;

// The pattern of every drawn widget: geometry computed upward from the bottom left (as the
// drawing maths is written), converted once, and the colour a property.
class UpwardBar : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(double fraction MEMBER m_fraction)
    Q_PROPERTY(QColor color MEMBER m_color)

public:
    explicit UpwardBar(QQuickItem* parent = nullptr) : QQuickPaintedItem(parent) {}

    // A bar filling the given fraction of the height from the bottom.
    static QRectF bar_rect(double width, double height, double fraction)
    {
        return QRectF(0, 0, width, height * fraction);
    }

    void paint(QPainter* painter) override
    {
        const QRectF upward = bar_rect(width(), height(), m_fraction);
        painter->fillRect(geometry::to_item_rect(upward, height()), m_color);
    }

private:
    double m_fraction = 0.25;
    QColor m_color = Qt::green;
};

class TestGeometryRender : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { qmlRegisterType<UpwardBar>("Probe", 1, 0, "UpwardBar"); }

    void bottom_left_geometry_lands_at_the_bottom_of_the_screen()
    {
        RenderHarness h(QSize(200, 200), Qt::black);
        QQuickItem* root = h.show(R"(
import QtQuick
import Probe
Item {
    width: 200; height: 200
    UpwardBar { objectName: "bar"; x: 20; y: 20; width: 100; height: 160; fraction: 0.25; color: "lime" }
}
)");
        QVERIFY2(root, qPrintable(h.errors().join('\n')));
        const QImage shot = h.grab_window();
        const QRect bounds = RenderHarness::color_bounds(shot, QColor(0, 255, 0), 10);
        // The bar is the bottom quarter of the item: y 140..180 on screen, not 20..60.
        QCOMPARE(bounds, QRect(20, 140, 100, 40));
        QCOMPARE(RenderHarness::count_color(shot, QColor(0, 255, 0), 10), 100 * 40);
    }
};

QTEST_MAIN(TestGeometryRender)
#include "tst_geometry_render.moc"
