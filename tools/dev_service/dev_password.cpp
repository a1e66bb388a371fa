/*
 * Chooses the demo password from the environment value, a stored file or a random generator, in
 * that order, and reports which one was used. A generated password is written to the file that the
 * next call with the same folder reads.
 */
#include "tools/dev_service/dev_password.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>

namespace brimla::dev {

namespace {

QString random_password()
{
    // The alphabet leaves out the easily confused l, o, I, O, 0 and 1. The - 1 below keeps the
    // string's closing zero out of the draw.
    static const char alphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString password;
    for (int i = 0; i < 16; ++i)
        password += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(int(sizeof(alphabet) - 1))]);
    return password;
}

} // namespace

DemoPassword demo_password(const QString &environment_value, const QString &folder)
{
    DemoPassword result;
    // The folder is not touched in this case, so file stays empty and kept stays false.
    if (!environment_value.isEmpty()) {
        result.password = environment_value;
        result.source = DemoPassword::Source::Environment;
        return result;
    }
    result.file = QDir(folder).filePath(QStringLiteral("demo_password"));
    QFile stored(result.file);
    if (stored.open(QIODevice::ReadOnly)) {
        const QString password = QString::fromUtf8(stored.readAll()).trimmed();
        // Trimming removes the line break written below. One that is left means several lines, and
        // the file is then replaced.
        if (!password.isEmpty() && !password.contains(QLatin1Char('\n'))) {
            result.password = password;
            result.source = DemoPassword::Source::Stored;
            result.kept = true;
            return result;
        }
        qWarning().noquote() << QStringLiteral("DevPassword: %1 holds no password, making a new one").arg(result.file);
    }
    result.password = random_password();
    result.source = DemoPassword::Source::Generated;
    // QSaveFile puts the new content in place at commit(), so a failed write leaves an existing
    // file as it was.
    QSaveFile file(result.file);
    if (QDir().mkpath(folder) && file.open(QIODevice::WriteOnly)) {
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        file.write(result.password.toUtf8() + '\n');
        result.kept = file.commit();
    }
    if (!result.kept)
        qWarning().noquote() << QStringLiteral("DevPassword: Could not write %1: the password lasts this run only").arg(result.file);
    return result;
}

} // namespace brimla::dev
