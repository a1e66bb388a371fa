/*
 * Shows the label widgets and some neighbours (tabs, spinner, separators, live dots, colour
 * scheme) in real QML scenes and checks their properties and drawn pixels. Each case builds its
 * own harness, loads a scene and stops with the QML errors if that fails, then reaches the items
 * through aliases on the root. Animations, hover and layout need the event loop, so such checks
 * wait or retry instead of comparing at once. The colour scheme is shared by the whole process, so
 * the case that loads another one must put the built-in colours back.
 */
#include "uix/behaviors/hover_manager.h"
#include "uix/testing/render_harness.h"
#include "uix/theme/fonts.h"
#include "uix/theme/theme.h"

#include "core/theme/color_scheme.h"

#include <QFontInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryFile>
#include <QtTest>

using namespace brimla;
using namespace brimla::testing;

class TestLabelWidgets : public QObject
{
    Q_OBJECT

private slots:
    void field_label_weights()
    {
        RenderHarness h;
        QQuickItem* root = h.show(R"(
import QtQuick
import Brimla.Uix
Item {
    width: 400; height: 300
    property alias plain: plain
    property alias bold: bold
    FieldLabel { id: plain; width: 120; text: "Lap times of the day" }
    FieldLabel { id: bold; y: 100; width: 300; text: "Best"; weight: "bold" }
}
)");
        QVERIFY2(root, qPrintable(h.errors().join('\n')));
        auto* plain = root->property("plain").value<QQuickItem*>();
        auto* bold = root->property("bold").value<QQuickItem*>();
        const QFont pf = plain->property("font").value<QFont>();
        const QFont bf = bold->property("font").value<QFont>();
        // The first label sets neither size nor weight, so these are the defaults: 20 pixels,
        // light, in the text family.
        QCOMPARE(pf.pixelSize(), 20);
        QCOMPARE(pf.weight(), FontRegistry::weight("light"));
        QCOMPARE(bf.weight(), QFont::Bold);
        QCOMPARE(pf.family(), FontRegistry::families().text);
        // Wrapped at its own width.
        QVERIFY(plain->property("lineCount").toInt() > 1);
        // The extra half pixel allows for fractional text widths.
        QVERIFY(plain->property("contentWidth").toReal() <= 120.5);
    }

    // A fitted label shrinks a text a little too long for it; a longer one is cut, and the
    // whole text shows in a tooltip under the pointer.
    void fitted_label_shrinks_then_cuts_with_a_tooltip()
    {
        RenderHarness h(QSize(400, 200));
        QQuickItem* root = h.show(R"(
import QtQuick
import QtQuick.Controls
import Brimla.Uix
Item {
    width: 400; height: 200
    property alias shrunk: shrunk
    property alias cut: cut
    readonly property bool tip_shown: cut.ToolTip.visible
    readonly property string tip_text: cut.ToolTip.text
    FittedFieldLabel { id: shrunk; width: 95; height: 30; text: "Miata MX-5"; minimum_font_size: 12 }
    FittedFieldLabel { id: cut; y: 100; width: 95; height: 30; text: "Miata MX-5 Cup Car, Team Ardent"; minimum_font_size: 12 }
}
)");
        QVERIFY2(root, qPrintable(h.errors().join('\n')));
        auto* shrunk = root->property("shrunk").value<QQuickItem*>();
        auto* cut = root->property("cut").value<QQuickItem*>();
        // Waits until the text has been laid out; before that the width and the truncated flag say
        // nothing.
        QTRY_VERIFY(shrunk->property("contentWidth").toReal() > 0);
        QVERIFY(!shrunk->property("truncated").toBool());
        QVERIFY(shrunk->property("contentWidth").toReal() <= 95.5);
        // A label that fits by shrinking leaves its tooltip text empty; only the cut one fills it.
        QCOMPARE(shrunk->property("tooltip_text").toString(), QString());
        QVERIFY(cut->property("truncated").toBool());
        QCOMPARE(cut->property("tooltip_text").toString(), QStringLiteral("Miata MX-5 Cup Car, Team Ardent"));
        QVERIFY(!root->property("tip_shown").toBool());
        // The point lies inside the cut label, at 40, 115 in the scene, because the label starts
        // at y 100 and is 30 high.
        QTest::mouseMove(h.window(), cut->mapToScene(QPointF(40, 15)).toPoint());
        QTRY_VERIFY(root->property("tip_shown").toBool());
        QCOMPARE(root->property("tip_text").toString(), QStringLiteral("Miata MX-5 Cup Car, Team Ardent"));
        // The label ends at x 95 and starts at y 100, so this point is outside it and the tooltip
        // has to go.
        QTest::mouseMove(h.window(), QPoint(300, 60));
        QTRY_VERIFY(!root->property("tip_shown").toBool());
    }

    // The scene does not import Brimla.Uix and names no family, so the text font can only come
    // from the application's default.
    void a_text_without_a_family_is_in_the_text_font()
    {
        RenderHarness h;
        QQuickItem* root = h.show(R"(
import QtQuick
Item {
    width: 200; height: 50
    property alias plain: plain
    Text { id: plain; text: "Create Event"; font.pixelSize: 16 }
}
)");
        QVERIFY2(root, qPrintable(h.errors().join('\n')));
        const QFont font = root->property("plain").value<QQuickItem*>()->property("font").value<QFont>();
        // QFontInfo names the family that is really used, where the QFont itself only holds the
        // one asked for.
        QCOMPARE(QFontInfo(font).family(), FontRegistry::families().text);
        QCOMPARE(font.pixelSize(), 16);
    }

    void compact_labels_fit_their_target()
    {
        RenderHarness h(QSize(400, 200), Qt::black);
        QQuickItem* root = h.show(R"(
import QtQuick
import Brimla.Uix
Item {
    width: 400; height: 200
    property alias full: full
    property alias half: half
    ScaledCompactLabel { id: full; x: 0; width: 200; height: 100; text: "8888"; color: "white"; font_size: 60
                         scale_target_width: 1000 }
    ScaledCompactLabel { id: half; x: 200; width: 200; height: 100; text: "8888"; color: "white"; font_size: 60
                         scale_target_width: texture_width / 2 }
}
)");
        QVERIFY2(root, qPrintable(h.errors().join('\n')));
        auto* full = root->property("full").value<QQuickItem*>();
        auto* half = root->property("half").value<QQuickItem*>();
        // The target of "half" is bound to half its own texture width, which gives 0.5 whatever
        // the font measures. The 1000 of "full" is wider than the text, and a label is not
        // enlarged, so it stays at 1.
        QCOMPARE(half->property("_scale").toDouble(), 0.5);
        QCOMPARE(full->property("_scale").toDouble(), 1.0);
        QTest::qWait(50);
        const QImage shot = h.grab_window();
        // Each label gets its own 200 pixel wide cut of the picture, so both are measured in the
        // same coordinates and both centres are expected at 100, 50.
        const QRect a = RenderHarness::color_bounds(shot.copy(0, 0, 200, 200), Qt::white, 60);
        const QRect b = RenderHarness::color_bounds(shot.copy(200, 0, 200, 200), Qt::white, 60);
        QVERIFY(a.width() > 60);
        // Doubling the smaller width doubles its rounding error as well, hence the margin of 4
        // pixels.
        QVERIFY(std::abs(b.width() * 2 - a.width()) <= 4);
        // Drawn about the centre, and only as tall as the glyphs.
        QVERIFY(std::abs(a.center().x() - 100) <= 2 && std::abs(a.center().y() - 50) <= 2);
        QVERIFY(std::abs(b.center().x() - 100) <= 2 && std::abs(b.center().y() - 50) <= 2);
        // The item is 100 high, but the drawn height must match the texture, which holds the
        // glyphs and no line spacing.
        QVERIFY(std::abs(a.height() - full->property("texture_height").toDouble()) <= 2);
    }

    // "ignore" is the one behaviour for which the row keeps its normal colour under the pointer.
    void row_body_tints_under_the_pointer_data()
    {
        QTest::addColumn<QString>("behavior");
        QTest::addColumn<bool>("tinted");
        QTest::newRow("process") << "process" << true;
        QTest::newRow("grab") << "grab" << true;
        QTest::newRow("ignore") << "ignore" << false;
    }
    void row_body_tints_under_the_pointer()
    {
        QFETCH(QString, behavior);
        QFETCH(bool, tinted);
        // The magenta window differs clearly from the row colours, so the corner check can tell
        // the window from the row.
        RenderHarness h(QSize(300, 200), QColor(255, 0, 255));
        HoverManager manager;
        // Hover goes through the manager, which has to know the window before the pointer is
        // moved. It is taken off the window again at the end, while the harness still exists.
        manager.register_window(h.window());
        QQuickItem* root = h.show(QStringLiteral(R"(
import QtQuick
import Brimla.Uix
Item {
    width: 300; height: 200
    property alias row: row
    ButtonBoxLayout { id: row; x: 20; y: 20; width: 200; height: 60; touch_behavior: "%1" }
}
)").arg(behavior).toUtf8());
        QVERIFY2(root, qPrintable(h.errors().join('\n')));
        const QColor bg = Theme::colors().default_items_bg_color;
        const QColor hover = Theme::colors().default_items_bg_hover_color;
        // Lies inside the row, which covers x 20 to 220 and y 20 to 80, and keeps clear of the
        // rounded corners. It holds 160 by 40, or 6400, pixels, so a count above 6000 means nearly
        // all of it has the colour.
        const QRect inner(40, 30, 160, 40);
        QVERIFY(RenderHarness::count_color(h.grab_window(), bg, 2, inner) > 6000);
        QTest::mouseMove(h.window(), QPoint(100, 50));
        QTest::mouseMove(h.window(), QPoint(104, 52));
        const QColor expected = tinted ? hover : bg;
        QTRY_VERIFY(RenderHarness::count_color(h.grab_window(), expected, 2, inner) > 6000);
        // Rounded corners: the very corner shows the window.
        QCOMPARE(h.grab_window().pixelColor(20, 20), QColor(255, 0, 255));
        manager.unregister_window();
    }

    // The index counts from the end of the tab bar: 0 puts the new label last and 1 puts it before
    // the last one.
    void tabs_insert_from_the_end()
    {
        RenderHarness h(QSize(600, 400));
        QQuickItem* root = h.show(R"(
import QtQuick
import QtQuick.Controls
import Brimla.Uix
Item {
    width: 600; height: 400
    property alias tabs: tabs
    property var switched: []
    function add(title, index) {
        const c = Qt.createComponent("qrc:/qt/qml/Brimla/Uix/tabs/FixedMDTabs.qml")
        const page = Qt.createQmlObject("import QtQuick.Controls\nPage { title: '" + title + "' }", tabs)
        tabs.add_widget(page, index)
        return page
    }
    function label(i) { return tabs.tab_bar.itemAt(i).text }
    FixedMDTabs {
        id: tabs
        anchors.fill: parent
        onTab_switch: (t, tab, label, text) => switched = switched.concat([text])
        Page { title: "Home" }
        Page { title: "Events" }
    }
}
)");
        QVERIFY2(root, qPrintable(h.errors().join('\n')));
        auto* tabs = root->property("tabs").value<QQuickItem*>();
        auto* bar = tabs->findChild<QQuickItem*>("tab_bar");
        auto* carousel = tabs->findChild<QQuickItem*>("carousel");
        // Reads the labels from the tab bar in the order shown, through a function of the scene.
        // Reading the pages instead would give another order once a tab has been inserted.
        auto labels = [&]() {
            QStringList out;
            const int n = bar->property("count").toInt();
            for (int i = 0; i < n; ++i) {
                QVariant t;
                QMetaObject::invokeMethod(root, "label", Q_RETURN_ARG(QVariant, t), Q_ARG(QVariant, i));
                out << t.toString();
            }
            return out;
        };
        QCOMPARE(labels(), (QStringList{"Home", "Events"}));
        QVariant page;
        QMetaObject::invokeMethod(root, "add", Q_RETURN_ARG(QVariant, page), Q_ARG(QVariant, "Event"),
                                  Q_ARG(QVariant, 1));
        // Index 1 with "Home" and "Events" present leaves one label behind the new one. Counted
        // from the front, 1 would give the same result here; the index 0 below settles it, since
        // "Dashboard" lands last.
        QCOMPARE(labels(), (QStringList{"Home", "Event", "Events"}));
        QMetaObject::invokeMethod(root, "add", Q_RETURN_ARG(QVariant, page), Q_ARG(QVariant, "Dashboard"),
                                  Q_ARG(QVariant, 0));
        QCOMPARE(labels(), (QStringList{"Home", "Event", "Events", "Dashboard"}));
        // Pages are appended to the carousel whatever the index; choosing a label shows its page.
        QCOMPARE(carousel->property("count").toInt(), 4);
        QVERIFY(!carousel->property("interactive").toBool());
        // The carousel holds Home, Events, Event, Dashboard, while the labels read Home, Event,
        // Events, Dashboard. Label 1 therefore has to lead to page 2; passing the index straight
        // through would show "Events".
        bar->setProperty("currentIndex", 1);
        QTRY_COMPARE(carousel->property("index").toInt(), 2);
        QCOMPARE(root->property("switched").toStringList().last(), QStringLiteral("Event"));
    }

    // The second dot is made later than the first and must still have the same opacity, so the
    // phase cannot depend on when a dot was created.
    void live_indicators_blink_together()
    {
        RenderHarness h(QSize(200, 100), Qt::black);
        QQuickItem* root = h.show(R"(
import QtQuick
import Brimla.Uix
Item {
    id: scene
    width: 200; height: 100
    property alias a: a
    property alias c: c
    property var b: null
    PulseLiveIndicatorIcon { id: a; x: 10; y: 10 }
    PulseLiveIndicatorIcon { id: c; x: 100; y: 10; enabled: false }
    function make() {
        b = Qt.createComponent("qrc:/qt/qml/Brimla/Uix/icons/PulseLiveIndicatorIcon.qml").createObject(scene, { x: 50, y: 10 })
    }
}
)");
        QVERIFY2(root, qPrintable(h.errors().join('\n')));
        auto* a = root->property("a").value<QQuickItem*>();
        auto* c = root->property("c").value<QQuickItem*>();
        QCOMPARE(a->width(), 20.0);
        // Without this pause both dots would start almost together, and equal opacities would
        // prove nothing.
        QTest::qWait(300);
        QMetaObject::invokeMethod(root, "make");
        auto* b = root->property("b").value<QQuickItem*>();
        QVERIFY(b);
        double low = 1.0;
        // Twelve samples 100 ms apart cover about 1.2 s. The lowest value is kept because two dots
        // that never changed would pass the comparison too.
        for (int i = 0; i < 12; ++i) {
            QCOMPARE(a->opacity(), b->opacity());
            low = std::min(low, a->opacity());
            QTest::qWait(100);
        }
        QVERIFY(low < 0.8);  // it does blink
        // A disabled indicator is fully transparent, not just still; the pixel count for its place
        // at the end confirms it.
        QCOMPARE(c->opacity(), 0.0);
        const QImage shot = h.grab_window();
        // The dot may be caught at a dim moment, where it mixes with the black window, so the
        // colour match is loose.
        QVERIFY(RenderHarness::count_color(shot, QColor(0x5C, 0xB3, 0x38), 90, QRect(10, 10, 20, 20)) > 30);
        QCOMPARE(RenderHarness::count_color(shot, QColor(0x5C, 0xB3, 0x38), 90, QRect(100, 10, 20, 20)), 0);
    }

    // The dot starts at x -300, well to the left of the window, and is later moved inside. Frames
    // are counted in both states.
    void live_indicator_blinks_only_on_screen()
    {
        RenderHarness h(QSize(200, 100), Qt::black);
        QQuickItem* root = h.show(R"(
import QtQuick
import Brimla.Uix
Item {
    width: 200; height: 100
    property alias a: a
    PulseLiveIndicatorIcon { id: a; x: -300; y: 10 }
}
)");
        QVERIFY2(root, qPrintable(h.errors().join('\n')));
        auto* a = root->property("a").value<QQuickItem*>();
        int frames = 0;
        // The signal can come from the render thread. The direct connection counts at the moment
        // of the swap, where a queued one would wait for this thread's event loop.
        connect(h.window(), &QQuickWindow::frameSwapped, this, [&] { ++frames; }, Qt::DirectConnection);
        // The window's first frames (late on a busy machine) come and go: a blinking dot
        // would keep asking for more.
        QElapsedTimer settling;
        settling.start();
        // Starting from -1 makes the loop run at least once. It ends when 200 ms pass without a
        // new frame, or after about 3 s if the window never comes to rest.
        for (int seen = -1; seen != frames && settling.elapsed() < 3000;) {
            seen = frames;
            QTest::qWait(200);
        }
        // Beside the window it asks for no frames (one stray frame of a busy machine aside; a
        // dot that kept blinking would ask for about seven in this time), ...
        frames = 0;
        QTest::qWait(500);
        QVERIFY2(frames <= 1, qPrintable(QString::number(frames)));
        // ... inside it blinks again.
        a->setX(10);
        // The dot may be at any point of its curve, so the check only asks for a change from this
        // value, not for a certain opacity.
        const double before = a->opacity();
        QTRY_VERIFY(a->opacity() != before);
        // The counter goes on from the quiet stretch, where it reached 1 at most. More than 2
        // means that the window is being redrawn again.
        QTRY_VERIFY(frames > 2);
    }

    void separators()
    {
        RenderHarness h(QSize(400, 300), Qt::black);
        QQuickItem* root = h.show(R"(
import QtQuick
import QtQuick.Layouts
import Brimla.Uix
ColumnLayout {
    width: 400; height: 300
    spacing: 0
    property alias band: band
    HSeparator { id: band; text: "Settings" }
    HLineSeparator { }
    LeftSectionSeparator { text: "Channel"; separator_color: "white" }
    Item { Layout.fillHeight: true }
}
)");
        QVERIFY2(root, qPrintable(h.errors().join('\n')));
        auto* band = root->property("band").value<QQuickItem*>();
        QCOMPARE(band->height(), 50.0);
        QTest::qWait(50);
        const QImage shot = h.grab_window();
        // The band covers 400 by 50, or 20000, pixels. Asking for 15000 leaves room for the
        // letters of its heading.
        QVERIFY(RenderHarness::count_color(shot, Theme::colors().accent_color, 4, QRect(0, 0, 400, 50)) > 15000);
        // The faint line of HLineSeparator across the whole width at its centre (y 52).
        const int line = std::max(shot.pixelColor(200, 52).red(), shot.pixelColor(200, 53).red());
        QVERIFY2(line > 30, qPrintable(QString::number(line)));
        // The band ends at y 50 and the spacing is 0, so these rows lie above and below the line.
        // They must be black, which shows that the line is thin and not a filled strip.
        QCOMPARE(std::max(shot.pixelColor(200, 50).red(), shot.pixelColor(200, 55).red()), 0);
        // The section line runs to the right of the heading.
        int lit = 0;
        // The area starts at x 200, beyond the short heading, so what is lit there belongs to the
        // line. It is 180 pixels wide, and a line one pixel high needs to cover most of that to
        // pass 150.
        for (int x = 200; x < 380; ++x)
            for (int y = 55; y < 90; ++y)
                lit += shot.pixelColor(x, y).red() > 200;
        QVERIFY(lit > 150);
    }

    // The name carries both HTML tags and the toolkit's own square bracket markup, so either kind
    // would show if it were interpreted.
    void field_label_markup_switch()
    {
        RenderHarness h(QSize(400, 300), Qt::black);
        QQuickItem* root = h.show(R"(
import QtQuick
import Brimla.Uix
Item {
    width: 400; height: 300
    property string name: "<b>Evil</b> [color=ff0000]red[/color]"
    property alias plain: plain
    property alias marked: marked
    property alias mixed: mixed
    FieldLabel { id: plain; width: 380; text: parent.name }
    FieldLabel { id: marked; y: 60; width: 380; markup: true; color: "white"
                 text: "[color=00ff00]Lap[/color] 7" }
    FieldLabel { id: mixed; y: 120; width: 380; markup: true; text: "[b]" + Markup.escape(parent.name) + "[/b]" }
}
)");
        QVERIFY2(root, qPrintable(h.errors().join('\n')));
        auto* plain = root->property("plain").value<QQuickItem*>();
        auto* marked = root->property("marked").value<QQuickItem*>();
        auto* mixed = root->property("mixed").value<QQuickItem*>();
        // Plain by default: the outside text stands as it is, tags and all.
        QCOMPARE(plain->property("textFormat").toInt(), int(Qt::PlainText));
        QCOMPARE(plain->property("text").toString(), root->property("name").toString());
        // With markup on, the toolkit's markup is converted and drawn.
        QCOMPARE(marked->property("markup_text").toString(), QStringLiteral("[color=00ff00]Lap[/color] 7"));
        // The text as written stays in markup_text, while text holds the rich text made from it.
        // That is how the label can go back to the plain form when markup is switched off.
        QCOMPARE(marked->property("text").toString(),
                 QStringLiteral("<span style=\"color:#00ff00\">Lap</span> 7"));
        // This one picture also serves the red check further down, so it has to be taken before
        // the name changes.
        const QImage shot = h.grab_window();
        QVERIFY(RenderHarness::count_color(shot, QColor(0, 255, 0), 40, RenderHarness::item_rect(marked)) > 20);
        // An escaped outside text inside markup shows as written: no bold, no red from it.
        QCOMPARE(mixed->property("text").toString(),
                 QStringLiteral("<b>&lt;b&gt;Evil&lt;/b&gt; [color=ff0000]red[/color]</b>"));
        QCOMPARE(RenderHarness::count_color(shot, QColor(255, 0, 0), 60, RenderHarness::item_rect(mixed)), 0);
        // The markup follows its binding.
        root->setProperty("name", QStringLiteral("Bob"));
        // The new name passes through the escaping and the conversion again, which shows that the
        // text is not fixed at its first value.
        QTRY_COMPARE(mixed->property("text").toString(), QStringLiteral("<b>Bob</b>"));
        QCOMPARE(plain->property("text").toString(), QStringLiteral("Bob"));
        // Switched off, the markup text is shown plain again.
        marked->setProperty("markup", false);
        QCOMPARE(marked->property("text").toString(), QStringLiteral("[color=00ff00]Lap[/color] 7"));
        QCOMPARE(marked->property("textFormat").toInt(), int(Qt::PlainText));
    }

    void spinner_text_from_a_stored_preference()
    {
        RenderHarness h(QSize(400, 300));
        QQuickItem* root = h.show(R"(
import QtQuick
import Brimla.Uix
Item {
    width: 400; height: 300
    property string stored: "Metric"
    property alias spinner: spinner
    BetterSpinner { id: spinner; width: 200; height: 40; text: parent.stored
                    values: ["Imperial", "Metric", "Mixed"] }
}
)");
        QVERIFY2(root, qPrintable(h.errors().join('\n')));
        auto* spinner = root->property("spinner").value<QQuickItem*>();
        // The index is not set in the scene; it follows from finding "Metric" second in the
        // values.
        QCOMPARE(spinner->property("currentIndex").toInt(), 1);
        QCOMPARE(spinner->property("displayText").toString(), QStringLiteral("Metric"));
        // A text the values do not hold is shown with nothing selected.
        root->setProperty("stored", QStringLiteral("Nautical"));
        QCOMPARE(spinner->property("displayText").toString(), QStringLiteral("Nautical"));
        QCOMPARE(spinner->property("currentIndex").toInt(), -1);
        // New values keep the shown text and select it once they hold it.
        spinner->setProperty("values", QStringList{"Nautical", "Metric"});
        // "Nautical" was kept while nothing matched it, and the new list has it first, so the
        // index goes from -1 to 0 without the text being set again.
        QCOMPARE(spinner->property("currentIndex").toInt(), 0);
        QCOMPARE(spinner->property("text").toString(), QStringLiteral("Nautical"));
        // Picking an option sets the text (as the popup does: the index, then activated).
        spinner->setProperty("currentIndex", 1);
        QMetaObject::invokeMethod(spinner, "activated", Q_ARG(int, 1));
        QCOMPARE(spinner->property("text").toString(), QStringLiteral("Metric"));
    }

    void colour_scheme_in_qml_follows_the_installed_file()
    {
        // The built-in medium background is 303030; the installed colour file makes it 282828,
        // and widget rules read the palette as loaded.
        RenderHarness h;
        QQuickItem* root = h.show(R"(
import QtQuick
import Brimla.Theme
Item { function medium() { return ColorScheme.get_medium_background() } }
)");
        QVERIFY2(root, qPrintable(h.errors().join('\n')));
        // Asks through QML every time, so a colour kept from an earlier call would show up as a
        // wrong result.
        const auto medium = [&]() {
            QVariant c;
            QMetaObject::invokeMethod(root, "medium", Q_RETURN_ARG(QVariant, c));
            return c.value<QColor>();
        };
        QCOMPARE(medium(), QColor(0x30, 0x30, 0x30));
        ColorScheme::init_from_config(QStringLiteral(BRIMLA_SOURCE_DIR "/resource/theme/color_scheme.json"));
        QCOMPARE(medium(), QColor(0x28, 0x28, 0x28));
        // Back to the built-in colours for the other cases.
        QTemporaryFile defaults;
        // The file has no name until it is opened, and the loader below needs the name.
        QVERIFY(defaults.open());
        QJsonObject builtin;
        // The first entry spells out std::pair so that the type of the list can be deduced; the
        // others take theirs from it.
        for (const auto& [key, hex] : {std::pair{"medium_background", "303030"}, {"dark_background", "202020"},
                                       {"normal_background", "FFFFFF"}, {"divider", "B6B6B6"}})
            builtin.insert(QLatin1String(key), QLatin1String(hex));
        defaults.write(QJsonDocument(builtin).toJson());
        // Closing writes the buffered text to disk before it is read by name. The file itself
        // stays until the object goes out of scope.
        defaults.close();
        ColorScheme::init_from_config(defaults.fileName());
        // Confirms that the built-in value is back, as the palette outlives this case.
        QCOMPARE(medium(), QColor(0x30, 0x30, 0x30));
    }
};

QTEST_MAIN(TestLabelWidgets)
#include "tst_label_widgets.moc"
