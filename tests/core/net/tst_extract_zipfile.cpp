/*
 * Builds small archives with libzip, unpacks them with brimla::extract_zipfile and checks what
 * then lies on disk. Each test works in its own temporary folder, which also holds the archive, so
 * a listing of that folder shows entries that escaped the destination. The cases run from ordinary
 * entries through names and links that lead outside to archives that cannot be opened, where an
 * exception is expected.
 */
#include "core/net/extract_zipfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <zip.h>

namespace {

// A name ending in '/' makes a folder entry, and its data is ignored.
struct Entry
{
    QString name;
    QByteArray data;
    bool link = false; // a symbolic link whose target is `data`
};

// A failed check in here marks the running test as failed but returns only from this function, not
// from the test that called it.
void write_zip(const QString &path, const QList<Entry> &entries)
{
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    QVERIFY(archive);
    for (const Entry &e : entries) {
        if (e.name.endsWith('/')) {
            QVERIFY(zip_dir_add(archive, e.name.toUtf8().constData(), ZIP_FL_ENC_UTF_8) >= 0);
            continue;
        }
        // libzip copies nothing until zip_close, so the bytes must outlive this loop.
        char *copy = static_cast<char *>(malloc(size_t(e.data.size()) + 1));
        memcpy(copy, e.data.constData(), size_t(e.data.size()));
        // The final 1 hands the buffer to libzip, which releases it with free(); that is why it
        // comes from malloc.
        zip_source_t *source = zip_source_buffer(archive, copy, zip_uint64_t(e.data.size()), 1);
        const zip_int64_t index = zip_file_add(archive, e.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        QVERIFY(index >= 0);
        // For Unix entries the file mode sits in the upper 16 bits of the attributes: S_IFLNK |
        // 0777 is 0xA1FF, stored as 0xA1FF0000.
        if (e.link)
            zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                             zip_uint32_t(S_IFLNK | 0777) << 16);
    }
    QCOMPARE(zip_close(archive), 0);
}

// A file that is missing or cannot be opened reads as empty, so the tests compare against
// non-empty contents.
QByteArray read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class tst_ExtractZipfile : public QObject
{
    Q_OBJECT

private slots:
    void extracts_entries_and_folders();
    void skips_entries_leaving_the_destination();
    void does_not_follow_links_in_the_destination();
    void failures_reach_the_caller();
};

void tst_ExtractZipfile::extracts_entries_and_folders()
{
    QTemporaryDir tmp;
    const QString zip = tmp.filePath("tracks.zip");
    // "sub/deep/" has no entry of its own, so its folders must be made from the file's name;
    // "empty/" exists only as a folder entry.
    write_zip(zip, {{"1.json", "{\"id\":1}"}, {"empty/", {}}, {"sub/deep/2.json", "{\"id\":2}"}});
    const QString dest = tmp.filePath("venues");
    brimla::extract_zipfile(zip, dest);
    QCOMPARE(read(dest + "/1.json"), QByteArray("{\"id\":1}"));
    QCOMPARE(read(dest + "/sub/deep/2.json"), QByteArray("{\"id\":2}"));
    QVERIFY(QFileInfo(dest + "/empty").isDir());
}

void tst_ExtractZipfile::skips_entries_leaving_the_destination()
{
    QTemporaryDir tmp;
    const QString zip = tmp.filePath("evil.zip");
    // The good entries stand first and last to show that a skipped one does not end the
    // extraction. "sub/../../outside2.txt" enters sub, returns to dest and then climbs into the
    // temporary folder.
    write_zip(zip, {{"good.txt", "ok"},
                    {"/tmp/absolute_brimla_test.txt", "abs"},
                    {"../outside.txt", "up"},
                    {"sub/../../outside2.txt", "up2"},
                    {"..\\outside3.txt", "win"},
                    {"C:/outside4.txt", "drive"},
                    {"link", "/etc/passwd", true},
                    {"after.txt", "still here"}});
    QDir(tmp.path()).mkpath("dest");
    const QString dest = tmp.filePath("dest");
    brimla::extract_zipfile(zip, dest);

    QCOMPARE(read(dest + "/good.txt"), QByteArray("ok"));
    QCOMPARE(read(dest + "/after.txt"), QByteArray("still here"));
    QVERIFY(!QFileInfo::exists("/tmp/absolute_brimla_test.txt"));
    // An absolute name must not be moved below the destination either.
    QVERIFY(!QFileInfo::exists(dest + "/tmp/absolute_brimla_test.txt"));
    QVERIFY(!QFileInfo::exists(tmp.filePath("outside.txt")));
    QVERIFY(!QFileInfo::exists(tmp.filePath("outside2.txt")));
    // exists() follows a link to its target; the listing below also shows a link whose target is
    // missing.
    QVERIFY(!QFileInfo::exists(dest + "/link"));
    // Only the two good entries were written anywhere below the temporary folder.
    QCOMPARE(QDir(dest).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
             QStringList({"after.txt", "good.txt"}));
    QCOMPARE(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList({"dest", "evil.zip"}));
}

void tst_ExtractZipfile::does_not_follow_links_in_the_destination()
{
    QTemporaryDir tmp;
    QDir(tmp.path()).mkpath("dest");
    QDir(tmp.path()).mkpath("elsewhere");
    QVERIFY(QFile::link(tmp.filePath("elsewhere"), tmp.filePath("dest/jump")));
    // The target does not exist yet, so writing through this link would create it in "elsewhere".
    QVERIFY(QFile::link(tmp.filePath("elsewhere/target.txt"), tmp.filePath("dest/file_link.txt")));
    const QString zip = tmp.filePath("a.zip");
    // The first two entries pass through the folder link, the second needing a new folder behind
    // it; the third lands on the file link.
    write_zip(zip, {{"jump/planted.txt", "x"}, {"jump/new/planted.txt", "x"}, {"file_link.txt", "x"}, {"ok.txt", "y"}});
    brimla::extract_zipfile(zip, tmp.filePath("dest"));
    QCOMPARE(QDir(tmp.filePath("elsewhere")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    QCOMPARE(read(tmp.filePath("dest/ok.txt")), QByteArray("y"));
}

void tst_ExtractZipfile::failures_reach_the_caller()
{
    QTemporaryDir tmp;
    QVERIFY_THROWS_EXCEPTION(brimla::ZipExtractError,
                             brimla::extract_zipfile(tmp.filePath("missing.zip"), tmp.filePath("d")));
    QFile damaged(tmp.filePath("damaged.zip"));
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    // Starts with the signature of a zip entry but lacks the central directory that libzip needs
    // to open an archive.
    damaged.write("PK\x03\x04 this is not really a zip archive at all");
    damaged.close();
    QVERIFY_THROWS_EXCEPTION(brimla::ZipExtractError,
                             brimla::extract_zipfile(damaged.fileName(), tmp.filePath("d")));
}

QTEST_GUILESS_MAIN(tst_ExtractZipfile)
#include "tst_extract_zipfile.moc"
