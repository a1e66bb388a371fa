/*
 * Drives the form input controls as a user would, with real mouse and key events in a rendered
 * window, and checks the resulting properties, signals and pixels. SCENE holds one instance of
 * most controls under test, and init() loads it afresh so that no test sees values left by
 * another. Tests reach a control through an alias on the scene root, find its parts by object
 * name, click at their centers and then read properties back. Results that depend on the event
 * loop, layout or popups are awaited with QTRY_ macros. Tests that need another layout or entries
 * made from JavaScript build their own harness.
 */
#include "core/quick/item_tree.h"
#include "uix/testing/render_harness.h"

#include <QQmlListReference>
#include <QtTest>

#include <functional>

using namespace brimla::testing;

namespace {

// The aliases on the root are the names that item() looks up, so a control added here needs one
// too. The handlers assign a new array from concat() instead of changing the old one in place,
// because a var property notifies on assignment. button() lets C++ find a dialog button by its
// text and gives null when there is none.
const char* SCENE = R"(
import QtQuick
import QtQuick.Controls
import Brimla.Theme
import Brimla.Uix
Rectangle {
    id: scene
    property color dark_bg: ColorScheme.get_dark_background()
    property color medium_bg: ColorScheme.get_medium_background()
    anchors.fill: parent
    color: "#808080"
    property alias int_spin: int_spin
    property alias float_spin: float_spin
    property alias bounded_spin: bounded_spin
    property alias prefix: prefix
    property alias shapes: shapes
    property alias chooser: chooser
    property alias slider_kept: slider_kept
    property alias slider_clamped: slider_clamped
    property alias picker: picker
    property alias sink: sink
    property var shape_values: []
    property var saved: []
    property int cancels: 0
    function button(d, text) {
        for (const b of d.buttons) if (b.text === text) return b
        return null
    }
    Column {
        width: 400
        SpinValueField { id: int_spin; width: 200; value: 3; step_value: 0.5 }
        SpinValueField { id: float_spin; width: 200; value: 3; step_value: 0.5; input_filter: "float"; precision: 1 }
        SpinValueField { id: bounded_spin; width: 200; value: 9; min_value: 0; max_value: 10 }
        PrefixTextInput { id: prefix; width: 200; prefix_text: "@"; text: "bob" }
        MappedSpinner {
            id: shapes
            value_map: ({ "none": "None", "triangle": "Triangle", "octagon": "Octagon" })
            onValue: (v) => { scene.shape_values = scene.shape_values.concat([v]) }
        }
        BetterMDSlider { id: slider_kept; width: 200; min: 0; max: 100; value: 80 }
        BetterMDSlider { id: slider_clamped; width: 200; min: 0; max: 100; value: 80; value_auto_adjust: true }
        TextField { id: sink; width: 100 }
    }
    ItemSelectorView {
        id: chooser
        x: 420; width: 300; height: 300
        item_references: [ItemSelectionRef { title: "Gauge Color"; key: "color" },
                          ItemSelectionRef { title: "Popup"; key: "popup" }]
    }
    BetterMDDatePicker {
        id: picker
        onSave: (p, d) => { scene.saved = scene.saved.concat([d]) }
        onCancel: scene.cancels++
    }
}
)";

// Gives null when the variant holds no object, which the tests use to check that nothing is
// selected.
QObject* object(const QVariant& v)
{
    return v.value<QObject*>();
}

// Scene coordinates match the window coordinates that mouseClick() expects. Take the point after
// layout has finished, since an item of width 0 gives its left edge.
QPoint center_of(const QQuickItem* item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

}  // namespace

class TestFormInputs : public QObject
{
    Q_OBJECT

    RenderHarness* m_h = nullptr;
    // Set by init() for each test; use it only between init() and cleanup().
    QQuickItem* m_root = nullptr;

    // Reads an alias of the scene root. A name without an alias gives null.
    QQuickItem* item(const char* name) { return m_root->property(name).value<QQuickItem*>(); }
    // Searches the QObject children at any depth by objectName. Items whose QObject parent lies
    // elsewhere, such as delegates, are looked up with find() instead.
    QQuickItem* child(QObject* parent, const QString& name) { return parent->findChild<QQuickItem*>(name); }
    // An item anywhere in the window (delegates and popups included).
    QQuickItem* find(const QString& name)
    {
        return brimla::tree_find_item(m_h->window()->contentItem(), "objectName", name);
    }
    void click(const QPoint& p) { QTest::mouseClick(m_h->window(), Qt::LeftButton, {}, p); }
    // Keys are sent to the window and reach the item with active focus, so a test has to focus its
    // field first.
    void key(Qt::Key k, Qt::KeyboardModifiers m = {}) { QTest::keyClick(m_h->window(), k, m); }
    // Sends one key click per character and handles Latin-1 text only.
    void type(const QString& text)
    {
        for (QChar c : text)
            QTest::keyClick(m_h->window(), c.toLatin1());
    }

private slots:
    // Qt Test runs this before each test function and before each data row, so every row of the
    // spin button table starts from the values in SCENE.
    void init()
    {
        m_h = new RenderHarness(QSize(900, 700));
        m_root = m_h->show(SCENE);
        QVERIFY2(m_root, qPrintable(m_h->errors().join('\n')));
    }
    void cleanup()
    {
        // Closes the window of this test before init() opens the next one.
        delete m_h;
        m_h = nullptr;
    }

    void spin_buttons_step_and_clamp_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("button");
        // The text before the click shows the number format: "3" for whole numbers, "3.0" with the
        // float filter and precision 1.
        QTest::addColumn<QString>("before");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("shown");
        // 3 plus the step 0.5 is 3.5, which a field without the float filter cuts back to 3.
        QTest::newRow("whole numbers cut 3.5 to 3") << "int_spin" << "plus" << "3" << 3.0 << "3";
        QTest::newRow("decimals keep 3.5") << "float_spin" << "plus" << "3.0" << 3.5 << "3.5";
        QTest::newRow("minus on decimals") << "float_spin" << "minus" << "3.0" << 2.5 << "2.5";
        // One step from 9 reaches max_value, 10.
        QTest::newRow("clamped to the maximum") << "bounded_spin" << "plus" << "9" << 10.0 << "10";
    }
    void spin_buttons_step_and_clamp()
    {
        QFETCH(QString, field);
        QFETCH(QString, button);
        QFETCH(QString, before);
        QFETCH(double, value);
        QFETCH(QString, shown);
        QQuickItem* spin = item(qPrintable(field));
        QQuickItem* label = child(spin, "value");
        QCOMPARE(label->property("text").toString(), before);
        click(center_of(child(spin, button)));
        // The click is handled through the event system, so the value is awaited; the label is
        // then read to show that it follows the value.
        QTRY_COMPARE(spin->property("value").toDouble(), value);
        QCOMPARE(label->property("text").toString(), shown);
    }

    void spin_buttons_turn_off_at_the_bounds()
    {
        QQuickItem* spin = item("bounded_spin");
        QQuickItem* plus = child(spin, "plus");
        QQuickItem* minus = child(spin, "minus");
        QVERIFY(plus->isEnabled());
        // Steps 9 to 10, the maximum, which turns plus off.
        click(center_of(plus));
        QTRY_VERIFY(!plus->isEnabled());
        // Only the button that leads past the reached bound goes off.
        QVERIFY(minus->isEnabled());
        click(center_of(plus));  // a disabled button does nothing
        QCOMPARE(spin->property("value").toDouble(), 10.0);
        // Both bounds 0 read as no bounds: both buttons stay on, each step clamps to 0.
        spin->setProperty("max_value", 0);
        // min_value is already 0 in the scene, so both bounds are now 0.
        spin->setProperty("value", 0);
        QVERIFY(plus->isEnabled());
        QVERIFY(minus->isEnabled());
        click(center_of(plus));
        QCOMPARE(spin->property("value").toDouble(), 0.0);
    }

    // Uses two rows of its own: one with room to spare, and one 120 wide where a six-digit number
    // competes with a neighbor that asks for 200. The buttons must keep their size in both.
    void spin_buttons_stay_40_square_in_a_row()
    {
        RenderHarness h(QSize(400, 200));
        QQuickItem* root = h.show(R"(
import QtQuick
import QtQuick.Layouts
import Brimla.Uix
Item {
    width: 400; height: 200
    property alias natural: natural
    property alias tight: tight
    RowLayout {
        width: 400
        SpinValueField { id: natural; value: 12 }
        Rectangle { Layout.fillWidth: true; implicitHeight: 48; color: "dimgray" }
    }
    RowLayout {
        y: 60; width: 120
        SpinValueField { id: tight; value: 123456; Layout.fillWidth: true }
        Rectangle { Layout.fillWidth: true; implicitWidth: 200; implicitHeight: 48; color: "dimgray" }
    }
}
)");
        QVERIFY2(root, qPrintable(h.errors().join('\n')));
        // One image serves both rows, as nothing changes until the click at the end.
        const QImage shot = h.grab_window();
        for (const char* name : {"natural", "tight"}) {
            QQuickItem* spin = root->property(name).value<QQuickItem*>();
            QQuickItem* minus = child(spin, "minus");
            QQuickItem* plus = child(spin, "plus");
            QQuickItem* label = child(spin, "value");
            for (QQuickItem* b : {minus, plus}) {
                // The size an outer layout reads, and the size the row gives.
                QCOMPARE(QSizeF(b->implicitWidth(), b->implicitHeight()), QSizeF(40, 40));
                QCOMPARE(b->size(), QSizeF(40, 40));
                // The white pixels show that the button is also painted inside its rectangle, not
                // just given the right size.
                QVERIFY2(RenderHarness::count_color(shot, Qt::white, 40, RenderHarness::item_rect(b)) > 30, name);
            }
            // Two buttons of 40 plus the text: the width the field asks for has to cover all three
            // parts, or an outer layout would squeeze them.
            QVERIFY(spin->implicitWidth() >= 80 + label->implicitWidth());
            // From left to right come minus, value and plus, and none may overlap the next, even
            // in the tight row.
            QVERIFY(label->x() >= minus->x() + 40);
            QVERIFY(plus->x() >= label->x() + label->width());
        }
        // Laid out at its own size, nothing is squeezed and the buttons step.
        QQuickItem* natural = root->property("natural").value<QQuickItem*>();
        QVERIFY(child(natural, "value")->width() >= child(natural, "value")->implicitWidth());
        QTest::mouseClick(h.window(), Qt::LeftButton, {}, center_of(child(natural, "plus")));
        // 12 becomes 13, so without a step_value the field steps by 1.
        QTRY_COMPARE(natural->property("value").toDouble(), 13.0);
    }

    void a_tap_on_the_value_edits_it_in_the_number_dialog()
    {
        QQuickItem* spin = item("bounded_spin");
        // Typed text and expected value: 7 is inside 0..10 and is kept, 50 is brought down to 10.
        const QList<QPair<QString, double>> entries{{QStringLiteral("7"), 7.0}, {QStringLiteral("50"), 10.0}};
        for (const auto& [typed, expected] : entries) {
            click(center_of(child(spin, "value")));
            // A QPointer turns null when the dialog is destroyed, which the wait at the end of the
            // loop relies on. A plain pointer would dangle there.
            QPointer<QObject> dialog = object(spin->property("_dialog"));
            QVERIFY(dialog);
            // The dialog must be fully open before its field is clicked, since its items may still
            // be moving until then.
            QTRY_VERIFY(dialog->property("opened").toBool());
            QCOMPARE(dialog->property("title").toString(), QStringLiteral("Edit Value"));
            QQuickItem* field = object(dialog->property("content"))->property("field").value<QQuickItem*>();
            QTRY_VERIFY(field->width() > 0);
            click(center_of(field));
            QTRY_VERIFY(field->hasActiveFocus());
            // Clears the value the field opens with; otherwise the typed digits would be added to
            // it.
            key(Qt::Key_A, Qt::ControlModifier);
            key(Qt::Key_Backspace);
            type(typed);
            QVariant ok;
            // The buttons are looked up in JavaScript because the dialog offers them as a list
            // property that the scene function can loop over.
            QMetaObject::invokeMethod(m_root, "button", Q_RETURN_ARG(QVariant, ok),
                                      Q_ARG(QVariant, QVariant::fromValue(dialog.data())), Q_ARG(QVariant, QStringLiteral("OK")));
            click(center_of(qobject_cast<QQuickItem*>(object(ok))));
            // Deletion needs a pass of the event loop. Waiting for it also makes sure that the
            // second round opens a new dialog instead of meeting the old one.
            QTRY_VERIFY(dialog.isNull());  // closed and freed
            // 50 lies outside 0..10: the field clamps it as it loses the focus to OK.
            QCOMPARE(spin->property("value").toDouble(), expected);
        }
    }

    // The text property includes the prefix, so "bob" with the prefix "@" reads "@bob". Each way
    // of changing the first character is tried in turn: typing, Backspace, Delete and a selection.
    void the_prefix_cannot_be_typed_into_or_deleted()
    {
        QQuickItem* field = item("prefix");
        QCOMPARE(field->property("text").toString(), QStringLiteral("@bob"));
        click(center_of(field));
        QTRY_VERIFY(field->hasActiveFocus());
        key(Qt::Key_Home);
        // The letter is dropped, not moved behind the prefix, and the cursor ends at 1, just after
        // "@".
        type("x");
        QCOMPARE(field->property("text").toString(), QStringLiteral("@bob"));
        QCOMPARE(field->property("cursorPosition").toInt(), 1);
        // With the cursor at 1, Backspace would remove the "@" itself.
        key(Qt::Key_Backspace);
        QCOMPARE(field->property("text").toString(), QStringLiteral("@bob"));
        key(Qt::Key_Home);
        // From the start of the text, Delete must not take the prefix, and it must not take the
        // "b" after it either.
        key(Qt::Key_Delete);
        QCOMPARE(field->property("text").toString(), QStringLiteral("@bob"));
        // A selection that reaches the prefix is not deleted.
        key(Qt::Key_A, Qt::ControlModifier);
        key(Qt::Key_Backspace);
        QCOMPARE(field->property("text").toString(), QStringLiteral("@bob"));
        // After the prefix everything edits as usual.
        key(Qt::Key_End);
        // "@bob" loses its last letter to become "@bo", and "ss" makes it "@boss".
        key(Qt::Key_Backspace);
        type("ss");
        QCOMPARE(field->property("text").toString(), QStringLiteral("@boss"));
        // Two steps left with Shift select "ss". This selection stays clear of the prefix, so
        // Delete removes it and leaves "@bo".
        key(Qt::Key_Left, Qt::ShiftModifier);
        key(Qt::Key_Left, Qt::ShiftModifier);
        key(Qt::Key_Delete);
        QCOMPARE(field->property("text").toString(), QStringLiteral("@bo"));
    }

    // The map is written as none, triangle, octagon, but the list follows the sorted stored
    // values: none, octagon, triangle. The model holds the shown texts, and the methods convert
    // between text and stored value.
    void the_mapped_spinner_lists_texts_in_the_order_of_stored_values()
    {
        QQuickItem* shapes = item("shapes");
        QCOMPARE(shapes->property("model").toStringList(),
                 (QStringList{"None", "Octagon", "Triangle"}));
        // With nothing chosen yet, the first entry of the sorted list is shown.
        QCOMPARE(shapes->property("text").toString(), QStringLiteral("None"));
        QVERIFY(shapes->width() >= 120);
        QMetaObject::invokeMethod(shapes, "setFromValue", Q_ARG(QVariant, QStringLiteral("octagon")));
        QCOMPARE(shapes->property("text").toString(), QStringLiteral("Octagon"));
        // "circle" is not in the map, so the spinner goes back to its first entry instead of
        // keeping "Octagon".
        QMetaObject::invokeMethod(shapes, "setFromValue", Q_ARG(QVariant, QStringLiteral("circle")));
        QCOMPARE(shapes->property("text").toString(), QStringLiteral("None"));
        QVariant stored;
        QMetaObject::invokeMethod(shapes, "getValueFromKey", Q_RETURN_ARG(QVariant, stored),
                                  Q_ARG(QVariant, QStringLiteral("Triangle")));
        QCOMPARE(stored.toString(), QStringLiteral("triangle"));
        // Chosen from its list as a user does.
        click(center_of(shapes));
        QObject* popup = object(shapes->property("popup"));
        QTRY_VERIFY(popup->property("opened").toBool());
        // The popup's content is the list view, and the rows are children of the view's own
        // content item.
        QQuickItem* list = object(popup->property("contentItem"))->property("contentItem").value<QQuickItem*>();
        QQuickItem* triangle = nullptr;
        // Rows are created some time after the popup opens, so the search is repeated until one
        // with this text exists. The assignment keeps the row for the click.
        QTRY_VERIFY((triangle = [&]() -> QQuickItem* {
            for (QQuickItem* row : list->childItems())
                if (row->property("text").toString() == QLatin1String("Triangle"))
                    return row;
            return nullptr;
        }()));
        click(center_of(triangle));
        QTRY_COMPARE(shapes->property("text").toString(), QStringLiteral("Triangle"));
        // onValue reports the stored value, not the shown text, and the scene appends it, so the
        // last element belongs to this choice.
        QCOMPARE(m_root->property("shape_values").toList().last().toString(), QStringLiteral("triangle"));
        QMetaObject::invokeMethod(shapes, "getSelectedValue", Q_RETURN_ARG(QVariant, stored));
        QCOMPARE(stored.toString(), QStringLiteral("triangle"));
    }

    // JavaScript object keys are strings, so a plain map would turn 10 into "10". Pairs keep the
    // type of each stored value, which decides both the sorting and what is handed back.
    void the_mapped_spinner_takes_a_list_of_pairs()
    {
        RenderHarness h(QSize(300, 200));
        QQuickItem* root = h.show(R"(
import QtQuick
import Brimla.Uix
Item {
    width: 300; height: 200
    property alias numbered: numbered
    property var values: []
    MappedSpinner {
        id: numbered
        value_map: [[10, "Ten"], [2, "Two"], ["auto", "Auto"]]
        onValue: (v) => { values = values.concat([v]) }
    }
    function use_pairs() { numbered.setValueMap([[1, "One"], [3, "Three"]], "One", (v) => -v) }
}
)");
        QVERIFY2(root, qPrintable(h.errors().join('\n')));
        QQuickItem* numbered = root->property("numbered").value<QQuickItem*>();
        // Numbers stay numbers: 2 before 10, both before the text.
        QCOMPARE(numbered->property("model").toStringList(), (QStringList{"Two", "Ten", "Auto"}));
        QCOMPARE(numbered->property("text").toString(), QStringLiteral("Two"));
        QVariant stored;
        QMetaObject::invokeMethod(numbered, "getValueFromKey", Q_RETURN_ARG(QVariant, stored),
                                  Q_ARG(QVariant, QStringLiteral("Ten")));
        // A number from JavaScript may arrive as an integer or a double, so the check rules out a
        // string and asks for a conversion instead of naming one type.
        QVERIFY2(stored.typeId() != QMetaType::QString && stored.canConvert<double>(), stored.typeName());
        QCOMPARE(stored.toDouble(), 10.0);
        QMetaObject::invokeMethod(numbered, "setFromValue", Q_ARG(QVariant, 10));
        QCOMPARE(numbered->property("text").toString(), QStringLiteral("Ten"));
        // Setting the value from code also emits onValue, not just a choice by the user.
        QCOMPARE(root->property("values").toList().last().toDouble(), 10.0);
        // Given to setValueMap with a default text and a sort key.
        QMetaObject::invokeMethod(root, "use_pairs");
        // The sort key negates the values: 3 becomes -3 and 1 becomes -1, so "Three" comes first.
        QCOMPARE(numbered->property("model").toStringList(), (QStringList{"Three", "One"}));
        // The default text wins over the first entry, which is now "Three".
        QCOMPARE(numbered->property("text").toString(), QStringLiteral("One"));
        QMetaObject::invokeMethod(numbered, "getSelectedValue", Q_RETURN_ARG(QVariant, stored));
        QCOMPARE(stored.toDouble(), 1.0);
    }

    void one_tile_of_the_chooser_is_chosen()
    {
        QQuickItem* chooser = item("chooser");
        // tiles is a QML list property, and QQmlListReference gives C++ access to its count and
        // elements.
        QQmlListReference tiles(chooser, "tiles");
        QCOMPARE(tiles.count(), 2);
        auto tile = [&](int i) { return qobject_cast<QQuickItem*>(tiles.at(i)); };
        const QColor dark = m_root->property("dark_bg").value<QColor>();
        const QColor medium = m_root->property("medium_bg").value<QColor>();
        // If the theme gave both colors the same value, the pixel counts below could not tell a
        // chosen tile from the others.
        QVERIFY(dark != medium);
        QVERIFY(!object(chooser->property("selected_item")));
        click(center_of(tile(1)));
        QTRY_COMPARE(object(chooser->property("selected_item"))->property("key").toString(), QStringLiteral("popup"));
        QImage shot = m_h->grab_window();
        // The chosen tile has the medium background and the other one the dark background.
        QVERIFY(RenderHarness::count_color(shot, medium, 2, RenderHarness::item_rect(tile(1))) > 1000);
        QVERIFY(RenderHarness::count_color(shot, dark, 2, RenderHarness::item_rect(tile(0))) > 1000);
        click(center_of(tile(0)));
        QTRY_COMPARE(object(chooser->property("selected_item"))->property("key").toString(), QStringLiteral("color"));
        QVERIFY(tile(0)->property("checked").toBool());
        QVERIFY(!tile(1)->property("checked").toBool());
        // A new image is needed, as the first shows the earlier choice. Tile 1 must be dark again,
        // which proves that the old choice is also unmarked on screen.
        shot = m_h->grab_window();
        QVERIFY(RenderHarness::count_color(shot, dark, 2, RenderHarness::item_rect(tile(1))) > 1000);
    }

    // Here the chooser is created without entries and gets them in a later assignment, the
    // opposite of SCENE, where they are part of the declaration.
    void the_chooser_takes_entries_assigned_from_js()
    {
        RenderHarness h(QSize(400, 400));
        QQuickItem* top = h.show(R"(
import QtQuick
import Brimla.Uix
Item {
    id: top
    width: 400; height: 400
    property var chooser: null
    Component { id: chooser_component; ItemSelectorView { width: 300; height: 300 } }
    Component { id: ref_component; ItemSelectionRef {} }
    function refs(titles) {
        return titles.map((t) => ref_component.createObject(top, { "title": t, "key": t.toLowerCase() }))
    }
    function make(titles) {
        top.chooser = chooser_component.createObject(top)
        top.chooser.item_references = top.refs(titles)
    }
    function replace(titles) { top.chooser.item_references = top.refs(titles) }
}
)");
        QVERIFY2(top, qPrintable(h.errors().join('\n')));
        // Reads the list again on each call, because replacing the entries also replaces the tiles
        // and makes earlier pointers stale.
        auto tiles = [&]() {
            QList<QQuickItem*> shown;
            QQmlListReference list(object(top->property("chooser")), "tiles");
            for (qsizetype i = 0; i < list.count(); ++i)
                shown << qobject_cast<QQuickItem*>(list.at(i));
            return shown;
        };
        auto titles = [&]() {
            QStringList shown;
            for (QQuickItem* tile : tiles())
                shown << tile->property("title").toString();
            return shown;
        };
        QMetaObject::invokeMethod(top, "make", Q_ARG(QVariant, (QStringList{"Popup", "Gauge Color", "LED"})));
        QObject* chooser = object(top->property("chooser"));
        QVERIFY(chooser);
        // The tiles keep the order in which the entries were assigned.
        QCOMPARE(titles(), (QStringList{"Popup", "Gauge Color", "LED"}));
        // Laid out in the column, one under the other.
        QTRY_VERIFY(tiles().at(1)->width() > 0 && tiles().at(1)->y() > tiles().at(0)->y());
        QTest::mouseClick(h.window(), Qt::LeftButton, {}, center_of(tiles().at(1)));
        QTRY_VERIFY(object(chooser->property("selected_item")));
        QCOMPARE(object(chooser->property("selected_item"))->property("key").toString(), QStringLiteral("gauge color"));
        // New entries replace the tiles; the chosen entry is gone with them.
        QMetaObject::invokeMethod(top, "replace", Q_ARG(QVariant, QStringList{"Beep"}));
        QCOMPARE(titles(), (QStringList{"Beep"}));
        // The old choice must not survive, or selected_item would refer to an entry that is no
        // longer offered.
        QVERIFY(!object(chooser->property("selected_item")));
        // The new tile has no size until the layout has run, and its center would be wrong before
        // that.
        QTRY_VERIFY(tiles().at(0)->width() > 0);
        QTest::mouseClick(h.window(), Qt::LeftButton, {}, center_of(tiles().at(0)));
        QTRY_VERIFY(object(chooser->property("selected_item")));
        QCOMPARE(object(chooser->property("selected_item"))->property("key").toString(), QStringLiteral("beep"));
        // Only the new tile is on screen.
        std::function<int(QQuickItem*)> shown_tiles = [&](QQuickItem* item) {
            // property() gives an invalid variant for items without item_reference, so tiles are
            // recognized by that property. Walking the visual tree also finds an old tile that has
            // left the tiles list but is still visible.
            int n = item->isVisible() && item->property("item_reference").isValid() ? 1 : 0;
            for (QQuickItem* c : item->childItems())
                n += shown_tiles(c);
            return n;
        };
        QCOMPARE(shown_tiles(qobject_cast<QQuickItem*>(chooser)), 1);
    }

    // Both sliders start at 80 with a maximum of 100. When the maximum drops to 50, the first
    // stays at 80, above its own range, and the one with value_auto_adjust moves to 50.
    void the_slider_keeps_its_value_unless_asked_to_adjust()
    {
        item("slider_kept")->setProperty("max", 50);
        item("slider_clamped")->setProperty("max", 50);
        QCOMPARE(item("slider_kept")->property("value").toDouble(), 80.0);
        QCOMPARE(item("slider_clamped")->property("value").toDouble(), 50.0);
    }

    void the_date_picker_moves_to_a_date_and_saves_the_chosen_day()
    {
        QQuickItem* popup_item = nullptr;
        QObject* picker = object(m_root->property("picker"));
        // The arguments are day, month and year, here 31 December 2026. The end of a year is
        // chosen so that the next month also changes the year.
        QMetaObject::invokeMethod(picker, "set_date", Q_ARG(QVariant, 31), Q_ARG(QVariant, 12), Q_ARG(QVariant, 2026));
        QMetaObject::invokeMethod(picker, "open");
        QTRY_VERIFY(picker->property("opened").toBool());
        popup_item = object(picker->property("contentItem"))->property("parent").value<QQuickItem*>();
        QVERIFY(popup_item);
        QCOMPARE(child(picker, "month_label")->property("text").toString(),
                 QDate(2026, 12, 1).toString(QStringLiteral("MMMM yyyy")));
        QQuickItem* day31 = nullptr;
        // The day cells may not exist as soon as the picker opens, so the cell is awaited first
        // and its width after that.
        QTRY_VERIFY((day31 = find("day_31")));
        QTRY_VERIFY(day31->width() > 0);
        QImage shot = m_h->grab_window();
        // The day given to set_date() is marked with a red fill.
        QVERIFY(RenderHarness::count_color(shot, QColor(0xF4, 0x43, 0x36), 12, RenderHarness::item_rect(day31)) > 200);
        click(center_of(find("day_15")));
        QTRY_COMPARE(picker->property("day").toInt(), 15);
        click(center_of(child(picker, "next_month")));
        // Browsing from December leads to month 1 of 2027 but moves only the shown month; the
        // chosen month stays 12.
        QTRY_COMPARE(picker->property("shown_month").toInt(), 1);
        QCOMPARE(picker->property("shown_year").toInt(), 2027);
        QCOMPARE(picker->property("month").toInt(), 12);
        click(center_of(child(picker, "ok_button")));
        QTRY_COMPARE(m_root->property("saved").toList().size(), 1);
        // The saved date is the chosen 15 December 2026, even though January 2027 is on display.
        QCOMPARE(m_root->property("saved").toList().first().toDate(), QDate(2026, 12, 15));
        click(center_of(child(picker, "cancel_button")));
        QTRY_COMPARE(m_root->property("cancels").toInt(), 1);
        // Reopened on another date without rebuilding.
        QMetaObject::invokeMethod(picker, "set_date", Q_ARG(QVariant, 1), Q_ARG(QVariant, 3), Q_ARG(QVariant, 2024));
        // set_date() also moves the shown month, so the view leaves January 2027, where browsing
        // had left it.
        QCOMPARE(picker->property("shown_month").toInt(), 3);
        QCOMPARE(picker->property("day").toInt(), 1);
    }
};

// Provides main() with an application object, which the windows and the event handling in these
// tests need.
QTEST_MAIN(TestFormInputs)
#include "tst_form_inputs.moc"
