/*
 * Loads the types of the Brimla.Uix module through smoke_load_types, which returns a list of
 * problems, and requires that list to be empty. A second test feeds the loader a missing type and
 * a broken binding, to prove that it does report problems. The remaining tests read singletons and
 * attached behaviours from one QML scene and compare the theme colours with fixed values. Changing
 * a theme colour therefore means changing its expected value here too.
 */
#include "uix/testing/qml_smoke.h"
#include "uix/testing/render_harness.h"
#include "uix/testing/warning_catcher.h"
#include "uix/theme/theme.h"

#include <QQuickStyle>
#include <QtTest>

using namespace brimla;
using namespace brimla::testing;

class TestUixSmoke : public QObject {
    Q_OBJECT

private slots:
    void every_component_loads_without_a_warning()
    {
        const QStringList types = qml_module_types(QStringLiteral("Brimla.Uix"));
        // Checks that the type list holds some known names first, since an empty or incomplete
        // list would let the loading below pass without testing much.
        for (const char* expected : {"IconButton", "LabelIconButton", "TouchRippleIconButton", "Toast", "Snackbar"})
            QVERIFY2(types.contains(QLatin1String(expected)), qPrintable(types.join(", ")));
        // These names are added by hand to the ones that qml_module_types returns, so a new C++
        // type to be covered this way must be entered here.
        const QStringList cpp_items{"BetterButtonBehavior", "DeactivableTouchBehavior", "PulseButtonBehaviorBase",
                                    "FadeableWidget", "ColorSequence", "SwatchItem", "TextureSet", "FolderModel",
                                    "LinkTreeModel", "TintedImage"};
        // Types that show nothing until they are given content.
        const QMap<QString, QString> bodies{
            {"ItemSelectorView", "width: 300; height: 200; item_references: [ItemSelectionRef { title: 'A' }, "
                                 "ItemSelectionRef { title: 'B'; image_source: null }]"},
            {"MappedSpinner", "value_map: ({ 'none': 'None', 'triangle': 'Triangle' })"},
            {"SpinValueField", "width: 180; min_value: 0; max_value: 10; value: 10; precision: 1"},
            {"FileBrowser", "width: 600; height: 300; path: '/'; filters: ['*.png']; multiselect: true"},
            {"FileSelector", "text: 'IMPORT'; file_path: '/a/b.png'"},
            {"ColorSelector", "width: 200; text: 'Color'; selected_color: Qt.rgba(1, 0, 0, 0)"},
            {"ColorPickerView", "width: 500; height: 300; color_selected: 'red'"},
            {"SliderInputControl", "width: 300; text: 'Size'; max_value: 10; filter: 'float'; value: 2.25"},
            {"BetterMDDatePicker", "Component.onCompleted: set_date(29, 2, 2024)"},
            {"TintedImage", "width: 40; height: 40; tint: 'red'; source: 'qrc:/qt/qml/Brimla/Uix/popup/dialog_glow.png'"}};
        // Each body is matched to its type by name, and types without an entry load with no extra
        // properties. A problem's text names the type, so the joined list shows which one failed.
        const QStringList problems = smoke_load_types(QStringLiteral("Brimla.Uix"), types + cpp_items, bodies);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join("\n")));
        // The Controls come in the Material style from the resources' qtquickcontrols2.conf.
        QCOMPARE(QQuickStyle::name(), QStringLiteral("Material"));
    }

    void the_harness_reports_errors_and_warnings()
    {
        // A name that does not exist must give at least one problem.
        const QStringList missing = smoke_load_types(QStringLiteral("Brimla.Uix"), {"NoSuchType"});
        QVERIFY(!missing.isEmpty());
        // Must come before the load that causes the warning. It keeps the expected message out of
        // the log, and the test fails if the message never arrives.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("ReferenceError: no_such_name is not defined"));
        const QStringList warned =
            smoke_load_types(QStringLiteral("Brimla.Uix"), {"IconButton"}, {{"IconButton", "width: no_such_name"}});
        // IconButton loads cleanly in the first test, so the one problem comes from the undefined
        // name in its width binding.
        QCOMPARE(warned.size(), 1);
        QVERIFY2(warned.first().startsWith("IconButton: "), qPrintable(warned.first()));
    }

    void singletons_and_attached_behaviours_load_without_a_warning()
    {
        // Created before the harness, so that warnings from loading the scene are caught too. They
        // are checked last, after the properties have been read.
        WarningCatcher catcher;
        RenderHarness h;
        QQuickItem* root = h.show(R"(
import QtQuick
import Brimla.Theme
import Brimla.Uix
Item {
    width: 200; height: 100
    property color primary: ColorScheme.get_primary()
    property color hover: Theme.default_items_bg_hover_color
    property string family: Fonts.default_icon_font
    property string glyph: Icons.mdi("arrow-left")
    property string lap: Formatters.format_laptime(1.5)
    property string rich: Markup.to_rich_text("[b]" + Markup.escape("[x]") + "[/b]")
    property bool hovered: HoverBehavior.hovered
    property var active: AutoHideWidgetBehavior.active_interaction
    Text { text: parent.lap; font.family: Fonts.text_family; font.weight: Fonts.weight("bold") }
}
)");
        QVERIFY2(root, qPrintable(h.errors().join("\n")));
        QCOMPARE(root->property("primary").value<QColor>(), QColor(0xF4, 0x43, 0x36));
        QCOMPARE(root->property("hover").value<QColor>(), QColor(0x34, 0x34, 0x34));
        QCOMPARE(root->property("family").toString(), QStringLiteral("Material Design Icons"));
        // The code point lies above U+FFFF and takes two UTF-16 units, so the string is built from
        // UCS-4 and not from a single QChar.
        QCOMPARE(root->property("glyph").toString(), QString::fromUcs4(U"\U000F004D", 1));
        // The argument is in minutes: 1.5 is one minute and 30 seconds.
        QCOMPARE(root->property("lap").toString(), QStringLiteral("1:30.00"));
        // escape() keeps the brackets of "[x]" as plain text, while the outer [b] pair becomes a
        // bold tag.
        QCOMPARE(root->property("rich").toString(), QStringLiteral("<b>[x]</b>"));
        // With no interaction active the property holds undefined, which C++ reads as an invalid
        // QVariant.
        QVERIFY(!root->property("active").isValid());
        QVERIFY2(catcher.warnings().isEmpty(), qPrintable(catcher.warnings().join("\n")));
    }

    void theme_colours()
    {
        // These are separate from ColorScheme: primary_color here is 607D8B, while
        // ColorScheme.get_primary() gives F44336 in the test above, the same value as
        // accent_color.
        const Theme::Colors& c = Theme::colors();
        QCOMPARE(c.default_accent_color, QColor(0x6c, 0x28, 0x28));
        QCOMPARE(c.default_background_color, QColor(0x15, 0x15, 0x15));
        QCOMPARE(c.default_foreground_color, QColor(0xde, 0xde, 0xde));
        QCOMPARE(c.secondary_foreground_color, QColor(0xb3, 0xb3, 0xb3));
        QCOMPARE(c.default_items_bg_color, QColor(0x28, 0x28, 0x28));
        QCOMPARE(c.default_items_icon_color, QColor(0x60, 0x60, 0x60));
        QCOMPARE(c.primary_color, QColor(0x60, 0x7D, 0x8B)); // BlueGrey 500
        QCOMPARE(c.accent_color, QColor(0xF4, 0x43, 0x36));  // Red 500
    }
};

// The Q_OBJECT class is defined in this .cpp, so its generated moc code has to be included after
// it.
QTEST_MAIN(TestUixSmoke)
#include "tst_uix_smoke.moc"
