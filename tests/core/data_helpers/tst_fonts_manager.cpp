#include "core/util/fonts_manager.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace brimla;

namespace {

QString md5(const QByteArray &b)
{
    return QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Md5).toHex());
}

} // namespace

class TestFontsManager : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    const QByteArray m_font = QByteArray("\x00\x01\x00\x00 fake font bytes", 22);

private slots:
    void init()
    {
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
        FontsManager::set_data_dir(m_dir.path());
    }

    void hash_and_encode_round_trip()
    {
        const QString path = m_dir.filePath("import.ttf");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(m_font);
        f.close();
        const auto result = FontsManager::get_file_hash_and_encoded_font(path);
        QVERIFY(result);
        QCOMPARE(result->first, md5(m_font));
        QCOMPARE(QByteArray::fromBase64(result->second.toLatin1()), m_font);
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^FontsManager: Could not read font file"));
        QVERIFY(!FontsManager::get_file_hash_and_encoded_font(m_dir.filePath("missing.ttf")));
    }

    void unknown_digest_writes_file()
    {
        const QString digest = md5(m_font);
        const QString path = FontsManager::get_local_font_path(digest, QString::fromLatin1(m_font.toBase64()));
        QCOMPARE(path, QDir(m_dir.path()).filePath("fonts/" + digest + ".ttf"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), m_font);
        QVERIFY(FontsManager::temp_encoded_font().isEmpty());
    }

    void known_digest_writes_nothing()
    {
        const QString digest = md5(m_font);
        QDir().mkpath(m_dir.filePath("fonts"));
        const QString path = m_dir.filePath("fonts/" + digest + ".ttf");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("stored");
        f.close();
        QCOMPARE(FontsManager::get_local_font_path(digest.toUpper(), QString::fromLatin1(QByteArray("other").toBase64())), path);
        QCOMPARE(QDir(m_dir.filePath("fonts")).entryList(QDir::Files).size(), 1);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("stored"));
    }

    void digest_must_be_32_hex_digits_data()
    {
        QTest::addColumn<QString>("digest");
        QTest::newRow("path traversal") << "../../etc/passwd";
        QTest::newRow("absolute") << "/tmp/x";
        QTest::newRow("31 digits") << QString(31, QLatin1Char('a'));
        QTest::newRow("non hex") << QString(32, QLatin1Char('g'));
        QTest::newRow("empty") << "";
    }
    void digest_must_be_32_hex_digits()
    {
        QFETCH(QString, digest);
        // A file named after the bad digest must not be picked up either.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^FontsManager: Ignoring invalid font digest"));
        const QString path = FontsManager::get_local_font_path(digest, QString::fromLatin1(m_font.toBase64()));
        QCOMPARE(path, QDir(m_dir.path()).filePath("fonts/" + md5(m_font) + ".ttf"));
        QVERIFY(QFile::exists(path));
    }

    void mismatching_digest_answers_written_file()
    {
        const QString wrong = QString(32, QLatin1Char('0'));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^FontsManager: Font data does not match its digest"));
        const QString path = FontsManager::get_local_font_path(wrong, QString::fromLatin1(m_font.toBase64()));
        QCOMPARE(path, QDir(m_dir.path()).filePath("fonts/" + md5(m_font) + ".ttf"));
        QVERIFY(QFile::exists(path));
        QVERIFY(!QFile::exists(m_dir.filePath("fonts/" + wrong + ".ttf")));
    }

    void undecodable_font_answers_empty()
    {
        QTest::ignoreMessage(QtCriticalMsg, "FontsManager: Could not decode the font data");
        QCOMPARE(FontsManager::get_local_font_path(md5(m_font), "***not base64***"), QString());
        QVERIFY(FontsManager::temp_encoded_font().isEmpty());
    }

    void save_temp_encoded_font()
    {
        QCOMPARE(FontsManager::save_temp_encoded_font(), QString());
        FontsManager::set_temp_encoded_font(QString::fromLatin1(m_font.toBase64()));
        const QString path = FontsManager::save_temp_encoded_font();
        QCOMPARE(QFileInfo(path).fileName(), md5(m_font) + ".ttf");
        QVERIFY(FontsManager::temp_encoded_font().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestFontsManager)
#include "tst_fonts_manager.moc"
