#pragma once

#include <QString>

#include <optional>
#include <utility>

namespace brimla {

// The local cache of user fonts that travel inside gauge settings as an MD5
// digest plus the base64 text of the font file. Stored fonts live in the folder
// "fonts" of the per-user data folder, each named by the lower-case hex MD5 of
// its bytes followed by ".ttf". Process-wide state; used on the main loop.
class FontsManager
{
public:
    // The per-user data folder; the main frame sets it at start, before first use.
    static void set_data_dir(const QString &data_dir);
    static QString data_dir();
    // The font folder, created when missing.
    static QString font_dir();

    // Base64 text of a font waiting to be stored; cleared once written.
    static QString temp_encoded_font();
    static void set_temp_encoded_font(const QString &encoded);

    // (MD5 hex digest, base64) of a font file's bytes; nothing when it cannot be read.
    static std::optional<std::pair<QString, QString>> get_file_hash_and_encoded_font(const QString &path);

    // The path of the stored font for the digest. A digest that is not 32 hex
    // digits is never used as a file name. When no such font is stored, the
    // base64 text is decoded and written under the MD5 of its bytes, and the
    // path of that written file is answered. The empty text when nothing can be
    // found or written.
    static QString get_local_font_path(const QString &digest, const QString &encoded_font);

    // Writes temp_encoded_font (when set) under the MD5 of its decoded bytes and
    // clears it; answers the written file's path, or the empty text.
    static QString save_temp_encoded_font();

    // True for exactly 32 hexadecimal digits.
    static bool is_valid_digest(const QString &digest);
};

} // namespace brimla
