/*
 * Checks the small helpers of the user interface: the markup converter, the geometry conversions,
 * the clock with its triggers and animation, the object cache and the picture provider. Qt Test
 * calls a slot ending in _data first, then runs the slot of the same name once for each row it
 * added. Time in the clock and cache tests comes from a ManualClock that moves when advance() is
 * called, so they need no real waiting and their order of events is fixed. The picture tests read
 * one picture from the application's resources.
 */
#include "uix/cache/object_cache.h"
#include "core/timing/clock.h"
#include "uix/geometry/geometry.h"
#include "uix/image/fitted_image_provider.h"
#include "uix/text/markup.h"

#include <QRegularExpression>
#include <QTextDocument>
#include <QtTest>

using namespace brimla;

// The folder m_files belongs to the test object and not to one slot, because the picture copied
// into it while rows are built must still exist when those rows run.
class TestUixUtil : public QObject {
    Q_OBJECT
    QTemporaryDir m_files;

private slots:
    // Columns must be added before the first row, and the values streamed into a row must match
    // them in number, order and type.
    void markup_data()
    {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<QString>("html");
        QTest::newRow("plain") << "Lap 3" << "Lap 3";
        QTest::newRow("bold and italic") << "[b]Fast[/b] [i]lap[/i]" << "<b>Fast</b> <i>lap</i>";
        QTest::newRow("size") << "[size=20]x[/size]" << "<span style=\"font-size:20px\">x</span>";
        // The number of an sp size goes into the HTML unscaled, so 18sp and a plain 18 give the
        // same 18px.
        QTest::newRow("size in sp") << "[size=18sp]x[/size]" << "<span style=\"font-size:18px\">x</span>";
        QTest::newRow("colour") << "[color=#FF0000]hot[/color]" << "<span style=\"color:#ff0000\">hot</span>";
        // Eight hex digits carry the alpha last: 80 is 128, and 128 / 255 rounds to 0.502. An
        // opaque colour is written as #rrggbb in lower case, as in the row before.
        QTest::newRow("translucent colour") << "[color=ff000080]x[/color]"
                                            << "<span style=\"color:rgba(255,0,0,0.502)\">x</span>";
        QTest::newRow("font") << "[font=Roboto]x[/font]" << "<span style=\"font-family:'Roboto'\">x</span>";
        QTest::newRow("html is escaped") << "<b>a & b</b>" << "&lt;b&gt;a &amp; b&lt;/b&gt;";
        // The bracket entities turn into brackets after tags have been looked for, so the "[b]"
        // they spell is text. The ampersand entity must come out as one escaped ampersand, not
        // escaped twice.
        QTest::newRow("entities") << "&bl;b&br; &amp;" << "[b] &amp;";
        QTest::newRow("unknown tag stays text") << "[blink]x[/blink]" << "[blink]x[/blink]";
        // An accepted value ends up inside a style attribute, where a semicolon would begin a
        // further property. The value is therefore refused, and both its opening and closing tags
        // stay as text.
        QTest::newRow("bad colour stays text") << "[color=red;x]y[/color]" << "[color=red;x]y[/color]";
        QTest::newRow("unclosed tag closed at end") << "[b]x" << "<b>x</b>";
        // HTML elements may not overlap. Closing the bold tag first closes the italic one inside
        // it, then italic is opened again for the "c" that follows.
        QTest::newRow("crossed tags") << "[b]a[i]b[/b]c[/i]" << "<b>a<i>b</i></b><i>c</i>";
        QTest::newRow("stray close") << "a[/b]" << "a[/b]";
        QTest::newRow("line break") << "a\nb" << "a<br/>b";
        // Colour spans are not nested: each run of text gets one span with the colour in force
        // there. After the inner tag closes, the outer red has to come back for "c".
        QTest::newRow("styles in force per tag") << "[color=ff0000]a[color=00ff00]b[/color]c[/color]"
                                                 << "<span style=\"color:#ff0000\">a</span>"
                                                    "<span style=\"color:#00ff00\">b</span>"
                                                    "<span style=\"color:#ff0000\">c</span>";
        // The second bold tag opens no element of its own, yet it is counted. The first closing
        // tag takes the count from 2 to 1, so "b" is still bold, and the second ends it before
        // "c".
        QTest::newRow("nested bold stays bold") << "[b][b]a[/b]b[/b]c" << "<b>ab</b>c";
        // A value must match whole: "$" would also take a value ending in a newline.
        QTest::newRow("font before a newline") << "[font=b\n]x" << "[font=b<br/>]x";
        QTest::newRow("colour before a newline") << "[color=ff0000\n]x" << "[color=ff0000<br/>]x";
        QTest::newRow("colour name before a newline") << "[color=red\n]x" << "[color=red<br/>]x";
        QTest::newRow("size before a newline") << "[size=12\n]x" << "[size=12<br/>]x";
    }
    void markup()
    {
        QFETCH(QString, markup);
        QFETCH(QString, html);
        QCOMPARE(markup_to_rich_text(markup), html);
    }

    // Builds deep nestings whose closing tags reach over tags that are still open. If every close
    // wrote all inner tags again, the first row would reopen italic 1 + 2 + ... + 900 = 405450
    // times, millions of characters for an input of 11700.
    void output_grows_linearly_with_nesting_data()
    {
        QTest::addColumn<QString>("markup");
        const int n = 900;  // about 10 kB of tags
        QString crossed, opened, styles;
        for (int i = 0; i < n; ++i) {
            crossed += QStringLiteral("[b]x[i]y");
            opened += QStringLiteral("[u][s]z");
            // Neighbouring levels differ in colour, so each closing colour tag changes the colour
            // in force. The font names all differ, and the fonts are never closed, so they pile up
            // above the colours.
            styles += QStringLiteral("[color=%1]c[font=F%2]f").arg(i % 2 ? "ff0000" : "00ff00").arg(i);
        }
        for (int i = 0; i < n; ++i) {
            crossed += QStringLiteral("[/b]w");
            opened += QStringLiteral("[/u]v");
            styles += QStringLiteral("[/color]d");
        }
        QTest::newRow("closing reaches over inner tags") << crossed;
        QTest::newRow("closing the outer tag of pairs") << opened;
        QTest::newRow("styles closed under fonts") << styles;
    }
    void output_grows_linearly_with_nesting()
    {
        QFETCH(QString, markup);
        // Guards the input itself: with short markup the bound below would say little. The
        // shortest row has 900 x 7 + 900 x 5 = 10800 characters.
        QVERIFY(markup.size() > 10000);
        const QString html = markup_to_rich_text(markup);
        // Each piece of text opens each tag name once at most: a bound in the size of the input.
        QVERIFY2(html.size() < 30 * markup.size(),
                 qPrintable(QStringLiteral("%1 characters for %2").arg(html.size()).arg(markup.size())));
        // And it shows the same text.
        static const QRegularExpression tag(QStringLiteral("\\[/?[a-z]+(=[^\\[\\]]*)?\\]"));
        // The document parses the HTML as a reader would, so its plain text shows whether
        // characters were lost, doubled or moved. The expected text is the markup with its tags
        // cut out, taken from a copy because remove() changes the string in place.
        QTextDocument doc;
        doc.setHtml(html);
        QCOMPARE(doc.toPlainText(), QString(markup).remove(tag));
    }

    void outside_text_never_becomes_markup()
    {
        // A name from the service holding markup and HTML is shown as it stands.
        const QString name = QStringLiteral("[color=ff0000]Evil[/color] <img src=x> & co");
        // The name is escaped before it is joined to the markup around it; escaping the joined
        // string would also turn the real bold tags into text. Brackets are handled by
        // escape_markup(), while angle brackets and the ampersand are escaped by the conversion to
        // HTML.
        const QString html = markup_to_rich_text(QStringLiteral("[b]") + escape_markup(name) + QStringLiteral("[/b]"));
        QCOMPARE(html, QStringLiteral("<b>[color=ff0000]Evil[/color] &lt;img src=x&gt; &amp; co</b>"));
    }

    void geometry_converts_upward_y_once()
    {
        using namespace brimla::geometry;
        // A 10 x 20 box whose bottom edge is 5 above the bottom of a 100 high item.
        QCOMPARE(to_item_rect(QRectF(3, 5, 10, 20), 100), QRectF(3, 75, 10, 20));
        // A point has no height to subtract, so y = 0 becomes 100 - 0 = 100. For the box above,
        // the height goes too: 100 - 5 - 20 = 75, its top edge.
        QCOMPARE(to_item_point(QPointF(1, 0), 100), QPointF(1, 100));
        // The conversion undoes itself when both calls get the same item height: 80 - 33 = 47,
        // then 80 - 47 = 33.
        QCOMPARE(from_item_point(to_item_point(QPointF(7, 33), 80), 80), QPointF(7, 33));
    }

    void manual_clock_runs_triggers_in_order()
    {
        ManualClock clock;
        QStringList fired;
        // The arguments are the delay in seconds, whether it repeats, the parent and the clock.
        // Without the clock argument the triggers would not be tied to the time advanced here.
        ClockTrigger late(0.5, false, nullptr, &clock);
        ClockTrigger early(0.2, false, nullptr, &clock);
        ClockTrigger repeat(0.25, true, nullptr, &clock);
        connect(&late, &ClockTrigger::triggered, this, [&]() { fired << QStringLiteral("late"); });
        connect(&early, &ClockTrigger::triggered, this, [&]() { fired << QStringLiteral("early"); });
        connect(&repeat, &ClockTrigger::triggered, this, [&]() { fired << QStringLiteral("repeat"); });
        late.start();
        early.start();
        repeat.start();
        // One large step must still run the triggers by due time: early at 0.2, repeat at 0.25,
        // then late and the second repeat, both due at 0.5. The third repeat, due at 0.75, lies
        // beyond the step.
        clock.advance(0.6);
        QCOMPARE(fired, (QStringList{"early", "repeat", "late", "repeat"}));
        // A coalescing trigger: restarted on each request, it fires once, after the last.
        fired.clear();
        // The repeating trigger would otherwise fire during the steps below and add its name to
        // the list.
        repeat.cancel();
        // Each start() moves the due time to 0.2 after itself. After five rounds 0.5 has passed
        // since the first start but 0.1 since the last, so nothing has fired yet.
        for (int i = 0; i < 5; ++i) {
            early.start();
            clock.advance(0.1);
        }
        QVERIFY(fired.isEmpty());
        clock.advance(0.1);
        QCOMPARE(fired, QStringList{"early"});
        // arm() neither restarts nor duplicates a pending trigger.
        fired.clear();
        early.start();
        clock.advance(0.15);
        // The trigger is due 0.2 after start(), and 0.15 + 0.05 reaches that. Had arm() restarted
        // it, it would be due at 0.35 and the list would still be empty.
        early.arm();
        clock.advance(0.05);
        QCOMPARE(fired, QStringList{"early"});
    }

    void clock_animation_reaches_its_target()
    {
        ManualClock clock;
        double value = 1.0;
        // The animation reads and writes the value through the two functions, which capture it by
        // reference, so the value must outlive the animation.
        ClockAnimation anim([&]() { return value; }, [&](double v) { value = v; }, nullptr, &clock);
        QSignalSpy finished(&anim, &ClockAnimation::finished);
        anim.start(0.0, 0.25);
        clock.advance(0.125);
        // Halfway through 0.25 seconds the value should be near the middle of 1 and 0, with some
        // room. The end value below is compared without such room, as the animation must land on
        // its target.
        QVERIFY(qAbs(value - 0.5) < 0.07);
        clock.advance(0.125);
        QCOMPARE(value, 0.0);
        QCOMPARE(finished.size(), 1);
        QVERIFY(!anim.is_running());
    }

    void object_cache_categories()
    {
        ManualClock clock;
        ObjectCache cache(&clock);
        cache.register_category(QStringLiteral("vlq_uix.popups"));
        // The second argument limits the number of entries and the third is the timeout in
        // seconds. The -1 of the next category sets no limit, so that the timeout alone acts
        // there.
        cache.register_category(QStringLiteral("small"), 2);
        cache.register_category(QStringLiteral("timed"), -1, 10.0);

        QPointer<QObject> dialog = new QObject;
        cache.append(QStringLiteral("vlq_uix.popups"), QStringLiteral("customize_channel"), dialog);
        QCOMPARE(cache.get(QStringLiteral("vlq_uix.popups"), QStringLiteral("customize_channel")), dialog.data());
        QCOMPARE(cache.get(QStringLiteral("vlq_uix.popups"), QStringLiteral("other")), nullptr);

        // The oldest entry leaves a full category, and is deleted since the cache owned it.
        QPointer<QObject> a = new QObject, b = new QObject, c = new QObject;
        cache.append(QStringLiteral("small"), QStringLiteral("a"), a);
        cache.append(QStringLiteral("small"), QStringLiteral("b"), b);
        cache.append(QStringLiteral("small"), QStringLiteral("c"), c);
        QCOMPARE(cache.count(QStringLiteral("small")), 2);
        QCOMPARE(cache.get(QStringLiteral("small"), QStringLiteral("a")), nullptr);
        // An object released with deleteLater() lives until its deferred delete event is handled.
        // No event loop runs inside this slot, so the event is sent by hand before the pointer is
        // checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!a);
        QVERIFY(b && c);

        // Entries unused for longer than the timeout expire; a use refreshes them.
        cache.append(QStringLiteral("timed"), QStringLiteral("x"), new QObject);
        cache.append(QStringLiteral("timed"), QStringLiteral("y"), new QObject);
        // Both entries start at 0. The use of x at 6 renews it, so at 12 it has been idle for 6
        // seconds and stays, while y has been idle for 12, more than the timeout of 10.
        clock.advance(6);
        QVERIFY(cache.get(QStringLiteral("timed"), QStringLiteral("x")));
        clock.advance(6);
        QVERIFY(cache.get(QStringLiteral("timed"), QStringLiteral("x")));
        QCOMPARE(cache.get(QStringLiteral("timed"), QStringLiteral("y")), nullptr);

        // An unregistered category is refused and logged.
        QTest::ignoreMessage(QtCriticalMsg, "ObjectCache: Category nope is not registered");
        // The parent frees the object at the end, since the refusing cache does not take it. The
        // expected message has to be announced before the call, and the test fails if it never
        // comes.
        auto* stray = new QObject(this);
        cache.append(QStringLiteral("nope"), QStringLiteral("k"), stray);
        QCOMPARE(cache.get(QStringLiteral("nope"), QStringLiteral("k")), nullptr);

        cache.remove(QStringLiteral("small"));
        QCOMPARE(cache.count(QStringLiteral("small")), 0);
    }

    // A resource picture at each size asked: fitted with its aspect kept, never enlarged.
    void fitted_picture_sizes_data()
    {
        QTest::addColumn<QSize>("requested");
        QTest::addColumn<QSize>("expected");
        // The picture is 101 x 101.
        QTest::newRow("nothing asked") << QSize() << QSize(101, 101);
        // A side of 0 leaves that side open, and with both open the picture keeps its own size.
        // With one side given, as in the last rows but one, the other follows from the aspect.
        QTest::newRow("both sides 0") << QSize(0, 0) << QSize(101, 101);
        QTest::newRow("a square") << QSize(50, 50) << QSize(50, 50);
        // The smaller scale wins: 80 / 101 and 40 / 101 allow 40, so the square picture becomes 40
        // x 40 and not 80 x 40.
        QTest::newRow("wider than high") << QSize(80, 40) << QSize(40, 40);
        QTest::newRow("higher than wide") << QSize(30, 90) << QSize(30, 30);
        QTest::newRow("one pixel wide") << QSize(1, 64) << QSize(1, 1);
        QTest::newRow("width only") << QSize(60, 0) << QSize(60, 60);
        QTest::newRow("height only") << QSize(0, 20) << QSize(20, 20);
        QTest::newRow("larger than the picture") << QSize(400, 300) << QSize(101, 101);
    }
    void fitted_picture_sizes()
    {
        QFETCH(QSize, requested);
        QFETCH(QSize, expected);
        FittedImageProvider provider;
        QSize original;
        // The second argument reports the size of the picture in the resource, whatever size was
        // requested; the returned picture has the fitted size.
        const QImage picture = provider.requestImage(QStringLiteral("qrc:/qt/qml/Brimla/Uix/popup/dialog_glow.png"),
                                                     &original, requested);
        QCOMPARE(original, QSize(101, 101));
        QCOMPARE(picture.size(), expected);
    }

    // The file is decoded once: every later request starts from the same decoded picture,
    // and a prefetched one is the picture a request gets.
    void fitted_picture_is_decoded_once()
    {
        const QString id = QStringLiteral("qrc:/qt/qml/Brimla/Uix/popup/dialog_glow.png");
        FittedImageProvider::prefetch(id);
        FittedImageProvider first, second;
        const QImage a = first.requestImage(id, nullptr, QSize());
        const QImage b = second.requestImage(id, nullptr, QSize());
        QVERIFY(!a.isNull());
        // Equal keys mean that both pictures share the same pixel data. A second decoding would
        // give equal pixels under a different key, so comparing the pixels would not show it.
        QCOMPARE(a.cacheKey(), b.cacheKey());
        // The scaled copy is drawn from it: the glow's middle is dark and opaque, its corners clear.
        const QImage small = first.requestImage(id, nullptr, QSize(51, 51));
        QCOMPARE(small.size(), QSize(51, 51));
        QVERIFY(qAlpha(small.pixel(25, 25)) > 150);
        QCOMPARE(qAlpha(small.pixel(0, 0)), qAlpha(a.pixel(0, 0)));
    }

    // Only the application's own resources are served, not a picture on the disk.
    void fitted_picture_refuses_other_addresses_data()
    {
        QTest::addColumn<QString>("id");
        QVERIFY(m_files.isValid());
        const QString file = m_files.filePath(QStringLiteral("glow.png"));
        // QFile::copy() does not overwrite, so a copy that is already there is accepted.
        QVERIFY(QFile::exists(file) || QFile::copy(QStringLiteral(":/qt/qml/Brimla/Uix/popup/dialog_glow.png"), file));
        // The copy must be a readable picture. Otherwise the refusal of its address could simply
        // be a failed decoding.
        QVERIFY(!QImage(file).isNull());
        QTest::newRow("a file") << QUrl::fromLocalFile(file).toString();
        QTest::newRow("a path") << file;
        // This is the very picture the tests above load, so the missing scheme alone decides the
        // refusal.
        QTest::newRow("a resource path without scheme") << QStringLiteral(":/qt/qml/Brimla/Uix/popup/dialog_glow.png");
        QTest::newRow("a web address") << QStringLiteral("https://example.com/a.png");
        QTest::newRow("a missing resource") << QStringLiteral("qrc:/qt/qml/Brimla/Uix/popup/none.png");
        QTest::newRow("empty") << QString();
    }
    void fitted_picture_refuses_other_addresses()
    {
        QFETCH(QString, id);
        FittedImageProvider provider;
        QSize original(-5, -5);
        QVERIFY(provider.requestImage(id, &original, QSize(10, 10)).isNull());
        QVERIFY(original.isEmpty());
    }
};

// The class is declared in a .cpp file, so the generated .moc must be included after it for its
// signals and slots to link.
QTEST_MAIN(TestUixUtil)
#include "tst_uix_util.moc"
