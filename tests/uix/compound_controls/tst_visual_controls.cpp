/*
 * Runs Qt Test cases against one QML scene of settings rows, driving it with synthetic mouse and
 * key events and reading the outcome back through properties, grabbed images and counters kept in
 * the scene root. init loads a fresh scene before each test and cleanup destroys it, so counters
 * such as texture_reports start over and the tests don't depend on their order. Free helpers turn
 * QVariant results into items and window points, while the class helpers click, type and find a
 * row's swatch. State that changes through an animation is awaited with the QTRY macros; plain
 * QCOMPARE lines demand that the effect is already there.
 */
#include "uix/compound_controls/texture.h"
#include "uix/testing/render_harness.h"

#include <QtTest>

using namespace brimla::testing;

namespace {

// The rows of a visual-settings tab over a grey background, a standalone colour picker, and a
// field that takes the focus away from the others.
const char* SCENE = R"(
import QtQuick
import QtQuick.Controls
import Brimla.Uix
Rectangle {
    id: scene
    anchors.fill: parent
    color: "#808080"
    property alias color_sel: color_sel
    property alias clear_sel: clear_sel
    property alias off_sel: off_sel
    property alias tex_sel: tex_sel
    property alias slider_row: slider_row
    property alias file_sel: file_sel
    property alias label_switch: label_switch
    property alias picker: picker
    property alias sink: sink
    property int texture_reports: 0
    property int path_reports: 0
    property var adjusted: []
    property var released_rows: []
    function center(item) { return item.mapToItem(null, item.width / 2, item.height / 2) }
    function button(d, text) {
        for (const b of d.buttons) if (b.text === text) return b
        return null
    }
    function row(menu, i) { return menu.list.itemAtIndex(i) }
    function set_path(p) { file_sel.file_path = p }
    Column {
        width: 400
        ColorSelector { id: color_sel; width: 400; text: "Needle Color"; selected_color: "#00ff00" }
        ColorSelector { id: clear_sel; width: 400; text: "Clear"; selected_color: Qt.rgba(0, 1, 0, 0) }
        ColorSelector { id: off_sel; width: 400; text: "Off"; enabled: false; selected_color: "#00ff00" }
        TextureSelector {
            id: tex_sel; width: 400; text: "Gradient"
            onSelected_textureChanged: scene.texture_reports++
        }
        SliderInputControl {
            id: slider_row; width: 400; text: "Size"; min_value: 0; max_value: 100; value: 40
            onIncorrect_value_adjusted: (v) => { scene.adjusted = scene.adjusted.concat([v]) }
        }
        FileSelector {
            id: file_sel; width: 400; text: "IMPORT"
            onFile_pathChanged: scene.path_reports++
            button_release_cb: (row) => { scene.released_rows = scene.released_rows.concat([row]) }
        }
        LabelSwitch { id: label_switch; width: 400; text: "Show ticks" }
        TextField { id: sink; width: 100 }
    }
    ColorPickerView { id: picker; x: 420; y: 0; width: 460; height: 380; color_selected: "white" }
}
)";

// The name must be one of the scene's alias properties. An unknown name gives an invalid QVariant
// and so a null pointer, which callers here use without a check.
QQuickItem* item(QQuickItem* root, const char* name)
{
    return root->property(name).value<QQuickItem*>();
}

// Objects handed over by QML arrive wrapped in a QVariant. A null or non-object value becomes
// nullptr, so the tests can use the result directly as a yes or no answer.
QObject* object(const QVariant& v)
{
    return v.value<QObject*>();
}

// Scene coordinates are what QTest mouse calls on the window expect. The point is worked out at
// the moment of the call, so take it only after layout has settled and again after the item moves.
QPoint center_of(QQuickItem* item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

// Looks up objectName through the whole QObject tree under the parent, which is ownership and not
// visual nesting. The result is null when nothing matches.
QQuickItem* child(QObject* parent, const QString& name)
{
    return parent->findChild<QQuickItem*>(name);
}

}  // namespace

class TestVisualControls : public QObject
{
    Q_OBJECT

    RenderHarness* m_h = nullptr;
    // Replaced by init before each test. The class never deletes it; cleanup deletes just the
    // harness.
    QQuickItem* m_root = nullptr;

    void click(const QPoint& p) { QTest::mouseClick(m_h->window(), Qt::LeftButton, {}, p); }
    void type(const QString& text)
    {
        // toLatin1 turns a character outside Latin-1 into 0, so pass plain text such as digits. An
        // empty string sends no key, which is how retype leaves a field empty.
        for (QChar c : text)
            QTest::keyClick(m_h->window(), c.toLatin1());
    }
    // Types into a numeric field as a user would: click it, replace its text, leave it.
    void retype(QQuickItem* field, const QString& text)
    {
        click(center_of(field));
        // Key events go to the window and from there to the focused item, so typing before the
        // focus has arrived would miss the field.
        QTRY_VERIFY(field->hasActiveFocus());
        // Select all and delete first, or typing 250 into a field showing 40 would add to the old
        // text instead of replacing it.
        QTest::keyClick(m_h->window(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(m_h->window(), Qt::Key_Backspace);
        type(text);
        // Losing the focus is what ends the edit. Callers compare values right after this without
        // waiting, so the control has to take the text over synchronously.
        item(m_root, "sink")->forceActiveFocus();
    }
    QObject* dialog_of(QQuickItem* selector) { return object(selector->property("_dialog")); }
    QQuickItem* dialog_button(QObject* dialog, const QString& text)
    {
        QVariant b;
        // The scene's button function has untyped parameters, so both arguments and the result
        // must be passed as QVariant. When no button has that text it returns null, which comes
        // out of the cast below as nullptr.
        QMetaObject::invokeMethod(m_root, "button", Q_RETURN_ARG(QVariant, b),
                                  Q_ARG(QVariant, QVariant::fromValue(dialog)), Q_ARG(QVariant, text));
        return qobject_cast<QQuickItem*>(object(b));
    }
    QRect circle_rect(QQuickItem* selector)
    {
        const QRect r = RenderHarness::item_rect(selector);
        // QRect::right() is the last pixel inside, hence the + 1 to get the edge. For a row
        // covering x 0 to 399 the square starts at 400 - 45 = 355 and ends at 389, leaving 10 free
        // on the right and 5 below.
        return QRect(r.right() + 1 - 45, r.bottom() + 1 - 40, 35, 35);
    }

private slots:
    void init()
    {
        m_h = new RenderHarness(QSize(900, 600));
        m_root = m_h->show(SCENE);
        // If the scene does not load, the QML errors become the failure message, and Qt Test skips
        // the test function that would have run on a null root.
        QVERIFY2(m_root, qPrintable(m_h->errors().join('\n')));
    }
    void cleanup()
    {
        delete m_h;
        m_h = nullptr;
    }

    void colour_swatches_show_their_colour_at_the_right_end()
    {
        const QImage shot = m_h->grab_window();
        const QRect green = circle_rect(item(m_root, "color_sel"));
        // The 35 dp circle holds about 960 pixels; nothing green lies left of it.
        QVERIFY(RenderHarness::count_color(shot, QColor(0, 255, 0), 30, green) > 800);
        const QRect row = RenderHarness::item_rect(item(m_root, "color_sel"));
        // Cutting 50 off the right stops the search 5 pixels short of the 45 wide swatch end, so
        // smoothed circle edges can't be counted as a stray green.
        QCOMPARE(RenderHarness::count_color(shot, QColor(0, 255, 0), 30, row.adjusted(0, 0, -50, 0)), 0);
        // A transparent colour: red outline and diagonal, no green.
        const QRect clear = circle_rect(item(m_root, "clear_sel"));
        // The limit is far lower than for a filled circle because only thin lines are drawn here.
        QVERIFY(RenderHarness::count_color(shot, QColor(255, 0, 0), 60, clear) > 60);
        QCOMPARE(RenderHarness::count_color(shot, QColor(0, 255, 0), 30, clear), 0);
        // Disabled: half-transparent black over the grey.
        const QRect off = circle_rect(item(m_root, "off_sel"));
        // Grey #808080 is 128 per channel, and half-transparent black over it leaves 64. The
        // disabled row has green as its colour too, so the next check shows that it is hidden.
        QVERIFY(RenderHarness::count_color(shot, QColor(64, 64, 64), 6, off) > 800);
        QCOMPARE(RenderHarness::count_color(shot, QColor(0, 255, 0), 30, off), 0);
    }

    void only_the_swatch_end_opens_the_picker()
    {
        QQuickItem* sel = item(m_root, "color_sel");
        const QRect r = RenderHarness::item_rect(sel);
        // 50 from the left edge is on the row but well away from the swatch, so this click must
        // not create a dialog.
        click(QPoint(r.left() + 50, r.center().y()));
        QVERIFY(!dialog_of(sel));
        click(circle_rect(item(m_root, "off_sel")).center());
        QVERIFY(!dialog_of(item(m_root, "off_sel")));
        click(circle_rect(sel).center());
        // QPointer turns null when the dialog is destroyed. The object must exist as soon as the
        // click returns, while its opened property is awaited below.
        QPointer<QObject> dialog = dialog_of(sel);
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->property("opened").toBool());
        QCOMPARE(dialog->property("title").toString(), QStringLiteral("Select Color"));
    }

    void the_picker_follows_presets_and_typed_channels()
    {
        QQuickItem* picker = item(m_root, "picker");
        const QVariantList rows = picker->property("channel_rows").toList();
        QCOMPARE(rows.size(), 4);
        // Reads the value afresh on each call; the rows are indexed in the order red, green, blue,
        // alpha. The picker starts white, so row 0 begins at 255.
        auto row_value = [&](int i) { return object(rows.at(i))->property("value").toDouble(); };
        QCOMPARE(row_value(0), 255.0);
        retype(object(rows.at(0))->property("field").value<QQuickItem*>(), "128");
        const QColor after = picker->property("color_selected").value<QColor>();
        // Compares red in thousandths of a 0 to 255 step: 128 / 255 scaled back gives 128000.
        // Rounding absorbs floating point noise, yet a channel off by even 0.01 would fail.
        QCOMPARE(qRound(after.redF() * 255 * 1000), 128000);
        QCOMPARE(after.greenF(), 1.0);
        // A preset replaces all four channels; the rows follow.
        QQuickItem* preset = child(picker, "preset_#1976D2");
        QVERIFY(preset);
        click(center_of(preset));
        QTRY_COMPARE(picker->property("color_selected").value<QColor>(), QColor("#1976D2"));
        QCOMPARE(row_value(0), double(0x19));
        QCOMPARE(row_value(1), double(0x76));
        QCOMPARE(row_value(2), double(0xD2));
        // The preset's colour has no alpha part, which means opaque, so the fourth row reads 255.
        QCOMPARE(row_value(3), 255.0);
        // The text inside the field must follow as well as the row's value: 0xD2 is 13 * 16 + 2 =
        // 210.
        QCOMPARE(object(rows.at(2))->property("field").value<QQuickItem*>()->property("text").toString(),
                 QStringLiteral("210"));
        const QImage shot = m_h->grab_window();
        QVERIFY(RenderHarness::count_color(shot, QColor("#1976D2"), 6,
                                           RenderHarness::item_rect(child(picker, "preview"))) > 400);
    }

    void ok_takes_the_picked_colour_and_cancel_leaves_it()
    {
        QQuickItem* sel = item(m_root, "color_sel");
        // CANCEL has to come first. It is compared with the scene's starting green, which the OK
        // round replaces for good.
        for (const QString& answer : {QStringLiteral("CANCEL"), QStringLiteral("OK")}) {
            click(circle_rect(sel).center());
            QPointer<QObject> dialog = dialog_of(sel);
            QVERIFY(dialog);
            QTRY_VERIFY(dialog->property("opened").toBool());
            // Searches inside this dialog's content, because the standalone picker in the scene
            // has preset items of its own.
            QQuickItem* preset = child(object(dialog->property("content")), "preset_#E64A19");
            QVERIFY(preset);
            // Until layout gives the preset a size, its centre would be its corner and the click
            // could miss.
            QTRY_VERIFY(preset->width() > 0);
            click(center_of(preset));
            QQuickItem* button = dialog_button(dialog, answer);
            QVERIFY(button);
            click(center_of(button));
            // Closed and freed: a builder dialog.
            QTRY_VERIFY(dialog.isNull());
            QCOMPARE(sel->property("selected_color").value<QColor>(),
                     answer == "OK" ? QColor("#E64A19") : QColor("#00ff00"));
        }
    }

    void textures_are_chosen_from_the_drop_down()
    {
        QQuickItem* sel = item(m_root, "tex_sel");
        QObject* menu = object(sel->property("menu"));
        QObject* set = object(sel->property("textures"));
        QCOMPARE(set->property("random_texture_count").toInt(), 10);
        QCOMPARE(sel->property("_get_encoded_texture").isValid(), false);  // a method, not a property
        // The same row is picked in both rounds, so the counter reaching 2 shows that choosing the
        // current texture again is still reported.
        for (int round = 1; round <= 2; ++round) {
            click(circle_rect(sel).center());
            QTRY_COMPARE(menu->property("state").toString(), QStringLiteral("open"));  // opening done
            QVariant row;
            // The list may not have made row 3 yet, in which case the call yields null. The whole
            // expression is evaluated again on each retry, so the row is asked for anew.
            QTRY_VERIFY(QMetaObject::invokeMethod(m_root, "row", Q_RETURN_ARG(QVariant, row),
                                                  Q_ARG(QVariant, QVariant::fromValue(menu)), Q_ARG(QVariant, 3)) &&
                        object(row));
            QCOMPARE(qobject_cast<QQuickItem*>(object(row))->height(), 45.0);
            click(center_of(qobject_cast<QQuickItem*>(object(row))));
            QTRY_COMPARE(m_root->property("texture_reports").toInt(), round);
            // Wait until the menu is gone, so that the next round's click reaches the swatch and
            // not a closing menu.
            QTRY_VERIFY(!menu->property("visible").toBool());
        }
        QVariant encoded;
        QMetaObject::invokeMethod(sel, "_get_encoded_texture", Q_RETURN_ARG(QVariant, encoded));
        QImage png;
        // Text that isn't a base64 PNG would leave the image null with size 0 x 0, so the size
        // check below also covers failed decoding.
        png.loadFromData(QByteArray::fromBase64(encoded.toString().toLatin1()), "PNG");
        QCOMPARE(png.size(), QSize(5, 5));
        // Row 3 encodes a band: the middle column is opaque, while the left edge keeps alpha 0x40,
        // 64 of 255 or about a quarter.
        QCOMPARE(png.pixelColor(2, 0).alpha(), 0xff);
        QCOMPARE(png.pixelColor(0, 4).alpha(), 0x40);
        // The swatch shows the white band; before any choice it showed an opaque gradient.
        const QImage shot = m_h->grab_window();
        QVERIFY(RenderHarness::count_color(shot, Qt::white, 10, circle_rect(sel)) > 100);
    }

    void a_typed_slider_value_is_clamped_and_reported()
    {
        QQuickItem* row = item(m_root, "slider_row");
        QQuickItem* field = row->property("field").value<QQuickItem*>();
        QCOMPARE(field->property("text").toString(), QStringLiteral("40"));
        retype(field, "250");
        QCOMPARE(field->property("text").toString(), QStringLiteral("100"));
        QCOMPARE(row->property("value").toDouble(), 100.0);
        // The report carries the clamped 100 and not the typed 250, and it comes exactly once.
        QCOMPARE(m_root->property("adjusted").toList(), QVariantList{100.0});
        QCOMPARE(object(row->property("slider"))->property("value").toDouble(), 100.0);
        // Left empty, the field changes nothing.
        retype(field, "");
        QCOMPARE(row->property("value").toDouble(), 100.0);
        QCOMPARE(field->property("text").toString(), QStringLiteral("100"));
        retype(field, "7");
        QCOMPARE(row->property("value").toDouble(), 7.0);
        // Still one entry: neither the empty text nor 7, which is within 0 to 100, counts as an
        // incorrect value.
        QCOMPARE(m_root->property("adjusted").toList().size(), 1);
        // Dragging the slider to its left end.
        QQuickItem* slider = object(row->property("slider"))->property("slider").value<QQuickItem*>();
        const QRect s = RenderHarness::item_rect(slider);
        // The value is 7 of 100 at this point, so the handle sits about 7% along the track and the
        // press lands on or near it.
        const QPoint handle(s.left() + int(s.width() * 0.07), s.center().y());
        QTest::mousePress(m_h->window(), Qt::LeftButton, {}, handle);
        // Moving 40 past the left end makes sure the lower limit is reached and shows that the
        // value stops at 0.
        QTest::mouseMove(m_h->window(), QPoint(s.left() - 40, s.center().y()));
        QTest::mouseRelease(m_h->window(), Qt::LeftButton, {}, QPoint(s.left() - 40, s.center().y()));
        QTRY_COMPARE(row->property("value").toDouble(), 0.0);
        QCOMPARE(field->property("text").toString(), QStringLiteral("0"));
    }

    void file_row_and_switch()
    {
        QQuickItem* row = item(m_root, "file_sel");
        QQuickItem* label = child(row, "file_label");
        QCOMPARE(label->property("text").toString(), QStringLiteral("No file imported"));
        // Taken as a baseline, so the check below doesn't depend on whether loading the scene
        // already raised the signal.
        const int before = m_root->property("path_reports").toInt();
        // Whoever answers the button sets the path; the same path again is reported again.
        for (int i = 0; i < 2; ++i)
            QMetaObject::invokeMethod(m_root, "set_path", Q_ARG(QVariant, QStringLiteral("/home/user/pictures/dial.png")));
        // An ordinary QML property stays silent when it is set to the value it holds, so the
        // second, identical path counts only because the control reports it itself.
        QCOMPARE(m_root->property("path_reports").toInt(), before + 2);
        QCOMPARE(label->property("text").toString(), QStringLiteral("dial.png"));
        click(center_of(child(row, "button")));
        QTRY_COMPARE(m_root->property("released_rows").toList().size(), 1);
        QCOMPARE(object(m_root->property("released_rows").toList().first()), row);

        QQuickItem* sw = item(m_root, "label_switch");
        click(center_of(child(sw, "switch")));
        QTRY_VERIFY(sw->property("active").toBool());
        // The opposite direction to the click above: a value written from outside must reach the
        // inner switch at once.
        sw->setProperty("active", false);
        QVERIFY(!child(sw, "switch")->property("checked").toBool());
    }
};

// The test class is declared in a .cpp, so its moc output has to be included below for the
// Q_OBJECT code to be compiled in.
QTEST_MAIN(TestVisualControls)
#include "tst_visual_controls.moc"
