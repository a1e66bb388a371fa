#include "uix/popup/dialog_geometry.h"
#include "uix/popup/dialog_sizing.h"

#include <QTest>

using namespace brimla::uix::geometry;
namespace geometry = brimla::uix::geometry;

class TestDialogGeometry : public QObject
{
    Q_OBJECT

private slots:
    void fitting_data()
    {
        QTest::addColumn<QSizeF>("requested");
        QTest::addColumn<QSizeF>("window");
        QTest::addColumn<QSizeF>("fitted");
        QTest::newRow("narrow window grows taller") << QSizeF(500, 600) << QSizeF(400, 800) << QSizeF(380, 720);
        QTest::newRow("low window grows wider") << QSizeF(650, 500) << QSizeF(1000, 400) << QSizeF(770, 380);
        QTest::newRow("fits desktop") << QSizeF(500, 600) << QSizeF(1200, 675) << QSizeF(500, 600);
        QTest::newRow("too tall for desktop") << QSizeF(500, 700) << QSizeF(1200, 675) << QSizeF(545, 655);
        QTest::newRow("confirm on desktop") << QSizeF(400, 200) << QSizeF(1200, 675) << QSizeF(400, 200);
        QTest::newRow("editor on phone") << QSizeF(500, 300) << QSizeF(500, 888) << QSizeF(480, 320);
        QTest::newRow("confirm on phone") << QSizeF(400, 200) << QSizeF(500, 888) << QSizeF(400, 200);
        QTest::newRow("huge on phone is capped both ways") << QSizeF(1000, 1000) << QSizeF(500, 888)
                                                          << QSizeF(480, 868);
        QTest::newRow("no requested size") << QSizeF(0, 0) << QSizeF(1200, 675) << QSizeF(0, 0);
    }
    void fitting()
    {
        QFETCH(QSizeF, requested);
        QFETCH(QSizeF, window);
        QFETCH(QSizeF, fitted);
        QCOMPARE(fit_dialog_size(requested, window, 10), fitted);
    }

    void size_hints()
    {
        // The file chooser's 0.9 x 0.7 of the window; an axis without a hint is fitted.
        QCOMPARE(fit_dialog_size({0, 0}, {1200, 675}, 10, 0.9, 0.7), QSizeF(1080, 472.5));
        QCOMPARE(fit_dialog_size({0, 0}, {500, 888}, 10, 0.98, 0.98), QSizeF(490, 870.24));
        QCOMPARE(fit_dialog_size({0, 300}, {500, 888}, 10, 0.5, std::nullopt), QSizeF(250, 300));
    }

    void builder_sizes()
    {
        QCOMPARE(editor_popup_size({500, 300}, {400, 888}, false), QSizeF(500, 300));
        QCOMPARE(editor_popup_size({500, 300}, {400, 250}, true), QSizeF(400, 250));
        QCOMPARE(number_editor_popup_size({1200, 675}, 1), QSizeF(300, 200));
        QCOMPARE(number_editor_popup_size({250, 150}, 1), QSizeF(250, 150));
    }

    // Placement maths is upward: y is a rectangle's bottom edge, in a window 600 tall here.
    void dropdown_auto_data()
    {
        QTest::addColumn<QRectF>("caller");
        QTest::addColumn<qreal>("rows");
        QTest::addColumn<qreal>("max_height");
        QTest::addColumn<qreal>("forced");
        QTest::addColumn<bool>("left");
        QTest::addColumn<QRectF>("menu");
        QTest::addColumn<bool>("bars");
        // Forced 160 with rows of 100: 170 tall, its top at the opening point (the caller's bottom).
        QTest::newRow("forced, below") << QRectF(40, 460, 120, 40) << 100.0 << 0.0 << 160.0 << false
                                       << QRectF(40, 290, 168, 170) << false;
        QTest::newRow("forced, rows beyond it") << QRectF(40, 460, 120, 40) << 300.0 << 100.0 << 160.0 << false
                                                << QRectF(40, 290, 168, 170) << true;
        QTest::newRow("kit height below") << QRectF(40, 460, 120, 40) << 240.0 << 0.0 << 0.0 << false
                                          << QRectF(40, 210, 168, 250) << false;
        // Near the window's bottom there is more room above: the menu stands on the caller.
        QTest::newRow("upward") << QRectF(40, 20, 120, 40) << 300.0 << 0.0 << 0.0 << false
                                << QRectF(40, 60, 168, 310) << false;
        QTest::newRow("upward, held to max_height") << QRectF(40, 20, 120, 40) << 300.0 << 200.0 << 0.0 << false
                                                    << QRectF(40, 60, 168, 210) << true;
        // Cut to the room above: its top 4 (the border margin) below the window's top.
        QTest::newRow("upward, cut to the room") << QRectF(40, 20, 120, 40) << 1000.0 << 0.0 << 0.0 << false
                                                 << QRectF(40, 60, 168, 536) << true;
        QTest::newRow("below, cut to the room") << QRectF(40, 300, 120, 40) << 1000.0 << 0.0 << 0.0 << false
                                                << QRectF(40, 4, 168, 296) << true;
        // A forced height hangs the menu below even where more room is above.
        QTest::newRow("forced near the bottom") << QRectF(40, 200, 120, 40) << 100.0 << 0.0 << 160.0 << false
                                                << QRectF(40, 30, 168, 170) << false;
        QTest::newRow("growing left") << QRectF(300, 460, 120, 40) << 100.0 << 0.0 << 0.0 << true
                                      << QRectF(252, 350, 168, 110) << false;
        QTest::newRow("kept inside the window") << QRectF(700, 460, 120, 40) << 100.0 << 0.0 << 0.0 << false
                                                << QRectF(800 - 168 - 4, 350, 168, 110) << false;
    }
    void dropdown_auto()
    {
        QFETCH(QRectF, caller);
        QFETCH(qreal, rows);
        QFETCH(qreal, max_height);
        QFETCH(qreal, forced);
        QFETCH(bool, left);
        QFETCH(QRectF, menu);
        QFETCH(bool, bars);
        const DropdownKit kit = dropdown_kit(caller, {800, 600}, 168, rows, max_height, 4, left, forced, 1);
        const DropdownPlacement p = geometry::dropdown_auto(kit, forced, rows, 0, 1);
        QCOMPARE(p.rect, menu);
        QCOMPARE(p.scroll_bars, bars);
    }

    void dropdown_fixed_and_resized()
    {
        // A caller 40 tall whose bottom edge is at 180.
        const QRectF caller(150, 180, 100, 40);
        QCOMPARE(dropdown_fixed("center", {200, 200}, caller, 120, 90, 90, 1).rect, QRectF(140, 155, 120, 90));
        const QRectF below = dropdown_fixed("bottom", {200, 200}, caller, 120, 90, 90, 1).rect;
        QCOMPARE(below.y() + below.height(), 180.0);  // its top at the caller's bottom
        QCOMPARE(dropdown_fixed("top", {200, 200}, caller, 120, 90, 90, 1).rect.y(), 220.0);
        // A new forced height keeps the top edge (at 460).
        QCOMPARE(dropdown_resized(QRectF(30, 290, 112, 170), 80), QRectF(30, 380, 112, 80));
    }

    void qml_bridge_answers_item_coordinates()
    {
        brimla::uix::DialogSizing sizing;
        // A caller near the bottom of an 800 x 600 window: the menu opens upwards, above it.
        const QVariantMap up = sizing.dropdown_open("auto", QRectF(40, 540, 120, 40), 800, 600, 168, 300, 0, 4, "",
                                                    0, 0, 1);
        QVERIFY(up.value("upward").toBool());
        QCOMPARE(up.value("y").toReal() + up.value("height").toReal(), 540.0);
        QCOMPARE(up.value("height").toReal(), 310.0);
        // Near the top it hangs from the caller's bottom edge.
        const QVariantMap down = sizing.dropdown_open("auto", QRectF(40, 100, 120, 40), 800, 600, 168, 100, 0, 4,
                                                      "", 160, 0, 1);
        QVERIFY(!down.value("upward").toBool());
        QCOMPARE(QRectF(down.value("x").toReal(), down.value("y").toReal(), down.value("width").toReal(),
                        down.value("height").toReal()),
                 QRectF(40, 140, 168, 170));
        QCOMPARE(sizing.dropdown_resized(QRectF(40, 140, 168, 170), 80, 600), QRectF(40, 140, 168, 80));
        // Corner menus start beyond the top right corner: right and above in item coordinates.
        QCOMPARE(sizing.corner_menu_position(1, 400, 100), QPointF(400, -100));
        QCOMPARE(sizing.corner_menu_position(0, 400, 100), QPointF(0, 0));
        // A top padding pushes the text, and so the line, down the screen.
        QCOMPARE(sizing.left_section_line(100, 400, 30, 2, 6, 0, 1), QRectF(110, 17, 270, 2));
    }

    void corner_menus()
    {
        QCOMPARE(corner_menu_height(20, {40, 40}), 100.0);
        QCOMPARE(corner_menu_height(70, {40}), 110.0);
        QCOMPARE(corner_menu_hidden_offset(400, 100), QPointF(400, 100));
    }

    void labels_and_tabs()
    {
        QCOMPARE(shrink_scale(200, 100), 0.5);
        QCOMPARE(shrink_scale(80, 100), 1.0);
        QCOMPARE(shrink_scale(0, 100), 1.0);
        QCOMPARE(shrink_scale(200, 0), 1.0);
        // Index counted from the end of the bar.
        QCOMPARE(tab_insert_position(2, 0), 2);
        QCOMPARE(tab_insert_position(2, 1), 1);
        QCOMPARE(tab_insert_position(2, 5), 0);
        const QRectF left = left_section_line(100, 400, 30, 2, 0, 0, 1);
        QCOMPARE(left, QRectF(110, 14, 270, 2));
        // Upward: a top padding lowers the text's centre, and the line with it.
        QCOMPARE(left_section_line(100, 400, 30, 2, 6, 0, 1), QRectF(110, 11, 270, 2));
        const auto central = central_section_lines(400, 100, 30, 10, 0, 0, 1);
        QCOMPARE(central.first, QRectF(0, 10, 140, 10));
        QCOMPARE(central.second, QRectF(260, 10, 140, 10));
    }
};

QTEST_GUILESS_MAIN(TestDialogGeometry)
#include "tst_dialog_geometry.moc"
