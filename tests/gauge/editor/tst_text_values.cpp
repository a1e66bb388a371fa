// The "Text Values" tab driven as a user drives it: typing a key and a text and pressing plus,
// a key used twice, deleting and renumbering rows, editing a row's key and text, the length
// limits; and the rules written into the section.
#include "core/timing/clock.h"
#include "gauge/editor/text_values_logic.h"
#include "gauge/testing/gauge_testing.h"
#include "ui_driver.h"
#include "uix/popup/toasts.h"

#include <QtTest>

using namespace brimla;
using namespace brimla::testing;
using namespace ui_driver;

// Runs the tab's QML item in an offscreen-sized harness window and sends it real mouse and key
// events, then checks the config section the tab was given, the toasts and the rows on screen.
// Before each test, init() builds a new harness and an empty section, and cleanup() tears the
// harness down. The helpers do the driving: add() fills the entry fields through type_into(),
// row_fields() finds the rows' items and stored() reads back the section. Time is a manual clock,
// so anything scheduled on it waits until a test advances it.
class TestTextValues : public QObject
{
    Q_OBJECT

    ManualClock clock;
    std::unique_ptr<RenderHarness> h;
    TextValuesLogic *tab = nullptr;
    // Handed to the tab in init() and read back by stored(), so the tab's edits have to show up
    // through this same object.
    ConfigMap section;
    QStringList toasts;

    QQuickWindow *window() { return h->window(); }

    void type_into(QQuickItem *field, const QString &text, bool replace = true)
    {
        // Keys go to whichever item has focus, so typing waits until the click has given it to
        // this field.
        click(window(), field);
        QTRY_VERIFY(field->hasActiveFocus());
        if (replace) {
            // Select all and Backspace empty the field first, so an empty text with replace on
            // simply clears it.
            QTest::keyClick(window(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(window(), Qt::Key_Backspace);
        }
        for (const QChar c : text)
            QTest::keyClick(window(), c.toLatin1());
    }

    void add(const QString &key, const QString &text)
    {
        type_into(tab->property("key_input").value<QQuickItem *>(), key);
        type_into(tab->property("value_input").value<QQuickItem *>(), text);
        click(window(), tab->property("add_button").value<QQuickItem *>());
        // Two kinds of time have to pass: the manual clock moves only when advanced, while qWait
        // lets Qt's event loop run.
        clock.advance(0.3);
        QTest::qWait(20);
    }

    QList<QQuickItem *> row_fields(const QString &name)
    {
        // The tree order of the items need not be the row order, so they are sorted by the index
        // property two parents up. Items nested at another depth would lack that index and read as
        // 0.
        QList<QQuickItem *> fields = find_all(window(), [&name](QQuickItem *item) { return item->objectName() == name; });
        std::sort(fields.begin(), fields.end(), [](QQuickItem *a, QQuickItem *b) {
            return a->parentItem()->parentItem()->property("index").toInt() <
                   b->parentItem()->parentItem()->property("index").toInt();
        });
        return fields;
    }

    QStringList stored(const QString &what)
    {
        QStringList texts;
        // A section without the list gives the same empty result as one whose list is empty.
        const auto list = section.list("comparison_rules");
        if (!list)
            return texts;
        for (const QVariant &item : list->items())
            texts << as_config_map(item)->value(what).toString();
        return texts;
    }

private slots:
    void initTestCase()
    {
        gauge_testing::import_gauge_plugins();
        // Connected once for the whole run because Toasts is a single shared instance; init()
        // clears the collected texts between tests.
        connect(&Toasts::instance(), &Toasts::toast_requested, this,
                [this](const QString &text, double) { toasts << text; });
    }

    void init()
    {
        // The manual clock goes in before the harness is built, and cleanup() takes it out only
        // after the harness is gone, so the tab never outlives the clock it runs on.
        Clock::set_default_clock(&clock);
        toasts.clear();
        h = std::make_unique<RenderHarness>(QSize(600, 500));
        QQuickItem *root = h->show("import Brimla.Gauge\nDigitalGaugeTextValues { width: 600; height: 500 }");
        QVERIFY2(root, qPrintable(h->errors().join('\n')));
        tab = qobject_cast<TextValuesLogic *>(root);
        QVERIFY(tab);
        section = ConfigMap();
        tab->set_gauge_config(section);
    }

    void cleanup()
    {
        tab = nullptr;
        h.reset();
        Clock::set_default_clock(nullptr);
    }

    void adding_a_rule_stores_it_and_clears_the_entry()
    {
        add("0", "N");
        const auto list = section.list("comparison_rules");
        QVERIFY(list);
        QCOMPARE(list->size(), 1);
        const ConfigMap rule = *as_config_map(list->at(0));
        QCOMPARE(rule.value("comparator").toString(), QString("="));
        QCOMPARE(rule.value("key").toString(), QString("0"));
        // The key stays a string even when it is all digits.
        QCOMPARE(rule.value("key").typeId(), QMetaType::QString);
        QCOMPARE(rule.value("value").toString(), QString("N"));
        QCOMPARE(tab->property("key_input").value<QQuickItem *>()->property("text").toString(), QString());
        QCOMPARE(tab->property("value_input").value<QQuickItem *>()->property("text").toString(), QString());
        QCOMPARE(row_fields("rule_value").size(), 1);
    }

    void a_key_in_use_is_refused_until_its_rule_is_deleted()
    {
        add("0", "N");
        add("0", "R");
        QCOMPARE(toasts, QStringList{"Value already associated with another text"});
        QCOMPARE(stored("value"), QStringList{"N"});
        // Deleting the rule must also free its key, or the next add would be refused again.
        click(window(), row_fields("rule_delete").value(0));
        clock.advance(0.3);
        QTest::qWait(20);
        QCOMPARE(stored("value"), QStringList{});
        add("0", "R");
        QCOMPARE(stored("value"), QStringList{"R"});
    }

    void an_empty_key_or_text_adds_nothing()
    {
        add("", "N");
        add("1", "");
        QVERIFY(stored("key").isEmpty());
        // An incomplete entry is dropped silently, unlike a duplicate key.
        QVERIFY(toasts.isEmpty());
    }

    void the_fields_keep_their_limits()
    {
        add("123456789012", "abcdefghijklmnopqrstuvwxyz0123456789");
        // Of the 12 digits typed the first 10 stay; of the 36 characters of text the first 30
        // stay, the alphabet plus 0123.
        QCOMPARE(stored("key"), QStringList{"1234567890"});
        QCOMPARE(stored("value"), QStringList{"abcdefghijklmnopqrstuvwxyz0123"});
        // The rules hold when the text comes from elsewhere too, and the key is a number.
        QVERIFY(tab->add_rule("=", "5x5.5.5", QString(40, 'z')));
        // The x and the second point are dropped from 5x5.5.5, which leaves 55.55.
        QCOMPARE(stored("key").last(), QString("55.55"));
        QCOMPARE(stored("value").last().size(), 30);
    }

    void a_row_key_that_is_in_use_is_refused()
    {
        add("0", "N");
        add("1", "First");
        type_into(row_fields("rule_key").value(1), "0");
        QCOMPARE(toasts, QStringList{"Value already associated with another text"});
        QCOMPARE(stored("key"), (QStringList{"0", "1"}));
        type_into(row_fields("rule_key").value(1), "2");
        QCOMPARE(stored("key"), (QStringList{"0", "2"}));
        // The set of keys in use has to follow the edit: the new key enters and the old one
        // leaves.
        QVERIFY(tab->keys().contains("2"));
        QVERIFY(!tab->keys().contains("1"));
    }

    void clearing_a_row_text_keeps_the_rule_text()
    {
        add("0", "N");
        // Only clears the field, so the stored text must survive the field being empty.
        type_into(row_fields("rule_value").value(0), "");
        QCOMPARE(stored("value"), QStringList{"N"});
        type_into(row_fields("rule_value").value(0), "Neutral");
        QCOMPARE(stored("value"), QStringList{"Neutral"});
    }

    void deleting_the_first_of_three_renumbers_the_rest()
    {
        add("1", "one");
        add("2", "two");
        add("3", "three");
        click(window(), row_fields("rule_delete").value(0));
        clock.advance(0.3);
        QTest::qWait(20);
        QCOMPARE(stored("value"), (QStringList{"two", "three"}));
        QList<int> indexes;
        for (QQuickItem *field : row_fields("rule_delete"))
            indexes << field->parentItem()->parentItem()->property("index").toInt();
        // The rows left had indexes 1 and 2 and now have 0 and 1. The click below relies on this:
        // row 1 is now "three", so "two" remains.
        QCOMPARE(indexes, (QList<int>{0, 1}));
        click(window(), row_fields("rule_delete").value(1));
        clock.advance(0.3);
        QTest::qWait(20);
        QCOMPARE(stored("value"), QStringList{"two"});
    }

    void stored_rules_show_and_stay_the_sections_list()
    {
        ConfigMap other = ConfigMap::from_variant_map(
            {{"comparison_rules", QVariantList{QVariantMap{{"comparator", "="}, {"key", "7"}, {"value", "Top"}}}}});
        // Taken before the tab sees the section, so the checks below can tell an edit made in
        // place from a list that was replaced by a copy.
        const ConfigList live = *other.list("comparison_rules");
        tab->set_gauge_config(other);
        QTest::qWait(20);
        QCOMPARE(row_fields("rule_value").value(0)->property("text").toString(), QString("Top"));
        type_into(row_fields("rule_value").value(0), "Sixth");
        QCOMPARE(as_config_map(live.at(0))->value("value").toString(), QString("Sixth"));
        QVERIFY(other.list("comparison_rules")->is_same(live));
    }
};

QTEST_MAIN(TestTextValues)
#include "tst_text_values.moc"
