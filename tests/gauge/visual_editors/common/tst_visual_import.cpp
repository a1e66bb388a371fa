// The picture and font imports of the visual gauge editors: which files are accepted, the size
// limits, the decoder's cap, the encoded form, and the fonts-folder check of stored font paths.
#include "core/util/fonts_manager.h"
#include "gauge/visual_editors/common/visual_import.h"
#include "tests/gauge/support/gauge_test_case.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

using namespace brimla;
using namespace brimla::gauge_testing;
namespace vi = brimla::visual_import;

namespace {

// A real font from the system's font packages. One test loads it as a valid font, another uses it
// as a path outside the fonts folder; the first fails where the file is not installed.
const QString ROBOTO = QStringLiteral("/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf");

// Columns below w / 2 are red and the rest blue: with w = 20, columns 0 to 9 are red and 10 to 19
// blue. The two halves let a test see that scaling kept the picture's content as well as its size.
QImage half_red_half_blue(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelColor(x, y, x < w / 2 ? QColor(255, 0, 0) : QColor(0, 0, 255));
    return image;
}

// An existing file is truncated, so rows can reuse a name. The file is closed when the function
// returns, so the caller sees its full size on disk. A failed open marks the test as failed but
// leaves only this helper; the caller runs on.
void write_file(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

// Qt Test calls a slot ending in _data first, then runs the slot of the same name once per row.
// The folder m_dir lives as long as the object, so files written by one test are still there for
// the next; "missing.png" and "missing.ttf" must therefore never be written.
class TestVisualImport : public GaugeTestCase
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString small_png(const QString &name)
    {
        const QString path = m_dir.filePath(name);
        half_red_half_blue(20, 10).save(path, "PNG");
        return path;
    }

private slots:
    void extension_is_after_the_last_dot_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("extension");
        QTest::newRow("plain") << "/a/photo.png" << "png";
        QTest::newRow("upper case") << "/a/PHOTO.PNG" << "png";
        QTest::newRow("two dots") << "/a/gauge.bg.png" << "png";
        // The only dot belongs to the folder, so the search must stay within the file name.
        QTest::newRow("dotted folder") << "/a.b/photo" << "";
        QTest::newRow("no dot") << "/a/README" << "";
        QTest::newRow("trailing dot") << "/a/photo." << "";
    }
    void extension_is_after_the_last_dot()
    {
        QFETCH(QString, path);
        QFETCH(QString, extension);
        QCOMPARE(vi::file_extension(path), extension);
    }

    // Accepted names and sizes pass; every refusal has a toast text.
    void image_files_checked_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("refusal");
        const QString wrong = QStringLiteral("Please select a png/jpg/jpeg file");
        const QString large = QStringLiteral("Image size is too large, maximum should be 2MB");
        QTest::newRow("png") << "a.png" << qint64(100) << "";
        QTest::newRow("PHOTO.PNG") << "PHOTO.PNG" << qint64(100) << "";
        QTest::newRow("gauge.bg.png") << "gauge.bg.png" << qint64(100) << "";
        QTest::newRow("jpeg") << "a.JPEG" << qint64(100) << "";
        // The limit is inclusive: 2097152 bytes pass and 2097153 are refused.
        QTest::newRow("exactly 2 MB") << "b.jpg" << qint64(2 * 1048576) << "";
        QTest::newRow("one byte over 2 MB") << "c.jpg" << qint64(2 * 1048576 + 1) << large;
        QTest::newRow("2.5 MB") << "d.png" << qint64(2.5 * 1048576) << large;
        QTest::newRow("gif") << "e.gif" << qint64(100) << wrong;
        // Only the last extension counts, here "exe".
        QTest::newRow("png in the middle") << "f.png.exe" << qint64(100) << wrong;
        QTest::newRow("no dot") << "png" << qint64(100) << wrong;
    }
    void image_files_checked()
    {
        QFETCH(QString, name);
        QFETCH(qint64, size);
        QFETCH(QString, refusal);
        const QString path = m_dir.filePath(name);
        // The content is plain 'x' bytes even for accepted rows, so this check goes by name and
        // size and leaves the decoding to encode_image_file.
        write_file(path, QByteArray(size, 'x'));
        const auto answer = vi::check_image_file(path);
        // An accepted file gives no value; value_or turns that into an empty string, so one
        // comparison serves both outcomes.
        QCOMPARE(answer.value_or(QString()), refusal);
    }

    void font_files_checked_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("ttf") << "a.ttf" << true;
        QTest::newRow("TTF") << "B.TTF" << true;
        QTest::newRow("two dots") << "my.font.ttf" << true;
        QTest::newRow("otf") << "c.otf" << false;
        QTest::newRow("no dot") << "ttf" << false;
    }
    void font_files_checked()
    {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        const QString path = m_dir.filePath(name);
        write_file(path, "x");
        const auto answer = vi::check_font_file(path);
        QCOMPARE(!answer.has_value(), accepted);
        // A mismatch above has already ended the test, so a refused row holds a text to
        // dereference here.
        if (!accepted)
            QCOMPARE(*answer, QStringLiteral("Please select a ttf file"));
    }

    void missing_file_refused()
    {
        // The extension is an accepted one, so the refusal comes from the absent file.
        QVERIFY(vi::check_image_file(m_dir.filePath("missing.png")).has_value());
        QVERIFY(vi::check_font_file(m_dir.filePath("missing.ttf")).has_value());
    }

    // Large pictures shrink into 1000 x 1000 with their aspect; small ones keep their size.
    void encoded_picture_fits_the_box_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QSize>("encoded");
        QTest::newRow("wide") << QSize(2000, 1000) << QSize(1000, 500);
        // The longer side sets the factor: 1000 / 1500 = 2/3, so 300 becomes 200.
        QTest::newRow("tall") << QSize(300, 1500) << QSize(200, 1000);
        QTest::newRow("small, never enlarged") << QSize(40, 20) << QSize(40, 20);
    }
    void encoded_picture_fits_the_box()
    {
        QFETCH(QSize, source);
        QFETCH(QSize, encoded);
        const QString path = m_dir.filePath("box.png");
        half_red_half_blue(source.width(), source.height()).save(path, "PNG");
        const auto text = vi::encode_image_file(path);
        QVERIFY(text);
        const QImage image = QImage::fromData(QByteArray::fromBase64(text->toLatin1()), "PNG");
        QCOMPARE(image.size(), encoded);
        // The middle of each half is sampled, x = 250 and 750 for a 1000 wide result, away from
        // the seam where scaling may blend the colours.
        QCOMPARE(image.pixelColor(image.width() / 4, image.height() / 2), QColor(255, 0, 0));
        QCOMPARE(image.pixelColor(image.width() * 3 / 4, image.height() / 2), QColor(0, 0, 255));
    }

    // A small file that claims a huge picture is refused before its pixels are read; a file
    // with an image name but other bytes is no picture.
    void decoder_is_capped()
    {
        const QString huge = m_dir.filePath("huge.png");
        // At one bit per pixel a row takes 1500 bytes, so the file stays tiny while its header
        // states a width of 12000. The pixel values don't matter.
        QImage(12000, 2, QImage::Format_Mono).save(huge, "PNG");
        QVERIFY(QFileInfo(huge).size() < vi::MAX_FILE_BYTES);
        // The file check lets it pass, which shows that the cap on dimensions sits in
        // encode_image_file.
        QVERIFY(!vi::check_image_file(huge));
        QString error;
        QVERIFY(!vi::encode_image_file(huge, &error));
        QVERIFY2(error.contains("12000"), qPrintable(error));

        const QString fake = m_dir.filePath("fake.png");
        write_file(fake, "not a picture");
        QVERIFY(!vi::encode_image_file(fake, &error));
        // The counterpart: an ordinary picture passes through the same call, here without the
        // optional error text.
        QVERIFY(vi::encode_image_file(small_png("fine.png")));
    }

    // The font as the gauges store it: the MD5 hex of its bytes and their base64 text.
    void font_data_is_digest_and_base64()
    {
        QFile file(ROBOTO);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const auto data = vi::load_font_data(ROBOTO);
        QVERIFY(data);
        QCOMPARE(data->digest, QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex()));
        // Decoding the text back and comparing bytes proves that nothing of the font was lost.
        QCOMPARE(QByteArray::fromBase64(data->encoded.toLatin1()), bytes);

        const QString fake = m_dir.filePath("fake.ttf");
        // The name would pass check_font_file, so this refusal rests on the content.
        write_file(fake, "not a font");
        QString error;
        QVERIFY(!vi::load_font_data(fake, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!vi::load_font_data(m_dir.filePath("missing.ttf")));
    }

    // Only files inside the fonts folder count, also through ".." or a link out of it.
    void stored_font_path_inside_fonts_folder()
    {
        QTemporaryDir data;
        // The data folder is a process-wide setting and must be set before font_dir() is asked for
        // the path.
        FontsManager::set_data_dir(data.path());
        const QString fonts = FontsManager::font_dir();
        const QString inside = fonts + "/0123456789abcdef0123456789abcdef.ttf";
        write_file(inside, "x");
        const QString outside = data.filePath("outside.ttf");
        write_file(outside, "x");
        // The link's own path lies inside the folder but its target does not, so a comparison of
        // path text alone would accept it.
        QVERIFY(QFile::link(outside, fonts + "/link.ttf"));

        QVERIFY(vi::is_in_fonts_folder(inside));
        QVERIFY(!vi::is_in_fonts_folder(outside));
        QVERIFY(!vi::is_in_fonts_folder(fonts + "/../outside.ttf"));
        QVERIFY(!vi::is_in_fonts_folder(fonts + "/link.ttf"));
        // Being under the folder is not enough; the file must exist too.
        QVERIFY(!vi::is_in_fonts_folder(fonts + "/missing.ttf"));
        QVERIFY(!vi::is_in_fonts_folder(ROBOTO));
        QVERIFY(!vi::is_in_fonts_folder(QString()));
        // Takes the setting back before the temporary folder is deleted at the end of the scope.
        FontsManager::set_data_dir(QString());
    }
};

QTEST_MAIN(TestVisualImport)
#include "tst_visual_import.moc"
