/*
 * Unpacks a zip archive into a folder, on Android by handing both paths to a Java class and
 * elsewhere by walking the entries with libzip. In the libzip version an entry is checked by its
 * name, then its link type, then the real place of its folder on disk, and only after that is a
 * folder or file made for it. An entry that fails a check is logged and skipped, while unreadable
 * data or a failed write ends the run with ZipExtractError. Files written before such an error
 * stay on disk.
 */
#include "core/net/extract_zipfile.h"

#include "core/util/logger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#ifdef Q_OS_ANDROID
#include <QJniObject>
#else
#include <zip.h>

#include <sys/stat.h>
#endif

#include <memory>

namespace brimla {

namespace {

[[noreturn]] void fail(const QString &message)
{
    throw ZipExtractError(message.toStdString());
}

// True when the entry name stays inside the destination: relative, no ".." component,
// no drive letter. Both separators count, since archives made on Windows use "\".
bool is_safe_entry_name(const QString &name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')))
        return false;
    // A colon in second place marks a drive, so "C:a.txt" is refused even though it has no slash.
    if (name.size() >= 2 && name.at(1) == QLatin1Char(':'))
        return false;
    // Comparing whole components refuses "a/../b" and "a\..\b" but lets "notes..txt" through,
    // which a plain search for ".." would not.
    const QStringList parts = name.split(QRegularExpression(QStringLiteral("[/\\\\]")));
    for (const QString &part : parts)
        if (part == QLatin1String(".."))
            return false;
    return true;
}

// Only text is compared, so both paths must be canonical already. The added slash keeps siblings
// apart: for the root "/data/out", "/data/out/a" is inside and "/data/outer" is not.
bool is_inside(const QString &canonical_root, const QString &canonical_path)
{
    return canonical_path == canonical_root || canonical_path.startsWith(canonical_root + QLatin1Char('/'));
}

// The canonical path of the deepest folder of `path` that exists already.
QString existing_ancestor(QString path)
{
    // canonicalFilePath is empty for a path that does not exist, hence the climb, one folder at a
    // time. With only "/out" present, "/out/a/b" answers the real path of "/out".
    while (!QFileInfo::exists(path)) {
        const QString parent = QFileInfo(path).absolutePath();
        // The top folder is its own parent, so without this test the climb would never end.
        if (parent == path)
            break;
        path = parent;
    }
    return QFileInfo(path).canonicalFilePath();
}

} // namespace

#ifdef Q_OS_ANDROID

void extract_zipfile(const QString &zip_path, const QString &destination)
{
    // The Android side unpacks with its own class.
    QJniObject::callStaticMethod<void>("com/velquist/ZipExtractor", "extractFile",
                                       "(Ljava/lang/String;Ljava/lang/String;)V",
                                       QJniObject::fromString(zip_path).object<jstring>(),
                                       QJniObject::fromString(destination).object<jstring>());
}

#else

void extract_zipfile(const QString &zip_path, const QString &destination)
{
    if (!QFileInfo::exists(zip_path))
        fail(format("Zip archive not found: {}", zip_path));
    int error_code = 0;
    // The archive is only read, so zip_discard is enough to close it, and the pointer does so on
    // every throw below.
    std::unique_ptr<zip_t, decltype(&zip_discard)> archive(
        zip_open(QFile::encodeName(zip_path).constData(), ZIP_RDONLY, &error_code), &zip_discard);
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, error_code);
        const QString text = QString::fromUtf8(zip_error_strerror(&error));
        // The text was copied into a QString above, because fini releases what strerror returned.
        zip_error_fini(&error);
        fail(format("Could not open zip archive {}: {}", zip_path, text));
    }

    QDir root(destination);
    if (!root.mkpath(QStringLiteral(".")))
        fail(format("Could not create folder {}", destination));
    // Has to follow mkpath, since a missing folder has no canonical path.
    const QString canonical_root = QFileInfo(root.absolutePath()).canonicalFilePath();

    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t index = 0; index < count; ++index) {
        const char *raw_name = zip_get_name(archive.get(), zip_uint64_t(index), ZIP_FL_ENC_GUESS);
        if (!raw_name)
            fail(format("Damaged zip archive {}: entry {} has no name", zip_path, index));
        const QString name = QString::fromUtf8(raw_name);
        if (!is_safe_entry_name(name)) {
            log_warning("extract_zipfile: skipping entry outside the destination: {}", name);
            continue;
        }
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        // Unix archives keep the file mode in the upper 16 bits: 0xA1FF0000 shifted is 0xA1FF, and
        // masked 0xA000, which is S_IFLNK.
        if (zip_file_get_external_attributes(archive.get(), zip_uint64_t(index), 0, &opsys, &attributes) == 0
            && opsys == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK) {
            log_warning("extract_zipfile: skipping link entry: {}", name);
            continue;
        }

        // Read from the name, because cleanPath strips the closing slash from the target.
        const bool is_folder = name.endsWith(QLatin1Char('/'));
        const QString target = QDir::cleanPath(root.absoluteFilePath(name));
        const QString folder = is_folder ? target : QFileInfo(target).absolutePath();
        // A link already present in the destination must not lead the entry elsewhere.
        if (!is_inside(canonical_root, existing_ancestor(folder)) || QFileInfo(target).isSymLink()) {
            log_warning("extract_zipfile: skipping entry outside the destination: {}", name);
            continue;
        }
        // Needed for files too, as an archive may hold "a/b.txt" without an entry for "a/".
        if (!QDir().mkpath(folder))
            fail(format("Could not create folder {}", folder));
        if (is_folder)
            continue;

        std::unique_ptr<zip_file_t, decltype(&zip_fclose)> entry(
            zip_fopen_index(archive.get(), zip_uint64_t(index), 0), &zip_fclose);
        if (!entry)
            fail(format("Could not read entry {} of {}: {}", name, zip_path,
                        QString::fromUtf8(zip_strerror(archive.get()))));
        QFile out(target);
        // Truncate replaces an existing file, so of two entries with the same name the later one
        // wins.
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            fail(format("Could not write {}: {}", target, out.errorString()));
        char buffer[64 * 1024];
        for (;;) {
            const zip_int64_t read = zip_fread(entry.get(), buffer, sizeof(buffer));
            if (read < 0)
                fail(format("Damaged zip archive {}: {}: {}", zip_path, name,
                            QString::fromUtf8(zip_file_strerror(entry.get()))));
            if (read == 0)
                break;
            // A short write counts as a failure as well, not just -1.
            if (out.write(buffer, read) != read)
                fail(format("Could not write {}: {}", target, out.errorString()));
        }
        // QFile buffers its data, so a full disk may show only here; the destructor would close
        // the file without reporting it.
        if (!out.flush())
            fail(format("Could not write {}: {}", target, out.errorString()));
    }
}

#endif

} // namespace brimla
