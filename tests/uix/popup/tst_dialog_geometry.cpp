#include "uix/popup/dialog_geometry.h"

#include <QTest>

using namespace brimla::uix::geometry;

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

    void dropdown()
    {
        // forced 160 with rows of 100: 170 tall, top at the opening point, no bars.
        auto p = dropdown_auto({40, 300}, 30, 112, 100, 160, 100, 0, 1);
        QCOMPARE(p.rect, QRectF(30, 300, 112, 170));
        QVERIFY(!p.scroll_bars);
        p = dropdown_auto({40, 300}, 30, 112, 100, 160, 300, 0, 1);
        QVERIFY(p.scroll_bars);
        // Without a forced height the kit's height stands (plus the 10 dp).
        p = dropdown_auto({40, 300}, 30, 112, 240, 0, 240, 0, 1);
        QCOMPARE(p.rect.height(), 250.0);
        QVERIFY(!p.scroll_bars);
        QCOMPARE(dropdown_resized(QRectF(30, 300, 112, 170), 80), QRectF(30, 300, 112, 80));
        const auto c = dropdown_fixed("center", {200, 200}, QRectF(150, 180, 100, 40), 120, 90, 90, 1);
        QCOMPARE(c.rect, QRectF(140, 155, 120, 90));
        QCOMPARE(dropdown_fixed("bottom", {200, 200}, QRectF(150, 180, 100, 40), 120, 90, 90, 1).rect.top(), 220.0);
        QCOMPARE(dropdown_fixed("top", {200, 200}, QRectF(150, 180, 100, 40), 120, 90, 90, 1).rect.bottom(), 180.0);
    }

    void corner_menus()
    {
        QCOMPARE(corner_menu_height(20, {40, 40}), 100.0);
        QCOMPARE(corner_menu_height(70, {40}), 110.0);
        QCOMPARE(corner_menu_hidden_offset(400, 100), QPointF(400, -100));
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
        const auto central = central_section_lines(400, 100, 30, 10, 0, 0, 1);
        QCOMPARE(central.first, QRectF(0, 10, 140, 10));
        QCOMPARE(central.second, QRectF(260, 10, 140, 10));
    }
};

QTEST_GUILESS_MAIN(TestDialogGeometry)
#include "tst_dialog_geometry.moc"
