/*
 * Sends key events to the value fields of a rendered QML scene and checks the text, focus and
 * signal counts that result. Before each case init builds a new harness and loads SCENE, and
 * cleanup deletes it, so text, counters and focus do not carry over. The cases find the fields
 * through the aliases on the root item. Keys go to the window, not to a field, so a field must be
 * given the active focus before type_text or paste is called.
 */
#include "uix/testing/render_harness.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QtTest>

using namespace brimla::testing;

namespace {

// The two counters on the root are raised by the handlers of "bounded" alone. "bounded_float" has
// none, so a case that uses it cannot read its adjustments from "adjusted".
const char* SCENE = R"(
import QtQuick
import QtQuick.Layouts
import Brimla.Uix
ColumnLayout {
    width: 400; height: 300
    property alias better: better
    property alias bounded: bounded
    property alias bounded_float: bounded_float
    property alias integer: integer
    property alias other: other
    property int adjusted: 0
    property int validated: 0
    BetterTextInput { id: better; Layout.fillWidth: true; max_chars: 5 }
    BoundedNumericTextField {
        id: bounded; Layout.fillWidth: true; min_value: 0; max_value: 100
        onIncorrect_value_adjusted: parent.adjusted++
        onText_validate: parent.validated++
    }
    BoundedNumericTextField { id: bounded_float; Layout.fillWidth: true; max_value: 100; input_filter: "float" }
    IntegerValueField { id: integer; Layout.fillWidth: true; min_value: 0; max_value: 50 }
    TextValueField { id: other; Layout.fillWidth: true; max_len: 3 }
}
)";

// One key click per character, so the field judges each one by itself: "12345" typed into a field
// for three characters leaves "123". The text must be Latin-1, because toLatin1 gives 0 for other
// characters.
void type_text(QWindow* window, const QString& text)
{
    for (QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

// Hands the text over in one piece, unlike type_text, so a field takes or refuses it as a whole.
// It overwrites the clipboard's former content.
void paste(QWindow* window, const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(window, Qt::Key_V, Qt::ControlModifier);
}

// Gives null when the root has no such property. The callers use the result unchecked, so the name
// must be an alias in SCENE.
QQuickItem* field(QQuickItem* root, const char* name)
{
    return root->property(name).value<QQuickItem*>();
}

}  // namespace

class TestValueFieldWidgets : public QObject
{
    Q_OBJECT

    RenderHarness* m_h = nullptr;
    // Use it only between init and cleanup, which deletes the harness that showed it; the next
    // init assigns it again.
    QQuickItem* m_root = nullptr;

private slots:
    void init()
    {
        m_h = new RenderHarness(QSize(400, 300));
        m_root = m_h->show(SCENE);
        QVERIFY2(m_root, qPrintable(m_h->errors().join('\n')));
    }
    void cleanup()
    {
        delete m_h;
        m_h = nullptr;
    }

    void better_text_input_limits()
    {
        QQuickItem* f = field(m_root, "better");
        f->forceActiveFocus();
        // Four of five characters leave room for one. The paste would make six, so not even its
        // "x" goes in.
        type_text(m_h->window(), "abcd");
        paste(m_h->window(), "xy");  // refused whole
        QCOMPARE(f->property("text").toString(), QStringLiteral("abcd"));
        type_text(m_h->window(), "ef");  // the fifth fits, the sixth does not
        QCOMPARE(f->property("text").toString(), QStringLiteral("abcde"));
        f->setProperty("text", QString());
        f->setProperty("max_chars", 100);
        // The regex names what is removed, not what is kept. Of the six pasted characters two
        // digits remain, and the cursor stands after those two.
        f->setProperty("regex", QStringLiteral("[^0-9]"));
        paste(m_h->window(), "a1bc2d");
        QCOMPARE(f->property("text").toString(), QStringLiteral("12"));
        QCOMPARE(f->property("cursorPosition").toInt(), 2);
    }

    // "shown" is the text while the field still has the focus, "validated" the text after it has
    // lost it.
    void bounded_field_clamps_on_focus_loss_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("validated");
        QTest::addColumn<int>("adjusted");
        QTest::newRow("above the maximum") << "bounded" << "250" << "250" << "100" << 1;
        QTest::newRow("in range") << "bounded" << "42" << "42" << "42" << 0;
        // Filling in the minimum does not count as an adjustment, so the signal stays silent.
        QTest::newRow("empty becomes the minimum") << "bounded" << "" << "" << "0" << 0;
        QTest::newRow("at most three characters") << "bounded" << "12345" << "123" << "100" << 1;
        QTest::newRow("letters filtered") << "bounded" << "4a2" << "42" << "42" << 0;
        QTest::newRow("float written with a point") << "bounded_float" << "5" << "5" << "5.0" << 0;
        QTest::newRow("lone minus left alone") << "bounded" << "-" << "-" << "-" << 0;
    }
    void bounded_field_clamps_on_focus_loss()
    {
        QFETCH(QString, name);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, validated);
        QFETCH(int, adjusted);
        QQuickItem* f = field(m_root, qPrintable(name));
        f->forceActiveFocus();
        type_text(m_h->window(), typed);
        QCOMPARE(f->property("text").toString(), shown);
        QCOMPARE(m_root->property("adjusted").toInt(), 0);
        // Moving the focus away is what starts the validation; until here the typed value may lie
        // outside the bounds.
        field(m_root, "other")->forceActiveFocus();
        QCOMPARE(f->property("text").toString(), validated);
        if (name == "bounded")
            QCOMPARE(m_root->property("adjusted").toInt(), adjusted);
        // Gaining the focus again clears the mark: a clean exit fires nothing more.
        f->forceActiveFocus();
        field(m_root, "other")->forceActiveFocus();
        if (name == "bounded")
            QCOMPARE(m_root->property("adjusted").toInt(), adjusted);
    }

    void tab_validates_in_place()
    {
        QQuickItem* f = field(m_root, "bounded");
        f->forceActiveFocus();
        type_text(m_h->window(), "999");
        // Tab validates without a focus change: 999 becomes 100 and the validate signal comes
        // once.
        QTest::keyClick(m_h->window(), Qt::Key_Tab);
        QCOMPARE(f->property("text").toString(), QStringLiteral("100"));
        QVERIFY(f->hasActiveFocus());  // no next field: the focus stays
        QCOMPARE(m_root->property("validated").toInt(), 1);
        // With a next field Tab moves the focus there.
        QQuickItem* next = field(m_root, "other");
        QMetaObject::invokeMethod(f, "set_next", Q_ARG(QVariant, QVariant::fromValue(next)));
        QTest::keyClick(m_h->window(), Qt::Key_Tab);
        QVERIFY(next->hasActiveFocus());
        QVERIFY(!next->property("text").toString().contains('\t'));
    }

    void integer_and_text_fields()
    {
        QQuickItem* i = field(m_root, "integer");
        i->forceActiveFocus();
        type_text(m_h->window(), "7x5");
        QCOMPARE(i->property("text").toString(), QStringLiteral("75"));
        field(m_root, "other")->forceActiveFocus();
        QCOMPARE(i->property("text").toString(), QStringLiteral("50"));
        QQuickItem* t = field(m_root, "other");
        // These keys reach "other" because the step that clamped 75 to 50 also gave it the focus.
        type_text(m_h->window(), "abcd");
        QCOMPARE(t->property("text").toString(), QStringLiteral("abc"));
    }
};

QTEST_MAIN(TestValueFieldWidgets)
#include "tst_value_field_widgets.moc"
