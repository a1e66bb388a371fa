// The stacking rule of the overlays: each popup opened while a dialog is shown (a dialog of the
// builders, the number editor of a value field, a drop-down menu, a combo box's list, a corner
// menu, a toast) stands above it and takes the clicks, even when the dialog below was given a z
// of its own.
#include "uix/popup/popup_stack.h"
#include "uix/testing/render_harness.h"

#include <QtTest>

#include <functional>
#include <memory>

using namespace brimla;
using namespace brimla::testing;
using namespace brimla::uix;

namespace {

// The functions that open a popup leave it in `upper`, where the tests fetch it, and the popups'
// callbacks report through `note`. For the corner menu `upper` is its carrier, the object that the
// popup stack lists. The number editor's callback dismisses the dialog itself, so `d` is declared
// first for the callback to capture. The lower dialog fills the window and its MouseArea counts
// the clicks that fall through to it.
const char* SCENE = R"(
import QtQuick
import QtQuick.Controls
import Brimla.Uix
Item {
    id: scene
    anchors.fill: parent
    property var answers: []
    property int clicks_below: 0
    property alias lower: lower
    property alias menu: menu
    property alias spinner: spinner
    property alias toast: toast
    property var upper: null
    function note(x) { scene.answers = scene.answers.concat([x]) }
    function confirm() { scene.upper = Dialogs.confirm_popup("Delete", "Delete Action?", (a) => scene.note(a)) }
    function number() {
        let d = null
        d = Dialogs.number_editor_popup("Edit Value", "", 5, 0, 1000, 0, "float", function(a) {
            scene.note(a ? d.content.value : "cancelled")
            d.dismiss()
        })
        scene.upper = d
    }
    function corner() {
        const m = Qt.createQmlObject("import Brimla.Uix\nPopupMenu { x: 200; y: 100; PopupMenuItem { text: 'Lap 1' } }",
                                     scene, "corner_menu")
        m.popup_items[0].selected.connect(() => scene.note("Lap 1"))
        scene.upper = m.carrier
    }
    // A dialog whose content scrolls.
    property var scroller: null
    function scrolling() {
        scene.scroller = scroll_component.createObject(scene)
        scene.upper = Dialogs.editor_popup("Select Action", scene.scroller, (a) => scene.note(a))
    }
    Component {
        id: scroll_component
        ScrollContainer {
            Item { width: 100; height: 1000 }
        }
    }
    // A dialog over the whole window, raised by a z of its own.
    ResponsiveDialog {
        id: lower
        z: 10
        title: "Customize Channel"
        size_hint_x: 1
        size_hint_y: 1
        content: Item {
            MouseArea { anchors.fill: parent; onClicked: scene.clicks_below++ }
            Rectangle { id: caller; x: 20; y: 300; width: 120; height: 40; color: "gray" }
            MappedSpinner {
                id: spinner
                x: 20; y: 20
                value_map: ({ "-": "to", "<=": "up to", ">=": "and up" })
            }
        }
    }
    FixedMDDropdownMenu {
        id: menu
        caller: caller
        width_mult: 3
        items: [{ "text": "Import", "on_release": function() { scene.note("Import"); menu.dismiss() } }]
    }
    Toast { id: toast; duration: 60 }
}
)";

// The visible item under the window whose text reads `text` and that passes `match`.
QQuickItem* find_text(QQuickItem* item, const QString& text, const std::function<bool(QQuickItem*)>& match)
{
    // Visibility in Qt Quick includes that of the ancestors, so a hidden popup is skipped with all
    // it holds.
    if (!item || !item->isVisible())
        return nullptr;
    const auto children = item->childItems();
    // Children are searched before their parent and the last sibling first, since later siblings
    // are painted on top when their z is equal. Of two items with the same text, the one added
    // later to the same parent is thus found first.
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        if (QQuickItem* found = find_text(*it, text, match))
            return found;
    }
    // Reached when no descendant fits. With "OK" wanted, a label inside the button has the right
    // text but fails the button test, so the search comes back up to the button itself.
    return item->property("text").toString() == text && match(item) ? item : nullptr;
}

QQuickItem* find_button(QQuickWindow* window, const QString& text)
{
    return find_text(window->contentItem(), text, [](QQuickItem* item) {
        // The classes are compared by name, base classes included, so this needs neither Qt's
        // private button header nor that of the other class.
        return item->inherits("QQuickAbstractButton") || item->inherits("brimla::BetterButtonBehavior");
    });
}

QQuickItem* find_label(QQuickWindow* window, const QString& text)
{
    // With a test that accepts any item, the search returns the innermost one bearing the text.
    return find_text(window->contentItem(), text, [](QQuickItem*) { return true; });
}

QPoint center_of(QQuickItem* item)
{
    // Scene coordinates are the window's own, which is what the mouse and wheel events need.
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

void click(QQuickWindow* window, QQuickItem* item)
{
    // A null item is reported here, before center_of would dereference it. The check returns from
    // this helper alone, and the calling test goes on.
    QVERIFY2(item, "nothing to click");
    // The click is sent to the window and not to the item, so Qt Quick picks the receiver by
    // stacking. An item covered by another popup would not get it, which is what the tests rely
    // on.
    QTest::mouseClick(window, Qt::LeftButton, {}, center_of(item));
}

bool is_open(QObject* popup)
{
    // Null counts as not open, so this can be polled for a popup that could not be fetched.
    return popup && popup->property("opened").toBool();
}

}  // namespace

// Each test starts with open_lower, which builds a new window with the dialog already shown, then
// opens something over it and compares the popup stack, the z values and the recorded answers.
// Nothing carries over, because cleanup drops the window after each run.
class TestPopupStack : public QObject
{
    Q_OBJECT

    std::unique_ptr<RenderHarness> h;
    // Belongs to the scene shown by `h` and must not be used once `h` is reset.
    QQuickItem* root = nullptr;
    // The scene's dialog, raised by a z of its own.
    QObject* lower = nullptr;

    // The scene in a window, its dialog open.
    void open_lower(QSize size = {1200, 675})
    {
        h = std::make_unique<RenderHarness>(size);
        root = h->show(SCENE);
        // On failure this leaves open_lower but not the test that called it, so each caller asks
        // currentTestFailed before it touches `root` or `lower`.
        QVERIFY2(root, qPrintable(h->errors().join('\n')));
        lower = root->property("lower").value<QObject*>();
        QMetaObject::invokeMethod(lower, "open");
        QTRY_VERIFY(is_open(lower));
    }

private slots:
    // QtTest calls this after each test function and after each row of a data-driven one, failed
    // or not. The pointers into the scene are cleared before the harness goes.
    void cleanup()
    {
        lower = nullptr;
        root = nullptr;
        h.reset();
    }

    void opened_over_a_dialog_stands_above_it_and_takes_the_clicks_data()
    {
        // "confirm", "number" and "corner" are also the names of scene functions, which the test
        // invokes by this string. Renaming one of them means changing the scene as well. "menu"
        // and "spinner" have branches of their own.
        QTest::addColumn<QString>("kind");
        QTest::newRow("confirmation") << "confirm";
        QTest::newRow("number editor of a value field") << "number";
        QTest::newRow("drop-down menu") << "menu";
        QTest::newRow("combo box list") << "spinner";
        QTest::newRow("corner menu") << "corner";
    }

    void opened_over_a_dialog_stands_above_it_and_takes_the_clicks()
    {
        QFETCH(QString, kind);
        open_lower();
        if (QTest::currentTestFailed())
            return;
        QWindow* window = h->window();
        // The starting point: the dialog is alone in the list, at level 0. The list runs from the
        // bottom popup to the top one.
        QCOMPARE(PopupStack::shown_popups(h->window()), QList<QObject*>{lower});
        QCOMPARE(lower->property("stack_level").toInt(), 0);

        QObject* upper = nullptr;
        if (kind == "confirm" || kind == "number" || kind == "corner") {
            // The call is direct, so `upper` is already set when it is read on the next line.
            QMetaObject::invokeMethod(root, qPrintable(kind));
            upper = root->property("upper").value<QObject*>();
        } else if (kind == "menu") {
            upper = root->property("menu").value<QObject*>();
            QMetaObject::invokeMethod(upper, "open");
            QTRY_COMPARE(upper->property("state").toString(), QStringLiteral("open"));
        } else {
            QQuickItem* spinner = root->property("spinner").value<QQuickItem*>();
            click(h->window(), spinner);
            upper = spinner->property("popup").value<QObject*>();
        }
        QVERIFY(upper);
        QTRY_VERIFY(is_open(upper));
        QTest::qWait(300);  // the opening transitions
        // Above the dialog, whatever z the dialog was given.
        QCOMPARE(PopupStack::shown_popups(h->window()).value(1), upper);
        // The dialog's z was set to 10 in the scene, so an upper popup left at a default z of 0
        // would fail here.
        QVERIFY(upper->property("z").toReal() > lower->property("z").toReal());
        QCOMPARE(lower->property("stack_level").toInt(), 0);

        // A click at the centre of its control reaches it and nothing below.
        if (kind == "confirm") {
            click(h->window(), find_button(h->window(), "OK"));
            QTRY_COMPARE(root->property("answers").toList(), QVariantList{true});
        } else if (kind == "number") {
            QQuickItem* field = upper->property("content").value<QQuickItem*>()->property("field").value<QQuickItem*>();
            click(h->window(), field);
            // The keys go to whichever item has the focus, so typing waits until the field has it.
            QTRY_VERIFY(field->hasActiveFocus());
            // Selects what the field holds, so that the digits replace it. Without this 230 would
            // be added to the old text.
            QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
            for (const char c : {'2', '3', '0'})
                QTest::keyClick(window, c);
            click(h->window(), find_button(h->window(), "OK"));
            QTRY_COMPARE(root->property("answers").toList(), QVariantList{230});
        } else if (kind == "menu") {
            click(h->window(), find_button(h->window(), "Import"));
            QTRY_COMPARE(root->property("answers").toList(), QVariantList{"Import"});
        } else if (kind == "spinner") {
            click(h->window(), find_button(h->window(), "up to"));
            // The list shows the values of value_map and not its keys: "up to" is the entry stored
            // under "<=".
            QTRY_COMPARE(root->property("spinner").value<QObject*>()->property("text").toString(), QStringLiteral("up to"));
        } else {
            QTest::qWait(600);  // the slide in
            click(h->window(), find_label(h->window(), "Lap 1"));
            QTRY_COMPARE(root->property("answers").toList(), QVariantList{"Lap 1"});
        }
        // The dialog's MouseArea fills its content, so a click that got through there would have
        // raised this count.
        QCOMPARE(root->property("clicks_below").toInt(), 0);
        // The click must not have closed the dialog either. Of the callbacks, those of the number
        // editor and the menu dismiss their popup, while those of the confirmation and the corner
        // menu just note the answer, and the last check leaves these two out.
        QVERIFY(is_open(lower));
        // A popup that closed leaves the stack: the dialog is on top again.
        if (kind == "number" || kind == "menu" || kind == "spinner")
            QTRY_COMPARE(PopupStack::shown_popups(h->window()), QList<QObject*>{lower});
    }

    void a_toast_shown_over_a_dialog_is_seen()
    {
        open_lower(QSize(800, 500));
        if (QTest::currentTestFailed())
            return;
        QObject* toast = root->property("toast").value<QObject*>();
        // The 60 s keep the toast up through the wait and the screen grab below.
        QMetaObject::invokeMethod(toast, "show", Q_ARG(QString, QStringLiteral("No more actions available")),
                                  Q_ARG(double, 60.0));
        QTRY_VERIFY(is_open(toast));
        QTest::qWait(300);
        QCOMPARE(PopupStack::shown_popups(h->window()), (QList<QObject*>{lower, toast}));
        // Its text is drawn over the dialog's body (which has nothing light there).
        auto* label = toast->property("contentItem").value<QQuickItem*>();
        const QRect area = RenderHarness::item_rect(label);
        QVERIFY(!area.isEmpty());
        const QImage shot = h->grab_window();
        // The text has to lie wholly within the dialog's background. Otherwise light pixels from
        // outside the dialog could satisfy the count.
        QVERIFY(RenderHarness::item_rect(lower->property("background").value<QQuickItem*>()).contains(area));
        QVERIFY(RenderHarness::count_color(shot, QColor(255, 255, 255), 60, area) > 40);
    }

    void escape_closes_only_the_list_on_top()
    {
        open_lower();
        if (QTest::currentTestFailed())
            return;
        QQuickItem* spinner = root->property("spinner").value<QQuickItem*>();
        click(h->window(), spinner);
        QObject* list = spinner->property("popup").value<QObject*>();
        QTRY_VERIFY(is_open(list));
        QTest::keyClick(h->window(), Qt::Key_Escape);
        // The list must be gone while the dialog is still open, which shows that one key press
        // closed one popup.
        QTRY_VERIFY(!list->property("visible").toBool());
        QVERIFY(is_open(lower));
        // Waiting for the list to leave the stack makes sure that the next Escape finds the dialog
        // on top.
        QTRY_COMPARE(PopupStack::shown_popups(h->window()), QList<QObject*>{lower});
        // Then the dialog's own turn.
        QTest::keyClick(h->window(), Qt::Key_Escape);
        QTRY_VERIFY(!lower->property("visible").toBool());
    }

    void the_wheel_scrolls_the_dialog_on_top()
    {
        open_lower();
        if (QTest::currentTestFailed())
            return;
        QMetaObject::invokeMethod(root, "scrolling");
        QObject* upper = root->property("upper").value<QObject*>();
        QTRY_VERIFY(is_open(upper));
        QTest::qWait(300);
        auto* scroller = root->property("scroller").value<QQuickItem*>();
        QCOMPARE(scroller->property("contentY").toReal(), 0.0);
        const QPointF at = center_of(scroller);
        // An angle delta of -120 is one notch of a common wheel, turned towards the user, so
        // contentY grows. The pixel delta stays null, as for a plain mouse. sendEvent delivers at
        // once and takes no ownership, so the event can live on the stack.
        QWheelEvent wheel(at, h->window()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(h->window(), &wheel);
        // One wheel step of the scroll view.
        QTRY_COMPARE(scroller->property("contentY").toReal(), 114.0);
        QCOMPARE(root->property("clicks_below").toInt(), 0);
    }

    void closing_hands_the_top_back()
    {
        open_lower();
        if (QTest::currentTestFailed())
            return;
        QMetaObject::invokeMethod(root, "confirm");
        // Fetched before the number editor opens, since that call overwrites `upper`.
        QObject* first = root->property("upper").value<QObject*>();
        QTRY_VERIFY(is_open(first));
        QMetaObject::invokeMethod(root, "number");
        QObject* second = root->property("upper").value<QObject*>();
        QTRY_VERIFY(is_open(second));
        QCOMPARE(PopupStack::shown_popups(h->window()), (QList<QObject*>{lower, first, second}));
        // The level is the index in the list: dialog 0, confirmation 1, editor 2.
        QCOMPARE(second->property("stack_level").toInt(), 2);
        QMetaObject::invokeMethod(second, "dismiss");
        // Once the editor has left, the CANCEL looked up next is the confirmation's.
        QTRY_COMPARE(PopupStack::shown_popups(h->window()), (QList<QObject*>{lower, first}));
        // The confirmation is on top again and takes the click.
        click(h->window(), find_button(h->window(), "CANCEL"));
        // The single false is the confirmation's answer. Dismissing the editor from code added no
        // "cancelled", so its callback did not run.
        QTRY_COMPARE(root->property("answers").toList(), QVariantList{false});
        QCOMPARE(root->property("clicks_below").toInt(), 0);
    }
};

QTEST_MAIN(TestPopupStack)
#include "tst_popup_stack.moc"
