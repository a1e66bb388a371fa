/*
 * Opens the popup dialogs in a window and checks what a user would meet: sizes, answers, key
 * routing, timed closing, lifetime and pixels. Most tests load the same QML scene through a
 * RenderHarness, call one of its functions by name to open a dialog, then send mouse and key
 * events to the window. Dialog callbacks append to the scene's answers list, which the C++ side
 * reads back, while two counters on the scene show whether input slipped past the overlays. Tests
 * wait for a dialog to be open before they click, because button positions are read from the live
 * layout. The default clock and the colour scheme are shared by the process, so tests that replace
 * them do it before the scene is made.
 */
#include "core/theme/color_scheme.h"
#include "core/timing/clock.h"
#include "uix/testing/render_harness.h"
#include "uix/testing/warning_catcher.h"

#include <QTemporaryFile>
#include <QtTest>

using namespace brimla;
using namespace brimla::testing;

namespace {

// A window-filling scene with helpers the tests call: the dialog builders, a drop-down menu and
// a fly-in panel, and a key handler behind them that records keys nothing else took.
const char* SCENE = R"(
import QtQuick
import Brimla.Uix
Item {
    id: scene
    anchors.fill: parent
    focus: true
    property var answers: []
    property int keys_behind: 0
    property int clicks_behind: 0
    property alias menu: menu
    property alias panel: panel
    Keys.onPressed: (event) => { scene.keys_behind++ }
    MouseArea { anchors.fill: parent; onClicked: scene.clicks_behind++ }
    function note(x) { scene.answers = scene.answers.concat([x]) }
    function dialog(w, h) {
        const c = Qt.createComponent("qrc:/qt/qml/Brimla/Uix/popup/ResponsiveDialog.qml")
        const d = c.createObject(scene, { "requested_width": w, "requested_height": h, "title": "T" })
        d.open()
        return d
    }
    function hinted(hx, hy) {
        const c = Qt.createComponent("qrc:/qt/qml/Brimla/Uix/popup/ResponsiveDialog.qml")
        const d = c.createObject(scene, { "size_hint_x": hx, "size_hint_y": hy })
        d.open()
        return d
    }
    function confirm() { return Dialogs.confirm_popup("Confirm", "Remove gauge?", (a) => scene.note(a)) }
    function ok() { let d = null; d = Dialogs.ok_popup("Saved", "Done", () => scene.note(d.opened)); return d }
    function editor() {
        const c = Qt.createComponent("qrc:/qt/qml/Brimla/Uix/label/FieldLabel.qml")
        return Dialogs.editor_popup("Edit", c.createObject(scene, { "text": "x" }), (a) => scene.note(a))
    }
    function timed_editor() {
        const c = Qt.createComponent("qrc:/qt/qml/Brimla/Uix/label/FieldLabel.qml")
        return Dialogs.editor_popup("Model", c.createObject(scene, { "text": "x" }), (a) => scene.note(a),
                                    null, null, false, 30)
    }
    function quiet_popup() {
        const c = Qt.createComponent("qrc:/qt/qml/Brimla/Uix/popup/AutoDismissPopup.qml")
        const p = c.createObject(scene, { "auto_dismiss_time": 3, "width": 100, "height": 100 })
        p.open()
        return p
    }
    function choice() { return Dialogs.choice_popup("Pick", "Which?", [3, "b"], (c) => scene.note(c)) }
    function number(min, max, filter, precision) {
        return Dialogs.number_editor_popup("Number", "Enter", 5, min, max, precision, filter, (a) => scene.note(a))
    }
    function text_input(filter) {
        return Dialogs.text_input_popup("Name", "lap", (a, t) => scene.note([a, t, d_visible()]), filter)
    }
    property var last_text_dialog: null
    function d_visible() { return scene.last_text_dialog ? scene.last_text_dialog.opened : null }
    function progress() { return Dialogs.progress_popup("Loading", "Please wait", () => scene.note("closed")) }
    function center(item) { return item.mapToItem(null, item.width / 2, item.height / 2) }
    function button(d, text) {
        for (const b of d.buttons) if (b.text === text) return b
        return null
    }
    FixedMDDropdownMenu {
        id: menu
        caller: scene
        items: [{ "text": "One" }, { "text": "Two" }]
    }
    FlyinPanel {
        id: panel
        width: 250
        height: parent.height
        Rectangle { color: "navy" }
        Rectangle { color: "gray" }
    }
}
)";

// An empty variant, or one that holds something other than an object, comes out as null. A scene
// function that returned nothing therefore shows up as a null dialog in the caller's check.
QObject* obj(const QVariant& v)
{
    return v.value<QObject*>();
}

// QML functions without typed parameters take and return QVariant, so the arguments are wrapped as
// such and the result is unpacked to the object it holds. `args` must match the function's
// parameters in number and order, as in call(root, "dialog", {400, 200}) for dialog(w, h).
QObject* call(QQuickItem* root, const char* fn, QVariantList args = {})
{
    QVariant ret;
    bool ok = false;
    switch (args.size()) {
    case 0: ok = QMetaObject::invokeMethod(root, fn, Q_RETURN_ARG(QVariant, ret)); break;
    case 1: ok = QMetaObject::invokeMethod(root, fn, Q_RETURN_ARG(QVariant, ret), Q_ARG(QVariant, args[0])); break;
    case 2: ok = QMetaObject::invokeMethod(root, fn, Q_RETURN_ARG(QVariant, ret), Q_ARG(QVariant, args[0]),
                                           Q_ARG(QVariant, args[1])); break;
    case 4: ok = QMetaObject::invokeMethod(root, fn, Q_RETURN_ARG(QVariant, ret), Q_ARG(QVariant, args[0]),
                                           Q_ARG(QVariant, args[1]), Q_ARG(QVariant, args[2]),
                                           Q_ARG(QVariant, args[3])); break;
    // Argument counts other than 0, 1, 2 and 4 end here with `ok` still false, so a scene function
    // with three parameters needs a case of its own first. The caller gets the warning below and a
    // null object.
    default: break;
    }
    if (!ok)
        qWarning("call of %s failed", fn);
    return obj(ret);
}

// Finds the button by its exact text through the scene's button(), then has center() map its
// middle to window coordinates, which is what QTest::mouseClick takes. The point holds for the
// layout of this moment: the dialog must be open before the call, and the point must be fetched
// again after a resize.
QPoint button_center(QQuickItem* root, QObject* dialog, const QString& text)
{
    QVariant b, p;
    QMetaObject::invokeMethod(root, "button", Q_RETURN_ARG(QVariant, b), Q_ARG(QVariant, QVariant::fromValue(dialog)),
                              Q_ARG(QVariant, text));
    // A text that matches no button gives (0, 0), the corner of the window. A click there brings
    // no answer, so the test fails at its check of the answers.
    if (!obj(b))
        return {};
    QMetaObject::invokeMethod(root, "center", Q_RETURN_ARG(QVariant, p), Q_ARG(QVariant, b));
    return p.toPointF().toPoint();
}

// Oldest answer first, since note() appends. The entries keep the type the callback passed: a
// bool, a number, a string or, from text_input(), a list of three.
QVariantList answers(QQuickItem* root)
{
    return root->property("answers").toList();
}

// Sends a press and release per character to the item with focus, so the field needs active focus
// beforehand. Real key events let a filter or validator judge the characters one by one, which
// setting the text as a whole would not show. Characters outside Latin-1 turn into 0 and cannot be
// typed this way.
void type_text(QWindow* window, const QString& text)
{
    for (QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

// Reads `visible`, which stays true while a closing transition runs, whereas `opened` turns true
// once the opening transition is over. Null counts as closed, so waiting for !is_open(d) through a
// QPointer also ends when the dialog is freed on closing.
bool is_open(QObject* o)
{
    return o && o->property("visible").toBool();
}

// Opens the confirm dialog of the scene in `h` and grabs the window; answers the dialog body's
// rectangle, or an empty one when the dialog did not open.
QRect open_confirm_and_grab(RenderHarness& h, QImage* shot)
{
    // A scene that fails to load leaves by the same empty rectangle as a dialog that does not
    // open, so its QML errors are printed here, where they are still at hand.
    QQuickItem* root = h.show(SCENE);
    if (!root) {
        qWarning("%s", qPrintable(h.errors().join('\n')));
        return {};
    }
    QPointer<QObject> d = call(root, "confirm");
    if (!QTest::qWaitFor([&] { return d && d->property("opened").toBool(); }))
        return {};
    // `opened` speaks of the popup's state, not of a frame already drawn. The short wait lets the
    // rendering catch up before the pixels are read.
    QTest::qWait(50);
    *shot = h.grab_window();
    return RenderHarness::item_rect(qobject_cast<QQuickItem*>(obj(d->property("background"))));
}

}  // namespace

// Qt Test runs the private slots as tests, and a slot whose name ends in _data fills the table for
// the slot it is named after, which then runs once per row. The tests build their own harness and
// scene, so answers, counters and open dialogs do not carry over from one to the next.
class TestDialogs : public QObject
{
    Q_OBJECT

private slots:
    // The limits are the window less 10 on every side, and what one axis loses is added to the
    // other. For 600 x 800 in 1200 x 675 the height is cut to 655, losing 145, so the width grows
    // to 745. For 900 x 900 on the phone the width loses 420, and the height, 1320 with that
    // added, is capped at 868.
    void fitted_into_the_window_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QSizeF>("requested");
        QTest::addColumn<QSizeF>("fitted");
        QTest::newRow("desktop, confirm") << QSize(1200, 675) << QSizeF(400, 200) << QSizeF(400, 200);
        QTest::newRow("desktop, 500 x 600") << QSize(1200, 675) << QSizeF(500, 600) << QSizeF(500, 600);
        QTest::newRow("desktop, too tall") << QSize(1200, 675) << QSizeF(600, 800) << QSizeF(745, 655);
        QTest::newRow("phone, editor") << QSize(500, 888) << QSizeF(500, 300) << QSizeF(480, 320);
        QTest::newRow("phone, 500 x 600") << QSize(500, 888) << QSizeF(500, 600) << QSizeF(480, 620);
        QTest::newRow("phone, huge") << QSize(500, 888) << QSizeF(900, 900) << QSizeF(480, 868);
    }
    void fitted_into_the_window()
    {
        QFETCH(QSize, window);
        QFETCH(QSizeF, requested);
        QFETCH(QSizeF, fitted);
        RenderHarness h(window);
        QQuickItem* root = h.show(SCENE);
        QVERIFY2(root, qPrintable(h.errors().join('\n')));
        QPointer<QObject> d = call(root, "dialog", {requested.width(), requested.height()});
        QVERIFY(d);
        QTRY_VERIFY(is_open(d));
        QCOMPARE(QSizeF(d->property("width").toReal(), d->property("height").toReal()), fitted);
        // Centred in the window.
        auto* body = obj(d->property("background"));
        // The background item is the drawn body, so its rectangle tells where the dialog really
        // stands on screen, apart from the width and height the dialog reports.
        const QRect r = RenderHarness::item_rect(qobject_cast<QQuickItem*>(body));
        QTRY_COMPARE(r.center(), QRect(QPoint(0, 0), window).center());
    }

    // The parent item is 100 x 100, the window 500 x 888. Fitted to the window, 500 x 300 loses 20
    // in width and gains it in height, giving 480 x 320; limits taken from the parent would leave
    // no more than 80 either way.
    void declared_in_a_small_item_fits_the_window()
    {
        RenderHarness h(QSize(500, 888));
        QQuickItem* root = h.show(R"(
import QtQuick
import Brimla.Uix
Item {
    width: 500; height: 888
    property alias dialog: dialog
    Item {
        width: 100; height: 100
        ResponsiveDialog { id: dialog; requested_width: 500; requested_height: 300 }
    }
}
)");
        QVERIFY2(root, qPrintable(h.errors().join('\n')));
        QObject* d = obj(root->property("dialog"));
        QMetaObject::invokeMethod(d, "open");
        QTRY_VERIFY(d->property("opened").toBool());
        QCOMPARE(QSizeF(d->property("width").toReal(), d->property("height").toReal()), QSizeF(480, 320));
    }

    void refits_on_resize_and_takes_size_hints()
    {
        RenderHarness h(QSize(1200, 675));
        QQuickItem* root = h.show(SCENE);
        QVERIFY2(root, qPrintable(h.errors().join('\n')));
        QPointer<QObject> d = call(root, "dialog", {500, 600});
        QTRY_VERIFY(is_open(d));
        // The open dialog has to follow: at 400 wide, 500 x 600 is cut to 380, and the 120 lost
        // make the height 720. The new window size arrives through the event loop, hence the
        // retrying compare on the width.
        h.window()->resize(400, 800);
        QTRY_COMPARE(d->property("width").toReal(), 380.0);
        QCOMPARE(d->property("height").toReal(), 720.0);
        // Size hints are shares of the whole window, with no margin taken off: 0.9 of 400 is 360
        // and 0.7 of 800 is 560. The window keeps its new size here, so the hints are applied to
        // that and not to 1200 x 675.
        QPointer<QObject> hinted = call(root, "hinted", {0.9, 0.7});
        QTRY_VERIFY(is_open(hinted));
        QCOMPARE(hinted->property("width").toReal(), 360.0);
        QCOMPARE(hinted->property("height").toReal(), 560.0);
    }

    void confirm_answers_with_the_dialog_open()
    {
        RenderHarness h(QSize(1200, 675));
        QQuickItem* root = h.show(SCENE);
        QVERIFY2(root, qPrintable(h.errors().join('\n')));
        QPointer<QObject> d = call(root, "confirm");
        QTRY_VERIFY(d->property("opened").toBool());
        QCOMPARE(d->property("width").toReal(), 400.0);
        const QPoint cancel = button_center(root, d, "CANCEL");
        const QPoint ok = button_center(root, d, "OK");
        QVERIFY(cancel.x() < ok.x());  // in this order, right-aligned
        QTest::mouseClick(h.window(), Qt::LeftButton, {}, cancel);
        QTest::mouseClick(h.window(), Qt::LeftButton, {}, ok);
        // CANCEL passes false and OK passes true, and neither closes the dialog; that is left to
        // the callback. This is why the second click still finds its button at the point fetched
        // before the first one.
        QCOMPARE(answers(root), (QVariantList{false, true}));
        QVERIFY(is_open(d));
        // The counter belongs to a MouseArea that fills the window behind the dialog, so zero
        // means that both clicks stopped at the dialog.
        QCOMPARE(root->property("clicks_behind").toInt(), 0);
        // A touch outside the dialog neither closes it nor reaches the widget under it.
        QTest::mouseClick(h.window(), Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY(is_open(d));
        QCOMPARE(root->property("clicks_behind").toInt(), 0);
    }

    void ok_closes_before_its_callback_and_choices_answer_themselves()
    {
        RenderHarness h(QSize(500, 888));
        QQuickItem* root = h.show(SCENE);
        QVERIFY2(root, qPrintable(h.errors().join('\n')));
        // The scene's callback notes `d.opened` at the moment it runs. A true in the answers would
        // mean that the callback ran before the dialog began to close.
        QPointer<QObject> d = call(root, "ok");
        QTRY_VERIFY(d->property("opened").toBool());
        QTest::mouseClick(h.window(), Qt::LeftButton, {}, button_center(root, d, "OK"));
        QCOMPARE(answers(root), (QVariantList{false}));  // not visible any more when called
        QPointer<QObject> c = call(root, "choice");
        QTRY_VERIFY(c->property("opened").toBool());
        // The choices are the number 3 and the string "b", and the button is looked up by its text
        // "3". The answer must still be the number, so the caller can compare it with what it
        // passed in.
        QTest::mouseClick(h.window(), Qt::LeftButton, {}, button_center(root, c, "3"));
        QCOMPARE(answers(root).last().typeId(), QMetaType::Int);  // the choice itself, not its text
        QCOMPARE(answers(root).last().toInt(), 3);
    }

    void buttons_by_text()
    {
        RenderHarness h(QSize(1200, 675));
        QQuickItem* root = h.show(SCENE);
        QVERIFY2(root, qPrintable(h.errors().join('\n')));
        QPointer<QObject> d = call(root, "editor");
        QTRY_VERIFY(d->property("opened").toBool());
        QCOMPARE(d->property("width").toReal(), 500.0);
        QCOMPARE(d->property("height").toReal(), 300.0);
        // A second open of a dialog a builder opened already changes nothing.
        QSignalSpy opened(d, SIGNAL(opened()));
        QMetaObject::invokeMethod(d, "open");
        QCOMPARE(opened.count(), 0);
        // set_button_callback reaches the existing button; the callback gets the button.
        QJSEngine* js = qjsEngine(d);
        QJSValue set = js->evaluate("(function(d, s) { d.set_button_callback('OK', function(b) { s.note('new ' + b.text) }) })");
        set.call({js->toScriptValue(d.data()), js->toScriptValue(static_cast<QObject*>(root))});
        QTest::mouseClick(h.window(), Qt::LeftButton, {}, button_center(root, d, "OK"));
        // The new callback replaces the builder's. If both ran, the answers would also hold the
        // `true` that the builder's OK passes on.
        QCOMPARE(answers(root), (QVariantList{"new OK"}));
        // The exception is caught inside the script and its message returned, so the full wording
        // can be compared, with the button texts in row order. A call that did not throw would
        // return an empty string and fail the compare.
        QJSValue bad = js->evaluate("(function(d) { try { d.set_button_callback('SAVE', null); return '' } "
                                    "catch (e) { return e.message } })");
        QCOMPARE(bad.call({js->toScriptValue(d.data())}).toString(),
                 QStringLiteral("No buttons match the specified text. Available buttons: ['CANCEL', 'OK']"));
        // A second write appends; reading gives the last write; clear_buttons empties the row.
        js->evaluate("(function(d) { d.buttons = [['SAVE', null]] })").call({js->toScriptValue(d.data())});
        QCOMPARE(d->property("buttons").toList().size(), 1);
        auto* row = qobject_cast<QQuickItem*>(d->findChild<QObject*>("buttons_container"));
        QVERIFY(row);
        // The three children are CANCEL and OK from the builder and the appended SAVE, although
        // `buttons` reads back as a single entry.
        QTRY_COMPARE(row->childItems().size(), 3);
        QMetaObject::invokeMethod(d, "clear_buttons");
        QTRY_COMPARE(row->childItems().size(), 0);
        // One dismiss closes it.
        QMetaObject::invokeMethod(d, "dismiss");
        QTRY_VERIFY(!is_open(d));
    }

    // The overlays are stacked as panel, first dialog, second dialog, menu, and the presses must
    // take them off from the top: menu, second dialog, then the panel once the first dialog is
    // gone. One press may act on one layer, which is why the layer below is checked after a step.
    void escape_goes_to_the_overlay_opened_last()
    {
        RenderHarness h(QSize(1200, 675));
        QQuickItem* root = h.show(SCENE);
        QVERIFY2(root, qPrintable(h.errors().join('\n')));
        // Key events start at the item with focus and climb its parents, so the scene's own
        // handler can count a key that no overlay took only if the focus lies within the scene.
        root->forceActiveFocus();
        QObject* panel = obj(root->property("panel"));
        QObject* logic = obj(panel->property("logic"));
        QObject* menu = obj(root->property("menu"));
        QVERIFY(!panel->property("is_hidden").toBool());
        QPointer<QObject> d1 = call(root, "dialog", {400, 200});
        QPointer<QObject> d2 = call(root, "dialog", {300, 150});
        QTRY_VERIFY(is_open(d2));
        QMetaObject::invokeMethod(menu, "open");
        QTRY_COMPARE(menu->property("state").toString(), QStringLiteral("open"));
        QTest::keyClick(h.window(), Qt::Key_Escape);
        QTRY_COMPARE(menu->property("state").toString(), QStringLiteral("closed"));
        QVERIFY(is_open(d2));
        QTest::keyClick(h.window(), Qt::Key_Escape);
        QTRY_VERIFY(!is_open(d2));
        QVERIFY(is_open(d1));
        // A dialog that does not close on Escape still keeps the key.
        d1->setProperty("dismiss_on_esc", false);
        QTest::keyClick(h.window(), Qt::Key_Escape);
        QVERIFY(is_open(d1));
        QCOMPARE(root->property("keys_behind").toInt(), 0);
        // A hide that was merely scheduled would not show in `is_hidden` yet, so the pending flag
        // is checked too: the panel must not have reacted at all while a dialog was open above it.
        QVERIFY(!logic->property("hide_pending").toBool());
        QVERIFY(!panel->property("is_hidden").toBool());
        QMetaObject::invokeMethod(d1, "dismiss");
        QTRY_VERIFY(!is_open(d1));
        // Then the shown panel, and after that the key goes on.
        QTest::keyClick(h.window(), Qt::Key_Escape);
        QTRY_VERIFY(panel->property("is_hidden").toBool());
        QCOMPARE(root->property("keys_behind").toInt(), 0);
        // The focus may have moved while the overlays were open. It is put back on the scene so
        // that the last Escape, with no overlay left to take it, reaches the counting handler.
        root->forceActiveFocus();
        QTest::keyClick(h.window(), Qt::Key_Escape);
        QCOMPARE(root->property("keys_behind").toInt(), 1);
    }

    void auto_dismiss_on_the_clock()
    {
        // Time on this clock moves by advance(), so seconds pass without waiting and the limits
        // can be tested closely. The clock is declared outside the inner block and uninstalled
        // after it, so the scene, with its waits, is destroyed while the clock still exists.
        ManualClock clock(100.0);
        Clock::set_default_clock(&clock);
        {
            RenderHarness h(QSize(1200, 675));
            QQuickItem* root = h.show(SCENE);
            QVERIFY2(root, qPrintable(h.errors().join('\n')));
            QPointer<QObject> d = call(root, "dialog", {400, 200});
            d->setProperty("auto_dismiss_time", 3);
            // The scene function has already opened the dialog, before the time was set. Closing
            // and opening it again starts a wait that has the 3 seconds in place. This dialog is
            // created directly and not by a builder, so it survives being closed.
            QMetaObject::invokeMethod(d, "dismiss");
            QTRY_VERIFY(!is_open(d));
            QMetaObject::invokeMethod(d, "open");
            QTRY_VERIFY(d->property("opened").toBool());
            clock.advance(2.0);
            // A touch inside restarts the wait.
            const QRect body = RenderHarness::item_rect(qobject_cast<QQuickItem*>(obj(d->property("background"))));
            QTest::mouseClick(h.window(), Qt::LeftButton, {}, body.center());
            // Four seconds have passed since opening but two since the touch, so the dialog must
            // still be there. The next 1.1 make it 3.1 after the touch, just past the limit.
            clock.advance(2.0);
            QVERIFY(is_open(d));
            clock.advance(1.1);
            QTRY_VERIFY(!is_open(d));
            // With a callback the callback runs instead and the dialog stays.
            QJSEngine* js = qjsEngine(d);
            js->evaluate("(function(d, s) { d.auto_dismiss_callback = function() { s.note('quiet') } })")
                .call({js->toScriptValue(d.data()), js->toScriptValue(static_cast<QObject*>(root))});
            QMetaObject::invokeMethod(d, "open");
            QTRY_VERIFY(d->property("opened").toBool());
            clock.advance(3.1);
            // The list holds the one entry, so the callback ran once when the time ran out. It
            // takes the place of closing, and the dialog has to be dismissed by other means.
            QCOMPARE(answers(root), (QVariantList{"quiet"}));
            QVERIFY(is_open(d));
        }
        Clock::set_default_clock(nullptr);
    }

    void editor_dismisses_itself_whatever_the_touches()
    {
        ManualClock clock(100.0);
        Clock::set_default_clock(&clock);
        {
            RenderHarness h(QSize(1200, 675));
            QQuickItem* root = h.show(SCENE);
            QVERIFY2(root, qPrintable(h.errors().join('\n')));
            QPointer<QObject> d = call(root, "timed_editor");
            QTRY_VERIFY(d->property("opened").toBool());
            const QRect body = RenderHarness::item_rect(qobject_cast<QQuickItem*>(obj(d->property("background"))));
            // The editor's 30 seconds count from its opening: 20 and 9.9 make 29.9, still open,
            // and 0.2 more make 30.1. If the touch restarted the wait, as it does for the popup
            // below, the dialog would stay open until 50.
            clock.advance(20.0);
            QTest::mouseClick(h.window(), Qt::LeftButton, {}, body.center());
            clock.advance(9.9);
            QVERIFY(is_open(d));
            clock.advance(0.2);
            QTRY_VERIFY(!is_open(d));
            // A quiet-time popup waits from its making and restarts on touches.
            QPointer<QObject> p = call(root, "quiet_popup");
            QTRY_VERIFY(p->property("opened").toBool());
            clock.advance(2.0);
            const QRect pb = RenderHarness::item_rect(qobject_cast<QQuickItem*>(obj(p->property("background"))));
            QTest::mouseClick(h.window(), Qt::LeftButton, {}, pb.center());
            // 4.5 seconds after its making the popup is open because the touch came 2.5 ago; 0.6
            // more make 3.1 and close it.
            clock.advance(2.5);
            QVERIFY(is_open(p));
            clock.advance(0.6);
            QTRY_VERIFY(!is_open(p));
        }
        Clock::set_default_clock(nullptr);
    }

    // `value` is what the editor holds after typing and before OK, `after_focus_loss` what it
    // holds once OK has taken the focus. Typing 42 into the range 1 to 10 passes through 4, which
    // is valid and kept, then 42, which is not; on leaving, 42 is clamped to 10. A minimum and
    // maximum that are both 0 mean no range, so 12345 stays.
    void number_editor_data()
    {
        QTest::addColumn<QVariant>("min");
        QTest::addColumn<QVariant>("max");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("precision");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("range_message");
        QTest::addColumn<double>("after_focus_loss");
        QTest::newRow("no range takes anything") << QVariant(0) << QVariant(0) << "int" << 0 << "12345" << "12345"
                                                 << 12345.0 << false << 12345.0;
        QTest::newRow("int in range") << QVariant(1) << QVariant(10) << "int" << 0 << "7" << "7" << 7.0 << false
                                      << 7.0;
        // The last valid number stays; leaving the field then clamps the entry to the range.
        QTest::newRow("empty keeps the last value") << QVariant(1) << QVariant(10) << "int" << 0 << "" << "" << 5.0
                                                    << true << 1.0;
        QTest::newRow("out of range keeps the last value") << QVariant(1) << QVariant(10) << "int" << 0 << "42"
                                                           << "42" << 4.0 << true << 10.0;
        QTest::newRow("third decimal refused") << QVariant(0) << QVariant(100) << "float" << 2 << "2.345" << "2.34"
                                               << 2.34 << false << 2.34;
    }
    void number_editor()
    {
        QFETCH(QVariant, min);
        QFETCH(QVariant, max);
        QFETCH(QString, filter);
        QFETCH(int, precision);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(double, value);
        QFETCH(bool, range_message);
        QFETCH(double, after_focus_loss);
        RenderHarness h(QSize(1200, 675));
        QQuickItem* root = h.show(SCENE);
        QVERIFY2(root, qPrintable(h.errors().join('\n')));
        // The scene's number() takes min, max, filter and precision, and puts them into the
        // builder's own order itself. The list must follow the scene function, not the builder.
        QPointer<QObject> d = call(root, "number", {min, max, filter, precision});
        QTRY_VERIFY(d->property("opened").toBool());
        QCOMPARE(d->property("width").toReal(), 300.0);
        QCOMPARE(d->property("height").toReal(), 200.0);
        QObject* editor = obj(d->property("content"));
        auto* field = qobject_cast<QQuickItem*>(editor->findChild<QObject*>("number_editor_field"));
        auto* message = editor->findChild<QObject*>("number_editor_message");
        QVERIFY(field && message);
        // The builder starts from 5. The whole-number filter shows it plainly, the float rows with
        // their precision of 2 show two decimals.
        QCOMPARE(field->property("text").toString(), filter == "int" ? QString("5") : QString("5.00"));
        field->forceActiveFocus();
        // Clearing the text does not clear the value: an empty field is no number, so the editor
        // goes on holding 5. The row that types nothing rests on this.
        field->setProperty("text", QString());
        type_text(h.window(), typed);
        QCOMPARE(field->property("text").toString(), shown);
        // What is typed reads light on the field's dark background.
        QCOMPARE(editor->property("value").toDouble(), value);
        QCOMPARE(message->property("text").toString().contains("Valid range is"), range_message);
        if (range_message)
            QVERIFY(message->property("text").toString().contains("<b>1</b>  to  <b>10</b>"));
        // OK takes the focus away first; without a range the entry is kept as it stands.
        QTest::mouseClick(h.window(), Qt::LeftButton, {}, button_center(root, d, "OK"));
        QCOMPARE(answers(root), (QVariantList{true}));
        QCOMPARE(editor->property("value").toDouble(), after_focus_loss);
    }

    // The number editor's field takes the colour scheme's background; what is typed must read on it.
    void number_editor_text_reads_on_the_field_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QColor>("field");
        QTest::addColumn<QColor>("text");
        QTest::newRow("built-in scheme: light field") << "" << QColor(255, 255, 255) << QColor(0, 0, 0);
        QTest::newRow("installed scheme: dark field") << BRIMLA_SOURCE_DIR "/resource/theme/color_scheme.json"
                                                      << QColor(0x20, 0x20, 0x20) << QColor(222, 222, 222);
    }
    void number_editor_text_reads_on_the_field()
    {
        QFETCH(QString, scheme);
        QFETCH(QColor, field);
        QFETCH(QColor, text);
        // The colour scheme outlives the test, so a light one is loaded again on the way out, also
        // when a failed check returns early. The guard is declared before the harness and so runs
        // after the scene is gone. The file is closed before it is loaded, so that its contents
        // have been written out.
        auto restore = qScopeGuard([] {
            QTemporaryFile defaults;
            if (defaults.open()) {
                defaults.write(R"({"normal_background": "FFFFFF", "error_background": "FF7F7F"})");
                defaults.close();
                ColorScheme::init_from_config(defaults.fileName());
            }
        });
        // Loaded ahead of the harness, so that the scene is built with this scheme from the start.
        // An empty name leaves the scheme in force as it is.
        if (!scheme.isEmpty())
            ColorScheme::init_from_config(scheme);
        RenderHarness h(QSize(1200, 675));
        QQuickItem* root = h.show(SCENE);
        QVERIFY2(root, qPrintable(h.errors().join('\n')));
        // The range 0 to 100000 contains 88888 and every number typed on the way to it, so the
        // colours seen are those of a valid entry.
        QPointer<QObject> d = call(root, "number", {0, 100000, "int", 0});
        QTRY_VERIFY(d->property("opened").toBool());
        auto* input = qobject_cast<QQuickItem*>(obj(d->property("content"))->findChild<QObject*>("number_editor_field"));
        input->forceActiveFocus();
        input->setProperty("text", QString());
        type_text(h.window(), "88888");
        QTest::qWait(50);
        const QImage shot = h.grab_window();
        const QRect area = RenderHarness::item_rect(input);
        // The field's colour fills it, and the digits stand out from it in the readable colour.
        QVERIFY(RenderHarness::count_color(shot, field, 6, area) > area.width() * area.height() / 2);
        QVERIFY(RenderHarness::count_color(shot, text, 40, area) > 30);
    }

    void text_input_filters_and_answers_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("saved");
        // The field starts with "lap" and the keys add "_1 !.b-2". The alphanumeric filter drops
        // the space and the exclamation mark but lets the underscore, dot and hyphen through,
        // leaving "lap_1.b-2".
        QTest::newRow("alphanumeric") << "alphanumeric" << "lap_1.b-2";
        QTest::newRow("unfiltered") << "" << "lap_1 !.b-2";
    }
    void text_input_filters_and_answers()
    {
        QFETCH(QString, filter);
        QFETCH(QString, saved);
        RenderHarness h(QSize(500, 888));
        QQuickItem* root = h.show(SCENE);
        QVERIFY2(root, qPrintable(h.errors().join('\n')));
        QPointer<QObject> d = call(root, "text_input", {filter});
        QVERIFY(d);
        // The callback reports whether this dialog is open when it runs, and finds it through this
        // property. It must be set before SAVE is clicked; with null there the third entry of the
        // answer would say nothing about closing.
        root->setProperty("last_text_dialog", QVariant::fromValue(d.data()));
        QTRY_VERIFY(d->property("opened").toBool());
        // No size: the whole window.
        QCOMPARE(d->property("width").toReal(), 500.0);
        QCOMPARE(d->property("height").toReal(), 888.0);
        auto* field = qobject_cast<QQuickItem*>(obj(d->property("content"))->findChild<QObject*>("text_input_field"));
        field->forceActiveFocus();
        // Puts the cursor behind the three letters of "lap", so that the typed characters are
        // appended and not inserted before them.
        field->setProperty("cursorPosition", 3);
        type_text(h.window(), "_1 !.b-2");
        QTest::mouseClick(h.window(), Qt::LeftButton, {}, button_center(root, d, "SAVE"));
        // note() wraps what it is given, so the three values from the callback arrive as one entry
        // that is itself a list: the answer, the text and the dialog's state.
        const QVariantList answer = answers(root).value(0).toList();
        QCOMPARE(answer.value(0).toBool(), true);
        QCOMPARE(answer.value(1).toString(), saved);
        QCOMPARE(answer.value(2).toBool(), false);  // closed before the callback
    }

    void builder_dialogs_are_freed_when_they_close()
    {
        RenderHarness h(QSize(1200, 675));
        QQuickItem* root = h.show(SCENE);
        QVERIFY2(root, qPrintable(h.errors().join('\n')));
        QQuickItem* host = root->window()->contentItem();
        // The dialogs and what the builders make for them, wherever they hang.
        const auto objects = [&]() {
            QSet<QObject*> all;
            for (QObject* o : host->findChildren<QObject*>() + root->findChildren<QObject*>() +
                                  h.window()->findChildren<QObject*>()) {
                const QString type = QString::fromLatin1(o->metaObject()->className());
                if (o->inherits("QQuickPopup") || type.startsWith(QLatin1String("MessageLabel")) ||
                    type.startsWith(QLatin1String("ProgressPopup")))
                    all.insert(o);
            }
            return all.size();
        };
        qsizetype after_first = 0;
        QPointer<QObject> kept_content;
        for (int cycle = 0; cycle < 4; ++cycle) {
            // The first cycle also builds what stays for good (the builders' components).
            if (cycle == 1)
                QTRY_VERIFY((after_first = objects()) > 0);
            for (const char* builder : {"confirm", "editor", "choice", "progress"}) {
                QPointer<QObject> d = call(root, builder);
                QVERIFY2(d, builder);
                QTRY_VERIFY(d->property("opened").toBool());
                QPointer<QObject> content = obj(d->property("content"));
                QVERIFY(content);
                QMetaObject::invokeMethod(d, "dismiss");
                // Freeing happens through the event loop after the dialog has closed, so the
                // QPointer is watched until it turns null. The content is fetched before the
                // dismiss, as the dialog cannot be asked for it afterwards.
                QTRY_VERIFY2(d.isNull(), builder);
                if (QLatin1String(builder) == QLatin1String("editor")) {
                    // The caller's own content is left to the caller.
                    QVERIFY(content);
                    kept_content = content;
                } else {
                    // What the builder made for the dialog goes with it.
                    QTRY_VERIFY2(content.isNull(), builder);
                }
            }
        }
        QVERIFY(kept_content);
        // No dialog objects pile up.
        QTRY_COMPARE(objects(), after_first);
        // A caller that keeps a builder dialog opens it again.
        QPointer<QObject> kept = call(root, "confirm");
        // Builder dialogs free themselves on closing unless this is switched off. The pause after
        // closing gives a deferred deletion time to happen, so the check that follows would notice
        // one.
        kept->setProperty("free_on_close", false);
        QTRY_VERIFY(kept->property("opened").toBool());
        QMetaObject::invokeMethod(kept, "dismiss");
        QTRY_VERIFY(!is_open(kept));
        QTest::qWait(50);
        QVERIFY(kept);
        QMetaObject::invokeMethod(kept, "open");
        QTRY_VERIFY(is_open(kept));
    }

    void progress_gains_close_once()
    {
        RenderHarness h(QSize(1200, 675));
        QQuickItem* root = h.show(SCENE);
        QVERIFY2(root, qPrintable(h.errors().join('\n')));
        QPointer<QObject> d = call(root, "progress");
        QTRY_VERIFY(d->property("opened").toBool());
        QObject* view = obj(d->property("content"));
        auto* row = qobject_cast<QQuickItem*>(d->findChild<QObject*>("buttons_container"));
        QMetaObject::invokeMethod(view, "update_progress", Q_ARG(QVariant, 50));
        // At 50 there is nothing to click yet; the button row stays empty until the progress
        // reaches 100.
        QCOMPARE(row->childItems().size(), 0);
        QMetaObject::invokeMethod(view, "update_progress", Q_ARG(QVariant, 100));
        // Reports at or beyond 100 may come more than once. The second one, 120, must not add
        // another button, so the row ends with exactly one.
        QMetaObject::invokeMethod(view, "update_progress", Q_ARG(QVariant, 120));
        QTRY_COMPARE(row->childItems().size(), 1);
        QTest::mouseClick(h.window(), Qt::LeftButton, {}, button_center(root, d, "CLOSE"));
        QTRY_VERIFY(!is_open(d));
        QCOMPARE(answers(root), (QVariantList{"closed"}));
    }

    void dialog_look()
    {
        RenderHarness h(QSize(500, 888), QColor(200, 200, 0));
        QImage shot;
        const QRect body = open_confirm_and_grab(h, &shot);
        QVERIFY(!body.isEmpty());
        // The body in the theme's background (151515) inside the dialog's rectangle, the window
        // behind dimmed to half.
        QCOMPARE(body.size(), QSize(400, 200));
        // The inset of 12 keeps the body's edges out of the count. That leaves 376 x 176, some
        // 66000 pixels, of which 20000 must have the background colour; the rest leaves room for
        // text and buttons.
        QVERIFY(RenderHarness::count_color(shot, QColor(0x15, 0x15, 0x15), 4, body.adjusted(12, 12, -12, -12)) > 20000);
        // The harness paints 200, 200, 0 behind the scene, so half of it is 100, 100, 0. The strip
        // ends at 300, above the dialog, whose top is at 344, and above its shadow, which begins
        // at 316.5.
        QVERIFY(RenderHarness::count_color(shot, QColor(100, 100, 0), 6, QRect(0, 0, 500, 300)) > 40000);
    }

    // The soft shadow around the dialog: over the dimmed window it darkens by the glow's strength,
    // the product of a smoothstep over the 49.025 px nearest each edge of the glow (which reaches
    // 30 px beyond the dialog, 2.5 px lower), through a linear step over [0.025, 0.975], squared,
    // times 0.8. Every pixel around the dialog is compared with it: both corners and
    // the sides between them.
    void shadow_around_the_dialog()
    {
        RenderHarness h(QSize(500, 888), QColor(200, 200, 0));
        QImage shot;
        const QRect body = open_confirm_and_grab(h, &shot);
        QVERIFY(!body.isEmpty());
        const auto smoothstep = [](double e0, double e1, double x) {
            const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
            return t * t * (3 - 2 * t);
        };
        // The glow is the body widened by 30 on all sides and then moved down by 2.5, so it
        // reaches 27.5 above the body and 32.5 below it.
        const QRectF glow = QRectF(body).adjusted(-30, -30 + 2.5, 30, 30 + 2.5);
        const auto strength = [&](double x, double y) {
            const double ax = smoothstep(0, 49.025, std::min(x - glow.left(), glow.right() - x));
            const double ay = smoothstep(0, 49.025, std::min(y - glow.top(), glow.bottom() - y));
            const double m = std::clamp((ax * ay - 0.025) / 0.95, 0.0, 1.0);
            return 0.8 * m * m;
        };
        int compared = 0, darkened = 0;
        for (int y = body.top() - 32; y <= body.bottom() + 34; ++y) {
            // Left of the fly-in panel (its navy covers the window's right from x = 270).
            for (int x = body.left() - 32; x < 260; ++x) {
                if (body.contains(x, y))
                    continue;
                // Samples are taken at pixel centres, hence the 0.5. Just outside the middle of
                // the left edge the centre lies 29.5 inside the glow: ax is about 0.65, ay is 1, m
                // about 0.66 and the strength about 0.35, so a red of 65 is expected. Beyond the
                // glow the strength is 0 and the plain dimmed 100 must be seen.
                const double a = glow.contains(x + 0.5, y + 0.5) ? strength(x + 0.5, y + 0.5) : 0.0;
                const int expected = qRound(100 * (1 - a));
                const int seen = qRed(shot.pixel(x, y));
                if (std::abs(seen - expected) > 3)
                    QFAIL(qPrintable(QStringLiteral("at %1,%2 red %3, expected %4").arg(x).arg(y).arg(seen).arg(expected)));
                ++compared;
                darkened += expected < 95;
            }
        }
        // Guards against a loop that compared next to nothing. A 400 x 200 body centred in the
        // window gives 242 columns and 266 rows, 64372 pixels, less the 42000 that lie on the
        // body: 22372 comparisons. The second count makes sure that enough of them fall where the
        // shadow is clearly visible, below 95 of 100.
        QVERIFY(compared > 10000);
        QVERIFY(darkened > 4000);
    }
};

// Creates the GUI application that windows, focus and key events need before any test runs. The
// moc file has to be included after the class because the class, with its Q_OBJECT, is defined in
// this source file and not in a header.
QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
