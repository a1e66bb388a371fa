/*
 * Stores fonts as files named by the MD5 of their bytes, so equal fonts share one file.
 * get_local_font_path looks for the digest's file first; on a miss it puts the base64 text into
 * the pending slot of the shared state and lets save_temp_encoded_font decode and write it.
 * set_data_dir has to run before either, since without a data folder font_dir gives an empty path
 * and nothing is found or stored.
 */
#include "core/util/fonts_manager.h"

#include "core/util/logger.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace brimla {

namespace {

struct State
{
    QString data_dir;
    QString temp_encoded_font;
};

State &state()
{
    // Built on the first call, so it is ready whatever order other static objects start in.
    static State s;
    return s;
}

QString md5_hex(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

} // namespace

void FontsManager::set_data_dir(const QString &data_dir) { state().data_dir = data_dir; }
QString FontsManager::data_dir() { return state().data_dir; }
QString FontsManager::temp_encoded_font() { return state().temp_encoded_font; }
void FontsManager::set_temp_encoded_font(const QString &encoded) { state().temp_encoded_font = encoded; }

QString FontsManager::font_dir()
{
    if (state().data_dir.isEmpty()) {
        log_error("FontsManager: No data folder set");
        return QString();
    }
    const QString dir = QDir(state().data_dir).filePath(QStringLiteral("fonts"));
    // The path is answered even when this fails; the error then shows again when a font file is
    // opened for writing.
    if (!QDir().mkpath(dir))
        log_error("FontsManager: Could not create the font folder {}", dir);
    return dir;
}

bool FontsManager::is_valid_digest(const QString &digest)
{
    static const QRegularExpression re(QStringLiteral("^[0-9a-fA-F]{32}$"));
    return re.match(digest).hasMatch();
}

std::optional<std::pair<QString, QString>> FontsManager::get_file_hash_and_encoded_font(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        log_error("FontsManager: Could not read font file {}: {}", path, file.errorString());
        return std::nullopt;
    }
    // The digest is taken over the raw bytes, not the base64 text, so it equals the name
    // save_temp_encoded_font gives the same font.
    const QByteArray bytes = file.readAll();
    return std::make_pair(md5_hex(bytes), QString::fromLatin1(bytes.toBase64()));
}

QString FontsManager::get_local_font_path(const QString &digest, const QString &encoded_font)
{
    const QString dir = font_dir();
    if (dir.isEmpty())
        return QString();
    if (is_valid_digest(digest)) {
        // Stored names are lower case, which matters on a case-sensitive file system.
        const QString path = QDir(dir).filePath(digest.toLower() + QStringLiteral(".ttf"));
        if (QFileInfo(path).isFile())
            return path;
    } else {
        log_warning("FontsManager: Ignoring invalid font digest '{}'", digest);
    }
    set_temp_encoded_font(encoded_font);
    const QString written = save_temp_encoded_font();
    // The file is named by its real content, so a wrong digest is logged and the font is still
    // used.
    if (!written.isEmpty() && is_valid_digest(digest)
        && QFileInfo(written).completeBaseName() != digest.toLower())
        log_warning("FontsManager: Font data does not match its digest {}; stored as {}", digest, written);
    return written;
}

QString FontsManager::save_temp_encoded_font()
{
    const QString encoded = temp_encoded_font();
    if (encoded.isEmpty())
        return QString();
    // Taken out of the slot before decoding, so a text that fails is not tried again by the next
    // call.
    set_temp_encoded_font(QString());
    // Without the abort option invalid characters would be skipped and a damaged font stored.
    const auto decoded = QByteArray::fromBase64Encoding(encoded.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty()) {
        log_error("FontsManager: Could not decode the font data");
        return QString();
    }
    const QString dir = font_dir();
    if (dir.isEmpty())
        return QString();
    const QString path = QDir(dir).filePath(md5_hex(decoded.decoded) + QStringLiteral(".ttf"));
    if (QFileInfo(path).isFile())
        return path;
    // QSaveFile writes to a temporary file and renames it in commit, so a failed write leaves no
    // partial font under the final name, where the check above would accept it.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(decoded.decoded) != decoded.decoded.size() || !file.commit()) {
        log_error("FontsManager: Could not write font file {}: {}", path, file.errorString());
        return QString();
    }
    log_info("FontsManager: Saved font {}", path);
    return path;
}

} // namespace brimla
