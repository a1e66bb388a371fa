/*
 * Shows the QML Toast and Snackbar in a render harness and checks what they display, how the
 * Snackbar's button signal is handled and when both close. The timed tests install a ManualClock
 * as the default clock before they build the scene, so a popup's duration runs out only through
 * advance(). The real waits merely let the event loop run. Each scene exposes its popup through an
 * alias on the root item, and the tests read its state by property name.
 */
#include "core/timing/clock.h"
#include "uix/popup/toasts.h"
#include "uix/testing/render_harness.h"

#include <QtTest>

using namespace brimla;
using namespace brimla::testing;

class TestPopups : public QObject {
    Q_OBJECT

private slots:
    void toast_shows_what_code_asks_for_and_closes()
    {
        // The toast closes on the toolkit clock.
        ManualClock clock(50.0);
        Clock::set_default_clock(&clock);
        // Locals are destroyed in reverse order: the harness goes first, then this guard clears
        // the default clock, then the clock itself dies. A failing QVERIFY returns early and still
        // runs the guard.
        auto restore = qScopeGuard([] { Clock::set_default_clock(nullptr); });
        RenderHarness h(QSize(400, 300), QColor(200, 0, 0));
        QQuickItem* root = h.show(R"(
import QtQuick
import Brimla.Uix
Item {
    width: 400; height: 300
    property alias toast: toast
    Toast { id: toast; global: true }
}
)");
        QVERIFY2(root, qPrintable(h.errors().join('\n')));
        auto* popup = root->property("toast").value<QObject*>();
        QVERIFY(popup);
        // A name from outside is shown as it stands, never as markup.
        QCOMPARE(h.engine()->singletonInstance<Toasts*>(qmlTypeId("Brimla.Uix", 1, 0, "Toasts")), &Toasts::instance());
        toast(QStringLiteral("<b>Preset</b> [b]saved[/b]"), 0.3);
        QTRY_VERIFY(popup->property("visible").toBool());
        QCOMPARE(popup->property("text").toString(), QStringLiteral("<b>Preset</b> [b]saved[/b]"));
        QTRY_VERIFY(popup->property("opacity").toDouble() > 0.99);
        const QImage shot = h.grab_window();
        // The toast's dark background (90 % over the red window) appears in its lower part only.
        const QColor toast_bg(43, 23, 23);
        // In the colour above, the red window adds 0.1 * 200 = 20 to the red channel alone, hence
        // 43 against 23.
        const QRect lower(0, 150, 400, 150);
        QVERIFY(RenderHarness::count_color(shot, toast_bg, 10, lower) > 200);
        QCOMPARE(RenderHarness::count_color(shot, toast_bg, 10, QRect(0, 0, 400, 150)), 0);
        // This uses up 0.29 of the 0.3, and the later step of 0.02 makes it 0.31. The short wait
        // gives a premature close time to show.
        clock.advance(0.29);
        QTest::qWait(50);
        QVERIFY(popup->property("visible").toBool());
        clock.advance(0.02);
        QTRY_VERIFY_WITH_TIMEOUT(!popup->property("visible").toBool(), 3000);
    }

    void snackbar_action()
    {
        RenderHarness h;
        QQuickItem* root = h.show(R"(
import QtQuick
import Brimla.Uix
Item {
    width: 400; height: 300
    property alias bar: bar
    property int retries: 0
    Snackbar { id: bar; text: "Failed to load"; button_text: "RETRY"; onButton_pressed: retries++ }
}
)");
        QVERIFY2(root, qPrintable(h.errors().join('\n')));
        auto* bar = root->property("bar").value<QObject*>();
        QMetaObject::invokeMethod(bar, "show");
        QTRY_VERIFY(bar->property("opacity").toDouble() > 0.99);
        // Emits the signal directly, without a mouse click. The handler runs within the call, so
        // retries can be compared at once.
        QMetaObject::invokeMethod(bar, "button_pressed");
        QCOMPARE(root->property("retries").toInt(), 1);
    }

    void snackbar_closes_after_its_duration_on_the_clock()
    {
        ManualClock clock(50.0);
        Clock::set_default_clock(&clock);
        auto restore = qScopeGuard([] { Clock::set_default_clock(nullptr); });
        RenderHarness h;
        QQuickItem* root = h.show(R"(
import QtQuick
import Brimla.Uix
Item {
    width: 400; height: 300
    property alias bar: bar
    Snackbar { id: bar; text: "Failed to load"; duration: 5 }
}
)");
        QVERIFY2(root, qPrintable(h.errors().join('\n')));
        auto* bar = root->property("bar").value<QObject*>();
        QMetaObject::invokeMethod(bar, "show");
        QTRY_VERIFY(bar->property("opened").toBool());
        // The clock moves from 50.0 to 54.9, short of the end at 55.0, and then to 55.1.
        clock.advance(4.9);
        QTest::qWait(50);
        QVERIFY(bar->property("visible").toBool());
        clock.advance(0.2);
        QTRY_VERIFY(!bar->property("visible").toBool());
    }
};

QTEST_MAIN(TestPopups)
#include "tst_popups.moc"
