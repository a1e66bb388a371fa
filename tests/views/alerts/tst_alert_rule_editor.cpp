// The alert rule editor driven as a user drives it, rendered under X on the injected clock: rules
// added, opened, edited, moved and deleted; thresholds stepped within the channel range; the range
// type; delays; actions added, edited and deleted with their editors and previews; the title; the
// reset; a copy edited and cancelled leaving the stored collection alone; the channel list.
#include "core/alerts/alert_rule_collection.h"
#include "core/quick/item_tree.h"
#include "core/settings/brimla_user_prefs.h"
#include "core/timing/clock.h"
#include "uix/popup/toasts.h"
#include "uix/testing/qml_smoke.h"
#include "uix/testing/render_harness.h"
#include "uix/testing/warning_catcher.h"
#include "views/alerts/alert_rules_list.h"

#include <QPointer>
#include <QClipboard>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlListReference>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <cmath>

// When the QML module is linked statically, nothing else refers to its plugin and the linker would
// drop it. The import keeps it, so that "import Brimla.Views" resolves.
Q_IMPORT_QML_PLUGIN(Brimla_ViewsPlugin)

using namespace brimla;
using namespace brimla::testing;

namespace {

// The alias lets show() fetch the editor from the root item. The channel is fixed to "RPM", which
// is where the "RPM" in the expected titles comes from.
const char *SCENE = R"(
import QtQuick
import Brimla.Uix
import Brimla.Views
Rectangle {
    anchors.fill: parent
    color: "#151515"
    property alias view: view
    AlertRulesView { id: view; anchors.fill: parent; channel: "RPM" }
}
)";

// Two channels with different ranges and precisions, so that a mix-up between them would show in
// the values read back.
const char *LIST_SCENE = R"(
import QtQuick
import Brimla.Views
Rectangle {
    anchors.fill: parent
    color: "#151515"
    property alias list: list
    AlertRulesList {
        id: list
        anchors.fill: parent
        channel_metas: ({ "RPM": { "min": 0, "max": 10000, "prec": 0 }, "Oil": { "min": 0, "max": 150, "prec": 1 } })
    }
}
)";

// Reading a QML property that is missing, null or no object gives a null pointer here, so a test
// can check for absence directly.
QObject *object(const QVariant &v) { return v.value<QObject *>(); }
QQuickItem *item(const QVariant &v) { return v.value<QQuickItem *>(); }

// Both delays are given as 0, which lets the actions follow them in the constructor.
AlertRulePtr rule(const QString &range, const QVariant &low, const QVariant &high, const QList<AlertActionPtr> &actions = {})
{
    return std::make_shared<AlertRule>(true, range, low, high, 0, 0, actions);
}

// Without a shape argument the popup's shape is null, which is not the same as the stored text
// "none".
AlertActionPtr popup(const QString &message, const std::optional<QString> &shape = std::nullopt)
{
    return std::make_shared<PopupAlertAction>(message, shape);
}

// The stored form of a collection as one text. Comparing it before and after shows a change in
// anything that is written to the preferences.
QString json(const AlertRuleCollectionPtr &c) { return QString::fromUtf8(c->to_json()); }

} // namespace

// Each test shows a collection with show(), acts through click() and the helpers built on it, and
// then checks the C++ objects as well as what the screens display. The animations run on m_clock,
// which stands still until a test or click() advances it. The clock is a member and goes on from
// test to test, so tests rely on time passed and not on its absolute value.
class TestAlertRuleEditor : public QObject
{
    Q_OBJECT

    ManualClock m_clock{10.0};
    // Owns the window and the scene in it. m_view points into that scene and is valid only as long
    // as the harness lives.
    std::unique_ptr<RenderHarness> m_h;
    QObject *m_view = nullptr;
    // Keeps the collection alive while the view uses it, since the view is handed a plain pointer.
    AlertRuleCollectionPtr m_collection;

    // The editor of an "RPM" channel on the collection, in a window of that size.
    QObject *show(const AlertRuleCollectionPtr &collection, double min_value = 0, double max_value = 10000,
                  int precision = 0, QSize size = {650, 500})
    {
        m_collection = collection;
        m_h = std::make_unique<RenderHarness>(size, QColor(0x15, 0x15, 0x15));
        // A null root means the scene did not load. The caller gets null as well, so
        // QVERIFY(show(...)) ends the test before a helper uses m_view.
        QQuickItem *root = m_h->show(SCENE);
        if (!root) {
            qWarning() << m_h->errors();
            return nullptr;
        }
        m_view = object(root->property("view"));
        // The range and the precision go in before the collection, so the rules are shown with
        // them from the start.
        m_view->setProperty("min_value", min_value);
        m_view->setProperty("max_value", max_value);
        m_view->setProperty("precision", precision);
        // The property takes a QObject pointer without a share in the ownership; m_collection, set
        // above, holds that share.
        m_view->setProperty("alertrule_collection", QVariant::fromValue<QObject *>(collection.get()));
        return m_view;
    }
    // The view exposes its screens as properties: "rule_list", "group_list" and "action_editor". A
    // wrong name gives null.
    QObject *screen(const char *name) { return object(m_view->property(name)); }
    QQuickItem *field(const char *name) { return item(screen("group_list")->property(name)); }
    // The rows are read afresh on each call. After a move, a deletion or an addition call this
    // again instead of keeping the old list, which would still have the earlier rows and order.
    QList<QQuickItem *> summaries(QObject *list)
    {
        QList<QQuickItem *> out;
        for (const QVariant &v : list->property("summaries").toList())
            out << item(v);
        return out;
    }
    QList<QQuickItem *> rule_summaries() { return summaries(screen("rule_list")); }
    QList<QQuickItem *> action_summaries() { return summaries(screen("group_list")); }
    // Null when the list has no add item, which is how the tests recognise a full list.
    QQuickItem *add_item(QObject *list) { return item(list->property("add_item")); }
    // Searches all descendants by objectName and returns null if there is none. The names used in
    // the tests must therefore match those in the QML files.
    QQuickItem *child(QObject *parent, const char *name) { return parent->findChild<QQuickItem *>(QString(name)); }

    // Layouts placed as the next frame shows them.
    void settle() { m_h->grab_window(); }
    // A click where the user sees the item, then the slides and fades run their course.
    void click(QQuickItem *target)
    {
        // Rendering a frame first brings the layout up to date. Otherwise the click could be sent
        // to the place where the item stood before the last change.
        settle();
        // A failed check inside a helper marks the test as failed but returns from the helper
        // only, so the calling test still runs its next line.
        QVERIFY(target);
        QVERIFY2(target->isVisible(), qPrintable(target->objectName()));
        // The event goes to the window at the item's centre and not to the item, so something
        // lying on top would receive it, as it would for a user.
        QTest::mouseClick(m_h->window(), Qt::LeftButton, {},
                          target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint());
        // Half a second on the manual clock takes the slides to their end, so the next step finds
        // the screens at rest.
        m_clock.advance(0.5);
    }
    // Each press is a full click with its own frame and clock step, so a value is stored between
    // presses as it would be for a user. The button is "plus" or "minus".
    void click_spin(QQuickItem *spin, const char *button, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            click(child(spin, button));
    }
    // The dialog a screen opened last, once it is open.
    QObject *dialog_of(QObject *owner, const char *property = "_dialog")
    {
        QObject *dialog = object(owner->property(property));
        // Runs the event loop until the dialog reports that it is open. A dialog that does not
        // open in time gives null, as a missing one does, and callers check for that.
        if (dialog && !QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }))
            return nullptr;
        return dialog;
    }
    void press_dialog_button(QObject *dialog, const QString &text)
    {
        QVERIFY(dialog);
        QQuickItem *button = nullptr;
        // Buttons are found by their visible text, so the tests fail with that text if a label
        // changes.
        for (const QVariant &b : dialog->property("buttons").toList())
            if (object(b)->property("text").toString() == text)
                button = item(b);
        QVERIFY2(button, qPrintable(text));
        // A builder's dialog frees itself once it has closed.
        const QPointer<QObject> open(dialog);
        // The click may lead to the dialog being deleted, so from here on it is reached only
        // through the guarded pointer.
        click(button);
        // The guarded pointer turns null when the dialog is destroyed. It is tested first, so the
        // property is never read from a freed object.
        QTRY_VERIFY(!open || !open->property("visible").toBool());
    }
    // Chooses a text of a mapped drop-down from its list.
    void choose(QQuickItem *spinner, const QString &text)
    {
        // The drop-down is opened with a real click, and its row is clicked too, so the choice
        // takes the same path as a user's.
        click(spinner);
        QObject *popup = object(spinner->property("popup"));
        QTRY_VERIFY(popup->property("opened").toBool());
        // The popup's content is a list view, and a list view keeps its rows as children of its
        // own content item, hence the two steps.
        QQuickItem *list = item(object(popup->property("contentItem"))->property("contentItem"));
        QQuickItem *row = nullptr;
        // The search is repeated until the row exists, since a list view may build its rows some
        // time after the popup opens.
        QTRY_VERIFY((row = [&]() -> QQuickItem * {
            for (QQuickItem *r : list->childItems())
                if (r->property("text").toString() == text)
                    return r;
            return nullptr;
        }()));
        click(row);
        // First the new text must arrive, then the popup must be gone. A popup still on its way
        // out could take the next click.
        QTRY_COMPARE(spinner->property("text").toString(), text);
        QTRY_VERIFY(!popup->property("visible").toBool());
    }
    // Typed key by key into the window's focused item.
    void type(const QString &text)
    {
        // Goes through Latin-1, so a test can type only characters of that set.
        for (QChar c : text)
            QTest::keyClick(m_h->window(), c.toLatin1());
    }
    QString current_screen() { return m_view->property("current_screen").toString(); }
    QString title() { return m_view->property("title").toString(); }
    // The screen is in view: slid into place.
    bool on_screen(const char *name)
    {
        // Being visible is not enough, since a sliding screen is visible all the way. At x 0 it
        // has arrived. A screen that is not an item gives false.
        auto *s = qobject_cast<QQuickItem *>(screen(name));
        return s && s->isVisible() && s->x() == 0;
    }

private slots:
    // Runs before each test, so that whatever the scene creates already takes its time from the
    // manual clock.
    void init() { Clock::set_default_clock(&m_clock); }
    void cleanup()
    {
        // The order matters: the view's pointer is dropped, then the scene is destroyed, then
        // pending deletions run, and only after that is the collection released. Freed earlier, it
        // could still be in use by the scene.
        m_view = nullptr;
        m_h.reset();
        // Objects released with deleteLater() wait for the event loop, which is not running here.
        // Sending the deletions by hand keeps them from reaching into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_collection.reset();
        Clock::set_default_clock(nullptr);
    }

    void the_types_load_without_a_warning()
    {
        const QStringList editor_types{"AlertRulesView", "AlertRuleList", "AlertRuleSummaryView", "AddItemView",
                                       "AlertActionList", "AlertActionSummaryView", "AlertActionEditor",
                                       "ColorAlertActionEditorView", "PopupAlertActionEditorView",
                                       "LedAlertActionEditorView", "ShiftLightAlertActionEditorView",
                                       "TitleAlertActionPreviewView", "ColorAlertActionPreviewView", "AlertRulesList",
                                       "NewAlertRuleChannelSelector"};
        // A type that is missing from the module is reported by name here, before the loading
        // below is tried.
        const QStringList types = qml_module_types(QStringLiteral("Brimla.Views"));
        for (const QString &expected : editor_types)
            QVERIFY2(types.contains(expected), qPrintable(expected));
        // Creates the listed types and collects what went wrong, so one run names all the faulty
        // ones and not just the first.
        const QStringList problems = smoke_load_types(QStringLiteral("Brimla.Views"), editor_types);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join("\n")));
    }

    void an_empty_collection_offers_only_the_add_item()
    {
        // A minimum below 0 makes the new rule's low threshold of -10 distinct from a plain
        // default of 0.
        QVERIFY(show(std::make_shared<AlertRuleCollection>("RPM"), -10, 100));
        QObject *rule_list = screen("rule_list");
        QVERIFY(rule_summaries().isEmpty());
        QCOMPARE(add_item(rule_list)->property("title").toString(), QStringLiteral("Add new Rule"));
        QCOMPARE(title(), QStringLiteral("Alerts"));
        QVERIFY(on_screen("rule_list"));

        click(child(add_item(rule_list), "add_item_button"));
        QCOMPARE(m_collection->alert_rules().size(), 1);
        const AlertRulePtr added = m_collection->alert_rules().first();
        QCOMPARE(added->range_type(), QStringLiteral(">="));
        QCOMPARE(added->low_threshold().toDouble(), -10.0);
        QVERIFY(added->high_threshold().isNull());
        // The new rule's screen opens.
        QCOMPARE(current_screen(), QStringLiteral("group_list"));
        // Compares addresses: the open rule must be the object in the collection, or edits would
        // go into a copy.
        QCOMPARE(object(m_view->property("current_alertrule")), added.get());
        QVERIFY(on_screen("group_list"));
        QVERIFY(!on_screen("rule_list"));
        QCOMPARE(field("low_field")->property("value").toDouble(), -10.0);
        QVERIFY(field("low_field")->isVisible());
        QVERIFY(!field("high_field")->isVisible());
        QCOMPARE(field("range_selector")->property("text").toString(), QStringLiteral("and up"));
        // The thresholds in the title are -10 and nothing, which leaves the blank end after the
        // dash.
        QCOMPARE(title(), QStringLiteral("Customize RPM : -10 -  "));
        QCOMPARE(add_item(screen("group_list"))->property("title").toString(), QStringLiteral("Add new Action"));

        // Back: the list shows the rule, and its add item has lost its title.
        click(field("back_button"));
        QCOMPARE(current_screen(), QStringLiteral("rule_list"));
        QVERIFY(on_screen("rule_list"));
        QCOMPARE(title(), QStringLiteral("Alerts"));
        QVERIFY(!m_view->property("current_alertrule").value<QObject *>());
        QCOMPARE(rule_summaries().size(), 1);
        QCOMPARE(add_item(rule_list)->property("title").toString(), QString());
    }

    void the_list_shows_each_rule_in_the_channel_precision()
    {
        auto c = std::make_shared<AlertRuleCollection>(
            "RPM", QList<AlertRulePtr>{rule(">=", 95, QVariant(), {popup("Hot")}), rule("-", 10, 20),
                                       rule("<=", QVariant(), 5, {popup("Low"), std::make_shared<ColorAlertAction>()})});
        // Disabled so that one row can show its switch off, and so that the click on that switch
        // at the end has something to change.
        c->alert_rules()[1]->set_enabled(false);
        QVERIFY(show(c, 0, 100, 2));
        const QList<QQuickItem *> rows = rule_summaries();
        QCOMPARE(rows.size(), 3);
        QStringList ranges, actions;
        for (QQuickItem *row : rows) {
            ranges << item(row->property("range_label"))->property("text").toString();
            actions << child(row, "rule_action_text")->property("text").toString();
        }
        QCOMPARE(ranges, (QStringList{"95.00 -> ", "10.00 - 20.00", " -> 5.00"}));
        // The texts follow the number of actions. One action gives an empty text because its
        // preview takes the place, none gives "No actions" and two give "Multiple actions".
        QCOMPARE(actions, (QStringList{"", "No actions", "Multiple actions"}));
        // One action: its preview stands in the action area.
        QQuickItem *preview_title = child(rows[0], "preview_title");
        QVERIFY(preview_title);
        QCOMPARE(preview_title->property("text").toString(), QStringLiteral("Popup: \"Hot\""));
        QCOMPARE(item(rows[0]->property("enabled_switch"))->property("checked").toBool(), true);
        QCOMPARE(item(rows[1]->property("enabled_switch"))->property("checked").toBool(), false);
        // The first cannot move up, the last cannot move down.
        QVERIFY(!item(rows[0]->property("up_button"))->isEnabled());
        QVERIFY(item(rows[0]->property("down_button"))->isEnabled());
        QVERIFY(!item(rows[2]->property("down_button"))->isEnabled());
        QVERIFY(item(rows[2]->property("up_button"))->isEnabled());
        // The preview's square in the action's red, where the user sees it.
        const QImage shot = m_h->grab_window();
        // Counts the red pixels inside the preview's square as rendered. Asking for more than 1200
        // of them rules out a thin edge or a covered square.
        QVERIFY(RenderHarness::count_color(shot, Qt::red, 8, RenderHarness::item_rect(child(rows[0], "preview_color"))) > 1200);
        // The switch stores the rule's state.
        click(item(rows[1]->property("enabled_switch")));
        QVERIFY(c->alert_rules()[1]->enabled());
    }

    void rules_move_and_are_deleted_after_confirmation()
    {
        auto c = std::make_shared<AlertRuleCollection>(
            "RPM", QList<AlertRulePtr>{rule("-", 10, 20), rule(">=", 30, QVariant()), rule("<=", QVariant(), 40)});
        const QList<AlertRulePtr> rules = c->alert_rules();
        QVERIFY(show(c));
        // Moving the first rule down gives 1, 0, 2 by the original positions; moving the last one
        // up then gives 1, 2, 0. The range "10 - 20" thus ends in the third row.
        click(item(rule_summaries()[0]->property("down_button")));
        QCOMPARE(c->alert_rules(), (QList<AlertRulePtr>{rules[1], rules[0], rules[2]}));
        click(item(rule_summaries()[2]->property("up_button")));
        QCOMPARE(c->alert_rules(), (QList<AlertRulePtr>{rules[1], rules[2], rules[0]}));
        QCOMPARE(item(rule_summaries()[0]->property("range_label"))->property("text").toString(), QStringLiteral("30 -> "));

        QObject *rule_list = screen("rule_list");
        // The answers are tried in this order on the same row: CANCEL must leave all three rules
        // for OK to have the same one to delete.
        const QList<QPair<QString, int>> answers{{"CANCEL", 3}, {"OK", 2}};
        for (const auto &[answer, left] : answers) {
            click(item(rule_summaries()[2]->property("delete_button")));
            QObject *dialog = dialog_of(rule_list);
            QVERIFY(dialog);
            QCOMPARE(dialog->property("title").toString(), QStringLiteral("Delete"));
            // The range in the question shows that the dialog is about the rule of the clicked row
            // after the moves, and not the one that stood there at first.
            QVERIFY(object(dialog->property("content"))->property("msg").toString() == QStringLiteral("Delete Group 10 - 20?"));
            press_dialog_button(dialog, answer);
            QCOMPARE(c->alert_rules().size(), left);
            QCOMPARE(rule_summaries().size(), left);
        }
        QCOMPARE(c->alert_rules(), (QList<AlertRulePtr>{rules[1], rules[2]}));
    }

    void full_lists_offer_no_add_item()
    {
        QList<AlertRulePtr> rules;
        // Ten is the limit for rules and for actions alike. At the limit the add item is absent
        // and not merely disabled.
        for (int i = 0; i < 10; ++i)
            rules << rule(">=", i, QVariant());
        QList<AlertActionPtr> lights;
        for (int i = 0; i < 10; ++i)
            lights << std::make_shared<ShiftLightAlertAction>();
        rules[0]->set_alert_actions(lights);
        QVERIFY(show(std::make_shared<AlertRuleCollection>("RPM", rules)));
        QCOMPARE(rule_summaries().size(), 10);
        QVERIFY(!add_item(screen("rule_list")));
        // A click on the range label opens the rule's own screen; the tests below use it as the
        // way in.
        click(item(rule_summaries()[0]->property("range_label")));
        QCOMPARE(current_screen(), QStringLiteral("group_list"));
        QCOMPARE(action_summaries().size(), 10);
        QVERIFY(!add_item(screen("group_list")));
    }

    void thresholds_step_within_the_channel_range_data()
    {
        QTest::addColumn<double>("min_value");
        QTest::addColumn<double>("max_value");
        QTest::addColumn<double>("low");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("presses");
        QTest::addColumn<double>("stored");
        // The step is a hundredth of the range, 8000 / 100 or 80, so two presses take 1000 to
        // 1160.
        QTest::newRow("step 80") << 0.0 << 8000.0 << 1000.0 << "plus" << 2 << 1160.0;
        // 7950 + 80 would be 8030 and is held at 8000, where the second press changes nothing.
        QTest::newRow("clamped to the maximum") << 0.0 << 8000.0 << 7950.0 << "plus" << 2 << 8000.0;
        // The range of 110 gives a step of 1.1. The first press would reach -10.1 and is held at
        // -10.
        QTest::newRow("clamped to the minimum") << -10.0 << 100.0 << -9.0 << "minus" << 3 << -10.0;
        // With both limits 0 there is no range: the step is 1 and nothing stops the value at 0, so
        // two presses give -2.
        QTest::newRow("no range: step 1, no bounds") << 0.0 << 0.0 << 0.0 << "minus" << 2 << -2.0;
    }
    void thresholds_step_within_the_channel_range()
    {
        QFETCH(double, min_value);
        QFETCH(double, max_value);
        QFETCH(double, low);
        QFETCH(QString, button);
        QFETCH(int, presses);
        QFETCH(double, stored);
        auto c = std::make_shared<AlertRuleCollection>("RPM", QList<AlertRulePtr>{rule(">=", low, QVariant())});
        QVERIFY(show(c, min_value, max_value));
        click(item(rule_summaries()[0]->property("range_label")));
        QQuickItem *low_field = field("low_field");
        click_spin(low_field, qPrintable(button), presses);
        // The stored threshold, the field's value and its shown text are checked apart, since each
        // could lag behind the others, for example when a clamp corrects the value.
        QCOMPARE(c->alert_rules()[0]->low_threshold().toDouble(), stored);
        QCOMPARE(low_field->property("value").toDouble(), stored);
        QCOMPARE(child(low_field, "value")->property("text").toString(), QString::number(stored));
    }

    void a_typed_threshold_is_clamped_to_the_channel_range_data()
    {
        QTest::addColumn<double>("max_value");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("stored");
        QTest::newRow("inside") << 100.0 << "42.5" << 42.5;
        // The dialog accepts the text 500, and the clamp to the maximum of 100 takes effect on the
        // way into the rule.
        QTest::newRow("above the maximum") << 100.0 << "500" << 100.0;
        // A maximum of 0 beside the minimum of 0 means no range, so even a negative value is
        // stored as typed.
        QTest::newRow("no range") << 0.0 << "-500" << -500.0;
    }
    void a_typed_threshold_is_clamped_to_the_channel_range()
    {
        QFETCH(double, max_value);
        QFETCH(QString, typed);
        QFETCH(double, stored);
        auto c = std::make_shared<AlertRuleCollection>("RPM", QList<AlertRulePtr>{rule(">=", 10, QVariant())});
        QVERIFY(show(c, 0, max_value, 1));
        click(item(rule_summaries()[0]->property("range_label")));
        QQuickItem *low_field = field("low_field");
        click(child(low_field, "value"));
        QObject *dialog = dialog_of(low_field);
        QVERIFY(dialog);
        QCOMPARE(dialog->property("title").toString(), QStringLiteral("Edit Value"));
        QQuickItem *input = item(object(dialog->property("content"))->property("field"));
        click(input);
        // The keys go to whichever item has the focus, so typing has to wait until the input
        // really has it.
        QTRY_VERIFY(input->hasActiveFocus());
        // The input opens with the present value in it. Without selecting and deleting that first,
        // the typed text would be added to it.
        QTest::keyClick(m_h->window(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(m_h->window(), Qt::Key_Backspace);
        type(typed);
        press_dialog_button(dialog, "OK");
        QCOMPARE(c->alert_rules()[0]->low_threshold().toDouble(), stored);
        QCOMPARE(low_field->property("value").toDouble(), stored);
    }

    void the_range_type_shows_and_hides_the_high_field_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("collapses");
        QTest::newRow("wide") << QSize(650, 500) << false;
        // In the narrow window the unused area shrinks to a height of 0, while the wide one keeps
        // its 50 pixels empty so that the layout does not jump.
        QTest::newRow("narrow: the hidden area shrinks") << QSize(400, 760) << true;
    }
    void the_range_type_shows_and_hides_the_high_field()
    {
        QFETCH(QSize, window);
        QFETCH(bool, collapses);
        auto c = std::make_shared<AlertRuleCollection>("RPM", QList<AlertRulePtr>{rule(">=", 3000, QVariant())});
        QVERIFY(show(c, 0, 10000, 0, window));
        const AlertRulePtr r = c->alert_rules()[0];
        click(item(rule_summaries()[0]->property("range_label")));
        QQuickItem *high_area = field("high_area");
        QVERIFY(!field("high_field")->isVisible());
        QCOMPARE(high_area->height(), collapses ? 0.0 : 50.0);

        choose(field("range_selector"), "to");
        QCOMPARE(r->range_type(), QStringLiteral("-"));
        QCOMPARE(r->low_threshold().toDouble(), 3000.0);
        // The high threshold was null and its field showed the channel's maximum. The switch to
        // "to" takes over what the field shows, so 10000 is stored.
        QCOMPARE(r->high_threshold().toDouble(), 10000.0);
        QVERIFY(field("high_field")->isVisible());
        QCOMPARE(high_area->height(), 50.0);
        QCOMPARE(field("high_field")->y(), 1.0);

        choose(field("range_selector"), "and up");
        QCOMPARE(r->range_type(), QStringLiteral(">="));
        // Hiding the field also clears the threshold, so no value remains that the user cannot
        // see.
        QVERIFY(r->high_threshold().isNull());
        QCOMPARE(r->low_threshold().toDouble(), 3000.0);
        QVERIFY(!field("high_field")->isVisible());
        QCOMPARE(high_area->height(), collapses ? 0.0 : 50.0);

        choose(field("range_selector"), "up to");
        QVERIFY(r->low_threshold().isNull());
        // The high field still has its value from before, and switching back stores it again. The
        // low threshold is cleared in turn.
        QCOMPARE(r->high_threshold().toDouble(), 10000.0);
        QVERIFY(!field("low_field")->isVisible());
        QVERIFY(field("high_field")->isVisible());
    }

    void a_between_range_keeps_its_high_threshold_above_the_low_one()
    {
        auto c = std::make_shared<AlertRuleCollection>("RPM", QList<AlertRulePtr>{rule("-", 100, 120)});
        // The range of 1000 makes each step 10, which gives the values below.
        QVERIFY(show(c, 0, 1000));
        const AlertRulePtr r = c->alert_rules()[0];
        click(item(rule_summaries()[0]->property("range_label")));
        QQuickItem *high_field = field("high_field");
        click_spin(high_field, "minus", 2); // 120 -> 110 -> 100
        QCOMPARE(r->high_threshold().toDouble(), 100.0);
        // The step down to 90 would cross the low threshold of 100. The rule puts the value back
        // to 100, and the field has to show this too.
        click_spin(high_field, "minus"); // 90 is below the low threshold
        QCOMPARE(r->high_threshold().toDouble(), 100.0);
        QCOMPARE(high_field->property("value").toDouble(), 100.0);
        // Raising the low threshold past the high one takes the high one along.
        click_spin(field("low_field"), "plus", 2);
        // The low threshold goes from 100 to 110 and 120. The high one was 100 and is raised to
        // the low one at each press, so both end at 120.
        QCOMPARE(r->low_threshold().toDouble(), 120.0);
        QCOMPARE(r->high_threshold().toDouble(), 120.0);
        QCOMPARE(high_field->property("value").toDouble(), 120.0);
        QCOMPARE(child(high_field, "value")->property("text").toString(), QStringLiteral("120"));
    }

    void delays_are_whole_seconds()
    {
        auto c = std::make_shared<AlertRuleCollection>("RPM", QList<AlertRulePtr>{rule(">=", 1, QVariant())});
        QVERIFY(show(c));
        const AlertRulePtr r = c->alert_rules()[0];
        click(item(rule_summaries()[0]->property("range_label")));
        click_spin(field("activate_field"), "plus", 2);
        click_spin(field("deactivate_field"), "plus");
        // Whole numbers are expected because a step of these fields is one second.
        QCOMPARE(r->activate_sec(), QVariant(2));
        QCOMPARE(r->deactivate_sec(), QVariant(1));
        // Delays do not go below 0.
        click_spin(field("deactivate_field"), "minus", 2);
        // Two presses down from 1 stop at 0. As a null would also read as 0 here, the stored text
        // below confirms that a real 0 was kept.
        QCOMPARE(r->deactivate_sec().toInt(), 0);
        // The stored text must show 2 and not 2.0. Comparing numbers alone would not tell these
        // apart.
        QVERIFY2(json(c).contains(QStringLiteral("\"activate_sec\": 2, \"deactivate_sec\": 0")), qPrintable(json(c)));
    }

    void opening_rules_and_actions_writes_nothing_into_them()
    {
        // Thresholds the fields do not use (null), outside the channel range, a null shape.
        auto c = std::make_shared<AlertRuleCollection>(
            "RPM", QList<AlertRulePtr>{rule(">=", 95, QVariant(), {popup("Alert")}), rule("-", -500, 20000),
                                       rule("<=", QVariant(), 40, {std::make_shared<ColorAlertAction>()})});
        // Taken before the editor sees the collection, so that writes made while it is being shown
        // are caught as well.
        const QString stored = json(c);
        QVERIFY(show(c, 0, 10000));
        // A QSignalSpy can be neither copied nor moved, so the vector holds pointers to them.
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        for (const AlertRulePtr &r : c->alert_rules()) {
            // The spies catch what the texts cannot: a write that is undone again, or one that is
            // put right before the end, still sends the signal.
            spies.push_back(std::make_unique<QSignalSpy>(r.get(), &AlertRule::changed));
            for (const AlertActionPtr &a : r->alert_actions())
                spies.push_back(std::make_unique<QSignalSpy>(a.get(), &BaseAlertAction::changed));
        }
        for (int i = 0; i < 3; ++i) {
            click(item(rule_summaries()[i]->property("range_label")));
            QCOMPARE(current_screen(), QStringLiteral("group_list"));
            // The second rule has no action, so its turn only opens and closes the rule screen.
            // Its thresholds, -500 and 20000, lie outside the range of 0 to 10000, and a field
            // that wrote back its clamped value would change them.
            if (!action_summaries().isEmpty()) {
                click(item(action_summaries()[0]->property("preview_area")));
                QCOMPARE(current_screen(), QStringLiteral("action_editor"));
                click(item(screen("action_editor")->property("back_button")));
            }
            click(field("back_button"));
            QCOMPARE(current_screen(), QStringLiteral("rule_list"));
        }
        // The fields showed the channel range for the null thresholds, yet the rules are as stored.
        QCOMPARE(json(c), stored);
        for (const auto &spy : spies)
            QCOMPARE(spy->count(), 0);
        // The popup editor shows "None" for a null shape. Merely opening it must not turn the null
        // into the stored text "none".
        QVERIFY(!std::static_pointer_cast<PopupAlertAction>(c->alert_rules()[0]->alert_actions()[0])->shape());
    }

    void actions_are_added_from_the_kinds_the_rule_lacks()
    {
        auto c = std::make_shared<AlertRuleCollection>("RPM", QList<AlertRulePtr>{rule(">=", 100, QVariant())});
        QVERIFY(show(c));
        const AlertRulePtr r = c->alert_rules()[0];
        click(item(rule_summaries()[0]->property("range_label")));
        QObject *group_list = screen("group_list");

        // CANCEL adds nothing.
        click(child(add_item(group_list), "add_item_button"));
        QObject *dialog = dialog_of(group_list);
        QVERIFY(dialog);
        QCOMPARE(dialog->property("title").toString(), QStringLiteral("Select Action"));
        press_dialog_button(dialog, "CANCEL");
        QVERIFY(r->alert_actions().isEmpty());

        // The popup tile, then SAVE: the action is added and its editor opens.
        click(child(add_item(group_list), "add_item_button"));
        dialog = dialog_of(group_list);
        QObject *selector = object(group_list->property("_selector"));
        // The tiles are a QML list property, which cannot be read as an ordinary list of variants;
        // QQmlListReference gives access to its count and its entries.
        QQmlListReference tiles(selector, "tiles");
        QCOMPARE(tiles.count(), 2);
        QCOMPARE(tiles.at(0)->property("title").toString(), QStringLiteral("Popup: \"Alert\""));
        QCOMPARE(tiles.at(1)->property("title").toString(), QStringLiteral("Set Gauge Color"));
        // Clicking a tile only selects it. The action is added on SAVE, as the cancelled dialog
        // above left the rule empty.
        click(qobject_cast<QQuickItem *>(tiles.at(0)));
        press_dialog_button(dialog, "SAVE");
        QCOMPARE(r->alert_actions().size(), 1);
        auto *added = qobject_cast<PopupAlertAction *>(r->alert_actions()[0].get());
        QVERIFY(added);
        QCOMPARE(added->message(), QStringLiteral("Alert"));
        QCOMPARE(current_screen(), QStringLiteral("action_editor"));
        QVERIFY(on_screen("action_editor"));
        // The editor opens on the action inside the rule, not on the one offered in the tile's
        // place, so edits reach the rule.
        QCOMPARE(object(m_view->property("current_action")), added);
        QCOMPARE(title(), QStringLiteral("Customize RPM : 100 -  : Popup: \"Alert\""));

        // Back on the rule screen only the colour kind is offered.
        click(item(screen("action_editor")->property("back_button")));
        QCOMPARE(current_screen(), QStringLiteral("group_list"));
        QCOMPARE(title(), QStringLiteral("Customize RPM : 100 -  "));
        QCOMPARE(action_summaries().size(), 1);
        // The title "Add new Action" stands only on an empty list; with one action the add item
        // stays but has no title.
        QCOMPARE(add_item(group_list)->property("title").toString(), QString());
        click(child(add_item(group_list), "add_item_button"));
        dialog = dialog_of(group_list);
        // Fetched again, because opening the dialog made a new selector for the kinds that are
        // still missing.
        QQmlListReference offered(object(group_list->property("_selector")), "tiles");
        QCOMPARE(offered.count(), 1);
        QCOMPARE(offered.at(0)->property("title").toString(), QStringLiteral("Set Gauge Color"));
        click(qobject_cast<QQuickItem *>(offered.at(0)));
        press_dialog_button(dialog, "SAVE");
        QCOMPARE(r->alert_actions().size(), 2);
        QVERIFY(qobject_cast<ColorAlertAction *>(r->alert_actions()[1].get()));
        click(item(screen("action_editor")->property("back_button")));

        // With both kinds there is nothing left to offer.
        QSignalSpy toasts(&Toasts::instance(), &Toasts::toast_requested);
        click(child(add_item(group_list), "add_item_button"));
        QCOMPARE(toasts.count(), 1);
        QCOMPARE(toasts.first().first().toString(), QStringLiteral("No more actions available"));
        QCOMPARE(r->alert_actions().size(), 2);
        // The rule list shows both.
        click(field("back_button"));
        // The row follows the two additions although the rule list was out of view while they were
        // made.
        QCOMPARE(child(rule_summaries()[0], "rule_action_text")->property("text").toString(),
                 QStringLiteral("Multiple actions"));
    }

    void deleting_the_only_action_asks_with_its_title_escaped()
    {
        auto c = std::make_shared<AlertRuleCollection>("RPM",
                                                       QList<AlertRulePtr>{rule(">=", 100, QVariant(), {popup("[b]Oil[/b]")})});
        QVERIFY(show(c));
        const AlertRulePtr r = c->alert_rules()[0];
        click(item(rule_summaries()[0]->property("range_label")));
        QObject *group_list = screen("group_list");
        QVERIFY(!add_item(group_list)->property("title").toString().size());
        click(item(action_summaries()[0]->property("delete_button")));
        // The question is opened by the rule screen and not by the row, so the dialog is looked up
        // on group_list.
        QObject *dialog = dialog_of(group_list);
        QVERIFY(dialog);
        QQuickItem *message = item(dialog->property("content"));
        // The user's brackets are text, not markup: no bold, the brackets shown.
        const QString shown = message->property("text").toString();
        // Finding the brackets in the finished text shows that the escapes were turned back into
        // characters after the markup had been read. Without escaping they would have become a
        // bold tag.
        QVERIFY2(shown.contains(QStringLiteral("[b]Oil[/b]")) && !shown.contains(QStringLiteral("<b>")), qPrintable(shown));
        press_dialog_button(dialog, "OK");
        QVERIFY(r->alert_actions().isEmpty());
        QVERIFY(action_summaries().isEmpty());
        // With the last action gone the list counts as empty again, and the title returns.
        QCOMPARE(add_item(group_list)->property("title").toString(), QStringLiteral("Add new Action"));
    }

    void the_popup_editor_edits_message_shape_and_colour()
    {
        // This pointer is the same action that the rule holds, so what the editor writes can be
        // read here at once.
        auto action = std::static_pointer_cast<PopupAlertAction>(popup("Alert"));
        auto c = std::make_shared<AlertRuleCollection>("RPM", QList<AlertRulePtr>{rule(">=", 100, QVariant(), {action})});
        QVERIFY(show(c));
        click(item(rule_summaries()[0]->property("range_label")));
        click(item(action_summaries()[0]->property("preview_area")));
        QQuickItem *editor = item(screen("action_editor")->property("editor"));
        QVERIFY(editor);
        QQuickItem *message = item(editor->property("message_field"));
        QQuickItem *shape = item(editor->property("shape_selector"));
        QCOMPARE(message->property("text").toString(), QStringLiteral("Alert"));
        QCOMPARE(shape->property("text").toString(), QStringLiteral("None"));
        QVERIFY(!action->shape());
        // The block must be drawn in the action's own colour, which is the default red for a popup
        // that was given none.
        QVERIFY(RenderHarness::count_color(m_h->grab_window(), Qt::red, 8,
                                           RenderHarness::item_rect(item(editor->property("color_block")))) > 1200);

        // At most 16 characters; a blank typed at the end goes at once.
        click(message);
        QTRY_VERIFY(message->hasActiveFocus());
        QTest::keyClick(m_h->window(), Qt::Key_End);
        type("ABCDEFGHIJKZ");
        // "Alert" has 5 characters and 12 are typed. The first 11 fill the field to 16, and the
        // final Z is dropped.
        QCOMPARE(action->message(), QStringLiteral("AlertABCDEFGHIJK"));
        QCOMPARE(message->property("text").toString(), QStringLiteral("AlertABCDEFGHIJK"));
        // With everything selected the first key replaces the old text.
        QTest::keyClick(m_h->window(), Qt::Key_A, Qt::ControlModifier);
        type("Oil ");
        QCOMPARE(message->property("text").toString(), QStringLiteral("Oil"));
        // The blank typed after "Oil" was removed, so the text is now "Oil12345678".
        type("12345678");
        for (int i = 0; i < 8; ++i)
            QTest::keyClick(m_h->window(), Qt::Key_Left);
        // Eight steps to the left put the cursor right behind "Oil". A blank inside the text is
        // kept, while the next one, typed at the end, is removed: the limit on blanks concerns the
        // end alone.
        QTest::keyClick(m_h->window(), Qt::Key_Space);
        QTest::keyClick(m_h->window(), Qt::Key_End);
        QTest::keyClick(m_h->window(), Qt::Key_Space);
        QCOMPARE(action->message(), QStringLiteral("Oil 12345678"));
        QCOMPARE(message->property("text").toString(), QStringLiteral("Oil 12345678"));
        // Pasting 10 characters into 12 keeps the first 4 of them.
        QGuiApplication::clipboard()->setText(QStringLiteral("abcdefghij"));
        QTest::keyClick(m_h->window(), Qt::Key_End);
        // The text has 12 characters, so 4 places are left of 16. The paste is cut to fit and not
        // refused as a whole.
        QTest::keyClick(m_h->window(), Qt::Key_V, Qt::ControlModifier);
        // Waits for the text, as a paste may arrive only after the key press has returned.
        QTRY_COMPARE(action->message(), QStringLiteral("Oil 12345678abcd"));
        QCOMPARE(action->title(), QStringLiteral("Popup: \"Oil 12345678abcd\""));

        // Shapes store their stored value; "None" stores "none".
        choose(shape, "Octagon");
        QCOMPARE(action->shape(), std::optional<QString>(QStringLiteral("octagon")));
        choose(shape, "None");
        // Choosing "None" stores the text "none" and does not go back to null. The selector showed
        // "None" for the null at the start too, so the stored value tells more than the display.
        QCOMPARE(action->shape(), std::optional<QString>(QStringLiteral("none")));

        // The rule screen and the list follow the edits.
        click(item(screen("action_editor")->property("back_button")));
        // The row's title is read after leaving the editor, which proves that it follows the
        // message and is not the title from when the row was made.
        QCOMPARE(child(action_summaries()[0], "preview_title")->property("text").toString(),
                 QStringLiteral("Popup: \"Oil 12345678abcd\""));
    }

    void the_colour_dialog_stores_a_copy_on_ok_only()
    {
        auto action = std::make_shared<ColorAlertAction>();
        auto c = std::make_shared<AlertRuleCollection>("RPM", QList<AlertRulePtr>{rule(">=", 100, QVariant(), {action})});
        QVERIFY(show(c));
        click(item(rule_summaries()[0]->property("range_label")));
        QCOMPARE(child(action_summaries()[0], "preview_title")->property("text").toString(), QStringLiteral("Set Gauge Color"));
        click(item(action_summaries()[0]->property("preview_area")));
        QQuickItem *editor = item(screen("action_editor")->property("editor"));
        QQuickItem *block = item(editor->property("color_block"));
        QCOMPARE(child(editor, "gauge_color_label")->property("text").toString(), QStringLiteral("Gauge Color"));

        const QList<QPair<QString, QList<double>>> answers{{"CANCEL", {1.0, 0.0, 0.0, 1.0}}, {"OK", {0.0, 0.0, 1.0, 1.0}}};
        // CANCEL comes first and must leave the red in place, so that the second round starts from
        // the same colour and only OK makes the difference.
        for (const auto &[answer, expected] : answers) {
            click(block);
            QObject *dialog = dialog_of(block);
            QVERIFY(dialog);
            QCOMPARE(dialog->property("title").toString(), QStringLiteral("Select Color"));
            QObject *picker = object(block->property("_picker"));
            // In the second round this also shows that the blue picked before CANCEL was not kept
            // by the picker.
            QCOMPARE(picker->property("color_selected").value<QColor>(), QColor(Qt::red));
            // The user sets the blue row to 255 and the red one to 0.
            const QVariantList rows = picker->property("channel_rows").toList();
            // The rows are in the order red, green, blue. Going from red to blue needs both outer
            // rows changed, and the picker must combine them.
            object(rows[0])->setProperty("value", 0);
            object(rows[2])->setProperty("value", 255);
            QTRY_COMPARE(picker->property("color_selected").value<QColor>(), QColor(Qt::blue));
            press_dialog_button(dialog, answer);
            QCOMPARE(action->color_rgba(), expected);
        }
        // The action began with the default colour. Had the editor written into a shared list,
        // every later action would start out blue.
        QCOMPARE(BaseAlertAction::DEFAULT_COLOR, (QList<double>{1.0, 0.0, 0.0, 1.0}));
        QVERIFY(RenderHarness::count_color(m_h->grab_window(), Qt::blue, 8, RenderHarness::item_rect(block)) > 1200);
    }

    void stored_lights_get_the_title_preview_and_a_read_only_editor()
    {
        // Lights are not offered when adding an action, but a stored rule can hold them, so they
        // are built here directly. The editor must show them without being able to change them.
        auto led = std::make_shared<LedAlertAction>(QList<double>{0, 1, 0, 1}, QStringLiteral("right"), 5);
        auto shift = std::make_shared<ShiftLightAlertAction>(QList<double>{0, 0, 1, 1}, 10);
        auto c = std::make_shared<AlertRuleCollection>(
            "RPM", QList<AlertRulePtr>{rule(">=", 100, QVariant(), {led}), rule(">=", 200, QVariant(), {shift})});
        const QString stored = json(c);
        // Created before the editor is shown, so that warnings from loading the views are
        // collected along with those from the clicks.
        WarningCatcher warnings;
        QVERIFY(show(c));
        QCOMPARE(child(rule_summaries()[0], "preview_title")->property("text").toString(), QStringLiteral("Set Alert LED"));
        QCOMPARE(child(rule_summaries()[1], "preview_title")->property("text").toString(), QStringLiteral("Set Shift Light"));
        // Each entry holds a rule's index and then pairs of a selector's name and the text it
        // should show. The shift light has no side to choose, so it has one pair.
        const QList<QPair<int, QStringList>> expected{{0, {"led_selector", "Right", "flash_selector", "5Hz"}},
                                                      {1, {"flash_selector", "10Hz"}}};
        for (const auto &[index, texts] : expected) {
            click(item(rule_summaries()[index]->property("range_label")));
            click(item(action_summaries()[0]->property("preview_area")));
            QQuickItem *editor = item(screen("action_editor")->property("editor"));
            QVERIFY(editor);
            // Steps by two, as a name and its text belong together.
            for (int i = 0; i < texts.size(); i += 2) {
                QQuickItem *selector = child(editor, qPrintable(texts[i]));
                QCOMPARE(selector->property("text").toString(), texts[i + 1]);
                // A disabled selector takes no input, which keeps the stored light as it is; the
                // comparison of the texts at the end confirms it.
                QVERIFY(!selector->isEnabled());
            }
            QVERIFY(!item(editor->property("color_block"))->isEnabled());
            click(item(screen("action_editor")->property("back_button")));
            click(field("back_button"));
        }
        QCOMPARE(json(c), stored);
        QVERIFY2(warnings.warnings().isEmpty(), qPrintable(warnings.warnings().join('\n')));
    }

    void the_reset_goes_back_to_the_rule_list()
    {
        auto c = std::make_shared<AlertRuleCollection>("RPM", QList<AlertRulePtr>{rule(">=", 100, QVariant(), {popup("A")})});
        QVERIFY(show(c));
        click(item(rule_summaries()[0]->property("range_label")));
        click(item(action_summaries()[0]->property("preview_area")));
        QCOMPARE(current_screen(), QStringLiteral("action_editor"));
        // The reset is called by name on the QML view, as there is no button for it inside the
        // editor. It is made from two screens deep, so both must be left at once.
        QMetaObject::invokeMethod(m_view, "_on_close_group");
        // Nothing was clicked, so the time for the slide has to be advanced by hand.
        m_clock.advance(0.5);
        QCOMPARE(current_screen(), QStringLiteral("rule_list"));
        QVERIFY(on_screen("rule_list"));
        QVERIFY(!on_screen("action_editor"));
        QCOMPARE(title(), QStringLiteral("Alerts"));
        // Pointers left behind here would keep the editor attached to a rule that may be gone when
        // another collection is shown.
        QVERIFY(!object(m_view->property("current_alertrule")));
        QVERIFY(!object(m_view->property("current_action")));
    }

    void the_range_follows_the_override_editor()
    {
        auto c = std::make_shared<AlertRuleCollection>("RPM", QList<AlertRulePtr>{rule("-", 10, 20)});
        QVERIFY(show(c, 0, 100, 0));
        click(item(rule_summaries()[0]->property("range_label")));
        // 100 / 100 is a step of 1; the overrides below make it 8000 / 100, or 80.
        QCOMPARE(field("low_field")->property("step_value").toDouble(), 1.0);
        // What the Customize Channel popup's override editor holds after the user's overrides.
        QQmlComponent component(m_h->engine());
        component.setData("import QtQml\nQtObject { property real min_value: 0; property real max_value: 8000; "
                          "property int precision: 2 }",
                          QUrl());
        // Stands in for the other editor with the three properties that are read from it. The test
        // owns the object and keeps it until the end.
        std::unique_ptr<QObject> overrides(component.create());
        QVERIFY(overrides);
        // Functions written in QML without types take their arguments as QVariant, so the object
        // is wrapped twice: for the call and for the value.
        QMetaObject::invokeMethod(m_view, "override_values_updated", Q_ARG(QVariant, QVariant::fromValue(overrides.get())));
        QCOMPARE(field("low_field")->property("step_value").toDouble(), 80.0);
        QCOMPARE(field("high_field")->property("max_value").toDouble(), 8000.0);
        // The screen that is already open must take the new precision, and so must the rule list
        // that the test returns to.
        QCOMPARE(child(field("low_field"), "value")->property("text").toString(), QStringLiteral("10.00"));
        click(field("back_button"));
        QCOMPARE(item(rule_summaries()[0]->property("range_label"))->property("text").toString(),
                 QStringLiteral("10.00 - 20.00"));
    }

    void edits_of_a_copy_leave_the_stored_collection_alone()
    {
        QTemporaryDir dir;
        // The directory is declared before the preferences and is thus destroyed after them, so
        // they never outlive the files they write.
        auto prefs = BrimlaUserPrefs::create_instance(dir.path(), dir.path());
        prefs->wait_until_loaded();
        prefs->set_alertrules("RPM", std::make_shared<AlertRuleCollection>(
                                         "RPM", QList<AlertRulePtr>{rule("-", 3000, 6500, {popup("Band")}),
                                                                    rule(">=", 7000, QVariant())}));
        // The object itself is kept, so the test can later tell the same collection from an equal
        // one.
        const AlertRuleCollectionPtr live = prefs->get_alertrules("RPM");
        const QString stored = json(live);
        // The copy has to include the rules and their actions. If it shared them, the edits below
        // would change the live collection too.
        const AlertRuleCollectionPtr copy = live->copy();
        QVERIFY(show(copy, 0, 10000));

        // A threshold, a new rule with an action, a deleted rule, a new message.
        click(item(rule_summaries()[0]->property("range_label")));
        // The range is 10000, so one press moves 6500 to 6600.
        click_spin(field("high_field"), "plus");
        click(item(action_summaries()[0]->property("preview_area")));
        QQuickItem *message = item(item(screen("action_editor")->property("editor"))->property("message_field"));
        click(message);
        QTRY_VERIFY(message->hasActiveFocus());
        type("X");
        click(item(screen("action_editor")->property("back_button")));
        click(field("back_button"));
        // Adding a rule opens its screen, which is why the next step goes back before the second
        // row is deleted.
        click(child(add_item(screen("rule_list")), "add_item_button"));
        click(field("back_button"));
        click(item(rule_summaries()[1]->property("delete_button")));
        press_dialog_button(dialog_of(screen("rule_list")), "OK");
        QVERIFY(json(copy) != stored);
        // Two rules, one added, one deleted: the number is 2 again, so only the comparison of the
        // texts shows that the copy differs.
        QCOMPARE(copy->alert_rules().size(), 2);

        // Cancelled: the popup resets the editor and keeps what the preferences hold.
        QMetaObject::invokeMethod(m_view, "_on_close_group");
        // The preferences must still hold the same object, and the text comparison shows that its
        // contents were not touched through the copy.
        QCOMPARE(prefs->get_alertrules("RPM"), live);
        QCOMPARE(json(live), stored);
        QCOMPARE(json(prefs->get_alertrules("RPM")), stored);
        // Saved: the copy becomes the stored collection.
        prefs->set_alertrules("RPM", copy);
        QCOMPARE(prefs->get_alertrules("RPM"), copy);
        // Saves may still be under way, and the temporary directory is removed when the test ends,
        // so they are waited for.
        prefs->wait_for_saves();
    }

    void the_channel_list_edits_copies_and_stores_them_on_ok()
    {
        QTemporaryDir dir;
        auto prefs = BrimlaUserPrefs::create_instance(dir.path(), dir.path());
        prefs->wait_until_loaded();
        // This test shows another scene and does not use show(). m_view stays null, so helpers
        // that go through it, such as screen() and field(), cannot be used here.
        m_h = std::make_unique<RenderHarness>(QSize(700, 600), QColor(0x15, 0x15, 0x15));
        QQuickItem *root = m_h->show(LIST_SCENE);
        QVERIFY2(root, qPrintable(m_h->errors().join('\n')));
        auto *list = qobject_cast<AlertRulesListBase *>(object(root->property("list")));
        list->set_prefs(prefs.get());
        QVERIFY(list->rows().isEmpty());
        // The list does its update on the injected clock, so after each change of the preferences
        // the test advances it before reading the rows.
        m_clock.advance(0.5);
        QCOMPARE(list->info_msg(), QStringLiteral("Press (+) to create your first alert rule"));
        // The names come sorted, which is why the chooser below starts with "Oil".
        QCOMPARE(list->channel_names(), (QStringList{"Oil", "RPM"}));
        QCOMPARE(list->channel_range("Oil").value("max_value").toDouble(), 150.0);
        QCOMPARE(list->channel_range("Oil").value("precision").toInt(), 1);

        // Starting a channel: the chooser, then the editor on a copy; CANCEL stores nothing.
        auto add_rule_in_editor = [&](const char *answer) {
            // The editor is taken from the list, which creates it for the dialog, and not from
            // m_view.
            QObject *editor = object(list->property("_editor"));
            QVERIFY(editor);
            QObject *dialog = dialog_of(list);
            QVERIFY(dialog);
            QObject *rule_list = object(editor->property("rule_list"));
            click(child(item(rule_list->property("add_item")), "add_item_button"));
            // The new rule makes 1 for a channel without stored rules. With a row in the list one
            // rule is stored already, so the copy holds 2.
            QCOMPARE(qobject_cast<AlertRuleCollection *>(object(editor->property("alertrule_collection")))->alert_rules().size(),
                     qsizetype(1) + (list->rows().isEmpty() ? 0 : 1));
            press_dialog_button(dialog, answer);
        };
        click(child(root, "add_channel_button"));
        QObject *chooser_dialog = dialog_of(list);
        QVERIFY(chooser_dialog);
        QCOMPARE(chooser_dialog->property("title").toString(), QStringLiteral("Select Channel"));
        QCOMPARE(item(chooser_dialog->property("content"))->property("selected_channel").toString(), QStringLiteral("Oil"));
        press_dialog_button(chooser_dialog, "OK");
        // OK in the chooser leads straight to a second dialog. The list's _dialog now refers to
        // that one, so a dialog fetched earlier must not be used for it.
        QCOMPARE(object(list->property("_dialog"))->property("title").toString(), QStringLiteral("Oil Alert Rules"));
        add_rule_in_editor("CANCEL");
        m_clock.advance(0.5);
        // CANCEL leaves no row and no trace of the rule that was added to the copy.
        QVERIFY(list->rows().isEmpty());

        click(child(root, "add_channel_button"));
        press_dialog_button(dialog_of(list), "OK");
        add_rule_in_editor("OK");
        m_clock.advance(0.5);
        QCOMPARE(list->rows().size(), 1);
        QCOMPARE(list->rows()[0].toMap().value("text").toString(), QStringLiteral("1 alert rule"));
        // The row could come from the list's own state; this checks that the rule reached the
        // preferences.
        QCOMPARE(prefs->get_alertrules("Oil")->alert_rules().size(), 1);
        QVERIFY(list->info_msg().isEmpty());

        // Edit from its row: a second rule, stored on OK.
        QQuickItem *edit = nullptr;
        // The row's items are built some time after the rows change, so the search through the
        // item tree is repeated until the button exists.
        QTRY_VERIFY((edit = tree_find_item(root, "objectName", QStringLiteral("row_edit"))));
        click(edit);
        add_rule_in_editor("OK");
        m_clock.advance(0.5);
        QCOMPARE(list->rows()[0].toMap().value("text").toString(), QStringLiteral("2 alert rules"));

        // Delete from its row after the confirmation.
        click(tree_find_item(root, "objectName", QStringLiteral("row_delete")));
        QObject *confirm = dialog_of(list);
        QCOMPARE(object(confirm->property("content"))->property("msg").toString(), QStringLiteral("Delete Alert Rules for Oil?"));
        press_dialog_button(confirm, "OK");
        m_clock.advance(0.5);
        QVERIFY(list->rows().isEmpty());
        // Deleting leaves the channel with an empty collection, so asking for its rules still
        // gives an object and not null.
        QVERIFY(prefs->get_alertrules("Oil")->alert_rules().isEmpty());
        prefs->wait_for_saves();
        // The list holds a plain pointer to the preferences, which are local to this test. The
        // scene must go now, as cleanup() runs only after they have been destroyed.
        m_h.reset();
    }
};

// A full GUI application is needed here, since the tests open windows, render them and use the
// clipboard.
QTEST_MAIN(TestAlertRuleEditor)
#include "tst_alert_rule_editor.moc"
