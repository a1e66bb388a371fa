#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <mutex>
#include <thread>
#include <vector>

namespace brimla {

class SystemSettings;

// The pictures a user picks for an avatar, a profile image or a device: the file chooser's
// answer checked, then shrunk and re-encoded as base64 JPEG on a worker thread.
//
// A file is checked before a pixel is decoded: its extension (the text after the last dot,
// any case: png, jpg or jpeg), its size on disk (at most MAX_FILE_SIZE MB) and the picture's
// dimensions read from its header (at most MAX_SIDE a side and MAX_PIXELS in all), so a small
// file that claims a huge picture is refused before it is unpacked. A refused file is
// reported with its message (`refused`); a picture that decodes is `picked`.
class PicturePicker : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The settings holding the chooser's folder (section "user_prefs", "import_file_path").
    Q_PROPERTY(brimla::SystemSettings *settings READ settings WRITE set_settings NOTIFY settings_changed)
    Q_PROPERTY(bool busy READ busy NOTIFY busy_changed)
public:
    static constexpr double MAX_FILE_SIZE = 25; // MB of 1048576 bytes
    static constexpr int MAX_SIDE = 16384;
    static constexpr qint64 MAX_PIXELS = 64LL * 1024 * 1024;
    static constexpr int THUMBNAIL_QUALITY = 90;

    explicit PicturePicker(QObject *parent = nullptr);
    ~PicturePicker() override;

    SystemSettings *settings() const { return m_settings; }
    void set_settings(SystemSettings *settings);
    bool busy() const { return m_busy > 0; }

    // The lower-case text after the base name's last dot; empty without a dot.
    static QString extension_of(const QString &base_name);
    // Why the file cannot be taken (empty when it can), read without decoding pixels.
    static QString check_file(const QString &path);
    // The picture shrunk to fit `box` (Lanczos, proportions kept, never enlarged), without
    // alpha, as base64 of a JPEG at THUMBNAIL_QUALITY; empty when it cannot be read or is
    // refused by check_file. Blocking: workers call it.
    static QString encode_file(const QString &path, QSize box);

    // The chooser's start folder: the stored one, else the platform's pictures folder.
    Q_INVOKABLE QString import_folder() const;
    // The chooser's answer for `kind` ("avatar", "profile", "device"): nothing for an empty
    // answer; a refused file reports `refused`; otherwise the picture is encoded in the
    // background and `picked` follows (the folder is stored then). A later pick replaces one
    // still being encoded.
    Q_INVOKABLE void pick(const QStringList &paths, const QString &kind, int box_width, int box_height);

signals:
    void settings_changed();
    void busy_changed();
    void picked(const QString &kind, const QString &path, const QString &name, const QString &encoded);
    void refused(const QString &kind, const QString &message);

private:
    void finish(quint64 generation, const QString &kind, const QString &path, const QString &encoded);

    QPointer<SystemSettings> m_settings;
    int m_busy = 0;
    quint64 m_generation = 0;
    std::mutex m_workers_mutex;
    std::vector<std::thread> m_workers;
};

} // namespace brimla
