/*
 * Checks the platform helpers: text to tuple conversion, window geometry, small number and list
 * tools, file names, object tree searches and deprecation warnings. Qt Test runs the private slots
 * one after another, and the conversion test runs once per row that its data function supplies.
 * The expected values pin down edge cases such as square windows, redundant brackets and the order
 * in which a tree is walked. The tests share only the log history, which is emptied before each
 * run because the last test counts the warnings in it.
 */
#include "core/platform/deprecated.h"
#include "core/platform/file_util.h"
#include "core/platform/misc_util.h"
#include "core/platform/platform.h"
#include "core/platform/tree_util.h"
#include "core/util/logger.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace brimla;

namespace {

void call_deprecated_here() { warn_deprecated("old_operation", "old.cpp", 41); }

} // namespace

class TestPlatformUtil : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test and each data row, so a count over the history starts
    // from zero.
    void init() { Logger::clear_history(); }

    void strtotuple_table_data()
    {
        // A row that should fail carries an invalid expected value and the error text. The error
        // column is compared only when the conversion fails.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("expected"); // invalid: failure
        QTest::addColumn<QString>("error");
        const QVariantList pair{qlonglong(1), qlonglong(2)};
        QTest::newRow("tuple") << "(1, 2)" << QVariant(pair) << "";
        QTest::newRow("bare tuple") << "1,2" << QVariant(pair) << "";
        QTest::newRow("list") << "[1, 2]" << QVariant(pair) << "";
        QTest::newRow("floats") << "(0.5, .25, 3.)" << QVariant(QVariantList{0.5, 0.25, 3.0}) << "";
        QTest::newRow("nested") << "[(1, 2), [3]]"
                                << QVariant(QVariantList{QVariant(pair), QVariant(QVariantList{qlonglong(3)})}) << "";
        // The trailing comma makes this a tuple of one. Without it, as in "(5)" below, the
        // brackets only group a number and the conversion fails.
        QTest::newRow("one tuple with comma") << "(7,)" << QVariant(QVariantList{qlonglong(7)}) << "";
        QTest::newRow("empty tuple") << "()" << QVariant(QVariantList{}) << "";
        // Extra round brackets vanish: "((1, 2))" gives the same list as "(1, 2)", not a list
        // inside a list.
        QTest::newRow("redundant brackets") << "((1, 2))" << QVariant(pair) << "";
        QTest::newRow("letters") << "(1, a)" << QVariant() << "Invalid characters in string for tuple conversion";
        QTest::newRow("code") << "__import__('os')" << QVariant() << "Invalid characters in string for tuple conversion";
        // The minus sign is outside the accepted characters, so a negative number is refused
        // before any parsing.
        QTest::newRow("minus") << "(-1, 2)" << QVariant() << "Invalid characters in string for tuple conversion";
        // Two "(" against one ")". The counts are compared for each kind of bracket, with an error
        // text of its own.
        QTest::newRow("parens") << "((1, 2)" << QVariant() << "Invalid count of ( and )";
        QTest::newRow("brackets") << "[1, 2]]" << QVariant() << "Invalid count of [ and ]";
        QTest::newRow("lone number") << "5" << QVariant() << "Conversion failed";
        QTest::newRow("parenthesised number") << "(5)" << QVariant() << "Conversion failed";
        QTest::newRow("two dots") << "(1..2, 3)" << QVariant() << "Conversion failed";
        QTest::newRow("missing comma") << "(1 2)" << QVariant() << "Conversion failed";
        // One of each bracket, so both counts agree and the wrong nesting is found only by the
        // conversion itself.
        QTest::newRow("crossed") << "([1, 2)]" << QVariant() << "Conversion failed";
        QTest::newRow("empty") << "" << QVariant() << "Conversion failed";
        // Found by fuzzing: 10 000 nested "(" overflowed the stack.
        QTest::newRow("10000 nested") << QString(10000, '(') + "1, 2" + QString(10000, ')') << QVariant()
                                      << "Nested too deeply for tuple conversion";
        QTest::newRow("200000 nested") << QString(200000, '(') + QString(200000, ')') << QVariant()
                                       << "Nested too deeply for tuple conversion";
        QTest::newRow("10000 nested lists") << QString(10000, '[') + QString(10000, ']') << QVariant()
                                            << "Nested too deeply for tuple conversion";
        // Square brackets do not vanish as round ones do, so the expected value needs one list per
        // level. The first list holds the 1 and the loop wraps it MAX_TUPLE_DEPTH - 1 times, which
        // makes MAX_TUPLE_DEPTH lists.
        QVariant deepest = QVariant(QVariantList{qlonglong(1)});
        for (int i = 1; i < MAX_TUPLE_DEPTH; ++i)
            deepest = QVariant(QVariantList{deepest});
        QTest::newRow("100 levels") << QString(MAX_TUPLE_DEPTH, '[') + "1" + QString(MAX_TUPLE_DEPTH, ']') << deepest << "";
        // One level more than the row above, so the two rows fix the limit from both sides.
        QTest::newRow("101 levels") << QString(MAX_TUPLE_DEPTH + 1, '[') + "1" + QString(MAX_TUPLE_DEPTH + 1, ']')
                                    << QVariant() << "Nested too deeply for tuple conversion";
    }
    void strtotuple_table()
    {
        QFETCH(QString, text);
        QFETCH(QVariant, expected);
        QFETCH(QString, error);
        QString message;
        const std::optional<QVariantList> result = strtotuple(text, &message);
        // "()" succeeds with an empty list, so success is judged by has_value() and not by the
        // size of the result.
        QCOMPARE(result.has_value(), expected.isValid());
        if (result)
            QCOMPARE(QVariant(*result), expected);
        else
            QCOMPARE(message, error);
    }

    void window_geometry()
    {
        // A square window counts as vertical unless the second argument is true.
        QCOMPARE(get_window_orientation(QSize(800, 800)), QStringLiteral("vertical"));
        QCOMPARE(get_window_orientation(QSize(800, 800), true), QStringLiteral("horizontal"));
        QCOMPARE(get_window_orientation(QSize(1200, 675)), QStringLiteral("horizontal"));
        // One side below 768 is enough to be small: 767 x 768 is, 768 x 768 is not.
        QVERIFY(!is_small_screen(QSize(768, 768)));
        QVERIFY(is_small_screen(QSize(767, 768)));
        QCOMPARE(pct_w(QSize(200, 100), 0.25), 50.0);
        QCOMPARE(pct_h(QSize(200, 100), 0.25), 25.0);
        QCOMPARE(spct(10, 2.0), 18.0);
        QCOMPARE(spct(10, 1.0), 10.0);
        QVERIFY(is_small_form_factor(2.0));
        QVERIFY(!is_small_form_factor(1.5));
        // These two hold only when the tests run on a desktop machine.
        QVERIFY(!is_mobile_platform());
        QVERIFY(!is_on_a_phone());
        QVERIFY(is_raspberry_pi("arm64"));
        QVERIFY(!is_raspberry_pi("x86_64"));
    }

    void numbers_and_lists()
    {
        QCOMPARE(dist(QPointF(0, 0), QPointF(3, 4)), 5.0);
        QCOMPARE(boundary(5, 0, 3), 3.0);
        QCOMPARE(boundary(-1, 0, 3), 0.0);
        // The result follows the order of the first list, so 3 comes before 2 although the second
        // list has them the other way round.
        QCOMPARE(intersection(QList<int>{3, 1, 2}, QList<int>{2, 3}), (QList<int>{3, 2}));
        QCOMPARE(difference(QList<int>{3, 1, 2}, QList<int>{2, 3}), (QList<int>{1}));
        // Without a third argument the value moves a tenth of the way: 0 + (100 - 0) / 10 = 10.
        // With 2 each pair of elements moves half way, so both give 5.
        QCOMPARE(interpolate(0, 100), 10.0);
        QCOMPARE(interpolate(QList<double>{0, 10}, QList<double>{10, 0}, 2), (QList<double>{5, 5}));
        QCOMPARE(strip_whitespace("  a\r\nb \n"), QStringLiteral("ab"));

        // The bound values come first, so the call computes 1 * 100 + 2 * 10 + 3 = 123.
        auto add3 = curry([](int a, int b, int c) { return a * 100 + b * 10 + c; }, 1, 2);
        QCOMPARE(add3(3), 123);
        VariantFunction f = [](const QVariantList &args, const QVariantMap &named) {
            return QVariant(QString::number(args.size()) + named.value("k").toString());
        };
        // Bound positional arguments go before those of the call, so 1 and {2, 3} make three. A
        // named argument of the call replaces the bound one, hence "1y".
        VariantFunction g = curry_named(f, QVariantList{1}, QVariantMap{{"k", "x"}});
        QCOMPARE(g(QVariantList{2, 3}, QVariantMap{}).toString(), QStringLiteral("3x"));
        QCOMPARE(g(QVariantList{}, QVariantMap{{"k", "y"}}).toString(), QStringLiteral("1y"));
    }

    void files()
    {
        QTemporaryDir dir;
        // The file has to exist, because both extract functions return an empty text for a folder
        // or a path with no file.
        const QString file = dir.filePath("pic.png");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.close();
        QCOMPARE(extract_path(file), QFileInfo(file).absolutePath());
        QCOMPARE(extract_base_file_name(file), QStringLiteral("pic.png"));
        QCOMPARE(extract_path(dir.path()), QString());
        QCOMPARE(extract_base_file_name(dir.filePath("missing.png")), QString());
        QCOMPARE(extract_path(QString()), QString());

        QCOMPARE(convert_size_unit(3 * 1048576, SizeUnit::MB), 3.0);
        QCOMPARE(convert_size_unit(2048, SizeUnit::KB), 2.0);
        QCOMPARE(convert_size_unit(1073741824, SizeUnit::GB), 1.0);
        QCOMPARE(convert_size_unit(5, SizeUnit::BYTES), 5.0);

        // In these names only the dot before the last extension survives. A leading dot, the path
        // separators and each accented letter become one underscore apiece.
        QCOMPARE(sanitize_filename("my track (v2).json"), QStringLiteral("my_track__v2_.json"));
        QCOMPARE(sanitize_filename("../etc/passwd"), QStringLiteral("___etc_passwd"));
        QCOMPARE(sanitize_filename(".profile"), QStringLiteral("_profile"));
        QCOMPARE(sanitize_filename("été-1.tar.gz"), QStringLiteral("_t_-1_tar.gz"));
        QCOMPARE(get_user_documents_dir("Brimla", dir.path(), "presets"), QString());
        QCOMPARE(move_android_file_to_public_storage(file, "presets", "Brimla", dir.path()), QString());
        QVERIFY(QFile::exists(file));
    }

    void object_tree()
    {
        // The root lives on the stack and owns the others through their parents, so they are
        // deleted with it.
        QObject root;
        root.setObjectName("root");
        auto *a = new QObject(&root);
        a->setObjectName("a");
        auto *t1 = new QTimer(a);
        t1->setObjectName("t1");
        auto *b = new QTimer(&root);
        b->setObjectName("b");
        auto *t2 = new QTimer(b);
        t2->setObjectName("t2");
        auto names = [](const QList<QObject *> &l) {
            QStringList n;
            for (QObject *o : l)
                n << o->objectName();
            return n;
        };
        // walk_tree goes level by level, so a and b come before t1. treeFindClass below goes down
        // each branch first, so t1 comes before b.
        QCOMPARE(names(walk_tree(&root)), (QStringList{"root", "a", "b", "t1", "t2"}));
        QCOMPARE(names(treeFindClass(&root, QTimer::staticMetaObject)), (QStringList{"t1", "b", "t2"}));
        // The starting object is tested too: b itself and its child t2.
        QCOMPARE(treeFindClass<QTimer>(b).size(), 2);
        QCOMPARE(treeFind(&root, "objectName", "t2"), t2);
        QCOMPARE(treeFind(&root, "objectName", "none"), nullptr);
        // The conditions are alternatives; an object that meets one of them is returned.
        QCOMPARE(names(treeQuery(&root, {{"objectName", "a"}, {"objectName", "t2"}})), (QStringList{"a", "t2"}));
        QCOMPARE(names(filter_tree(&root, [](QObject *o) { return o->objectName().startsWith('t'); })),
                 (QStringList{"t1", "t2"}));
    }

    void deprecated_logs_once_per_place()
    {
        // Expected once only. The second call comes from the same place and must stay silent.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Call to deprecated function old_operation in old.cpp line 42\\.Called from .*tst_platform_util.cpp line \\d+ by (\\{anonymous\\}::)?call_deprecated_here\\(\\)\\.$"));
        call_deprecated_here();
        call_deprecated_here();
        SafeList<int> list{1, 2, 3};
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Call to deprecated function iterate"));
        // The loop keeps both iterate calls on one source line, so they count as one place and
        // warn once.
        for (bool reverse : {true, false})
            QCOMPARE(list.iterate(reverse), reverse ? (QList<int>{3, 2, 1}) : (QList<int>{1, 2, 3}));
        int warnings = 0;
        for (const QString &line : Logger::history())
            warnings += line.contains("Call to deprecated function") ? 1 : 0;
        // One warning for call_deprecated_here and one for iterate, out of four calls.
        QCOMPARE(warnings, 2);
        list.clear();
        QVERIFY(list.isEmpty());
    }
};

QTEST_MAIN(TestPlatformUtil)
#include "tst_platform_util.moc"
