// The linear gauge's font travels inside its look (base64 with its digest, as the analog
// gauge's): a stored look opens only a font from the application's fonts folder, never a path
// a preset names elsewhere; the editor's import embeds the font, and only SAVE hands it to the
// font cache as the pending font.
#include "core/util/fonts_manager.h"
#include "gauge/base/gauge_images.h"
#include "gauge/linear/linear_gauge.h"
#include "gauge/visual_editors/linear/linear_editor_logic.h"
#include "tests/gauge/support/gauge_test_case.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace brimla;
using namespace brimla::gauge_testing;

namespace {

const QString ROBOTO = QStringLiteral("/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf");

QByteArray font_bytes()
{
    QFile file(ROBOTO);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestLinearEditorFont : public GaugeTestCase
{
    Q_OBJECT

    QTemporaryDir m_data;
    QTemporaryDir m_elsewhere;

    void start_case() override { FontsManager::set_data_dir(m_data.path()); }

private slots:
    // A font path from a stored look is taken only inside the fonts folder.
    void stored_font_paths_are_taken_only_from_the_fonts_folder_data()
    {
        QTest::addColumn<bool>("inside");
        QTest::newRow("inside the fonts folder") << true;
        QTest::newRow("elsewhere") << false;
    }
    void stored_font_paths_are_taken_only_from_the_fonts_folder()
    {
        QFETCH(bool, inside);
        QVERIFY(!font_bytes().isEmpty());
        const QString folder = inside ? FontsManager::font_dir() : m_elsewhere.path();
        const QString path = QDir(folder).filePath(QStringLiteral("own.ttf"));
        QFile::remove(path);
        QVERIFY(QFile::copy(ROBOTO, path));
        LinearGauge gauge;
        if (!inside)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^LinearGauge: Font .* outside the application's fonts folder"));
        gauge.load_visual_settings(QVariantMap{{"label_markers_font_name", path}});
        QCOMPARE(gauge.font_family().isEmpty(), !inside);
    }

    // An embedded font (two base64 layers in the stored map) is stored under its digest in the
    // fonts folder and named by that file; a digest of another form is refused.
    void an_embedded_font_is_stored_in_the_fonts_folder_data()
    {
        QTest::addColumn<bool>("good_digest");
        QTest::newRow("its digest") << true;
        QTest::newRow("a path for a digest") << false;
    }
    void an_embedded_font_is_stored_in_the_fonts_folder()
    {
        QFETCH(bool, good_digest);
        const QByteArray bytes = font_bytes();
        const QString digest = good_digest ? QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex())
                                           : QStringLiteral("../../etc/passwd");
        const QString encoded = QString::fromLatin1(bytes.toBase64());
        LinearGauge gauge;
        if (!good_digest)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^LinearGauge: "));
        gauge.load_visual_settings(QVariantMap{{"label_markers_font_name", m_elsewhere.filePath("gone.ttf")},
                                               {"value_markers_encoded_font", gauge_images::add_outer_layer(encoded)},
                                               {"assets_md5_hash", QVariantMap{{"font", digest}}}});
        if (!good_digest) {
            QVERIFY(gauge.font_family().isEmpty());
            return;
        }
        QVERIFY(!gauge.font_family().isEmpty());
        const QString name = gauge.display_property("label_markers_font_name").toString();
        QVERIFY2(name.startsWith(QFileInfo(FontsManager::font_dir()).canonicalFilePath() + '/') ||
                     name.startsWith(FontsManager::font_dir()),
                 qPrintable(name));
        QCOMPARE(gauge.visual_settings().size(), 42);
    }

    // The editor's font import embeds the font into the preview's look; CANCEL leaves the font
    // cache's pending font alone, SAVE sets it.
    void the_imported_font_is_pending_only_after_save()
    {
        LinearGauge preview;
        LinearGaugeEditorLogic editor;
        editor.set_preview(&preview);
        FontsManager::set_temp_encoded_font(QString());
        const QString file = m_elsewhere.filePath(QStringLiteral("Imported.ttf"));
        QFile::remove(file);
        QVERIFY(QFile::copy(ROBOTO, file));
        QVERIFY(editor.import_font(file));
        QVERIFY(!preview.font_family().isEmpty());
        const QVariantMap look = editor.get_gauge_visual_settings();
        QCOMPARE(look.value("assets_md5_hash").toMap().value("font").toString(), editor.font_digest());
        QCOMPARE(gauge_images::remove_outer_layer(look.value("value_markers_encoded_font").toString(),
                                                  gauge_images::MAX_FONT_BYTES)
                     .value_or(QString()),
                 QString::fromLatin1(font_bytes().toBase64()));
        QVERIFY(!look.value("label_markers_font_name").toString().startsWith(m_elsewhere.path()));

        editor.do_save_callback(false);
        QVERIFY(FontsManager::temp_encoded_font().isEmpty());
        editor.do_save_callback(true);
        QCOMPARE(FontsManager::temp_encoded_font(), QString::fromLatin1(font_bytes().toBase64()));
    }

    // A file that is no font: the toast, the log line and the previous font kept.
    void a_broken_font_is_refused()
    {
        LinearGauge preview;
        LinearGaugeEditorLogic editor;
        editor.set_preview(&preview);
        const QString file = m_elsewhere.filePath(QStringLiteral("broken.ttf"));
        QFile broken(file);
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a font at all");
        broken.close();
        const QString before = preview.display_property("label_markers_font_name").toString();
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^LinearGaugeEditor: error importing font: "));
        QVERIFY(!editor.import_font(file));
        QCOMPARE(preview.display_property("label_markers_font_name").toString(), before);
        QVERIFY(editor.font_digest().isEmpty());
    }
};

QTEST_MAIN(TestLinearEditorFont)
#include "tst_linear_editor_font.moc"
